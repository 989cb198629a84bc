#!/usr/bin/env bash
# Fuzzes every reader of saved or outside data: installs clang with libFuzzer
# (FUZZ_PACKAGES of tools/setup.sh), builds the targets of fuzz/ into
# build-fuzz (WALLWATCH_FUZZ=ON), then runs each for SECONDS (default 60) on
# its checked-in corpus fuzz/corpus/<reader>/, all at once, at most one per
# core. Inputs the fuzzer finds interesting are kept in build-fuzz/corpus/
# (not checked in; later runs go on from them); a crash, leak or time-out
# reproducer is written into fuzz/corpus/<reader>/ (crash-<sha1>, leak-...,
# timeout-...), where ./test.sh replays it. Checked-in reproducers (crash-*
# and the like) are replayed first and reported when they still fail; the
# fuzzer starts from the other files.
#
#   tools/fuzz.sh [SECONDS]
#
# Exits 1 when any target found a new fault (its log: build-fuzz/fuzz-<reader>.log).
set -euo pipefail
source "$(dirname "$0")/setup.sh"

seconds=${1:-60}
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: tools/fuzz.sh [SECONDS]   (a whole number of seconds per target, default 60)" >&2
  exit 2
fi

install_packages "${FUZZ_PACKAGES[@]}"
dir="$ROOT/build-fuzz"
cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DWALLWATCH_FUZZ=ON -DWALLWATCH_BENCH=OFF -DWALLWATCH_WINDOW=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target wallwatch_fuzzers

readers=()
for source in "$ROOT"/fuzz/*_fuzz.cpp; do
  name=$(basename "$source" _fuzz.cpp)
  readers+=("$name")
done

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

is_reproducer() {
  case "$(basename "$1")" in crash-* | leak-* | timeout-* | oom-* | slow-unit-*) return 0 ;; esac
  return 1
}

fuzz_one() {
  local reader=$1
  local program="$dir/fuzz/fuzz_$reader" checked_in="$ROOT/fuzz/corpus/$reader"
  local seeds="$dir/seeds/$reader" work="$dir/corpus/$reader" log="$dir/fuzz-$reader.log"
  : >"$log"
  # Reproducers are replayed one by one, not fuzzed from: one that still
  # fails would stop the fuzzer at its first input.
  rm -rf "$seeds"
  mkdir -p "$seeds" "$work"
  local still=() fixed=() file name
  for file in "$checked_in"/*; do
    [ -f "$file" ] || continue
    name=$(basename "$file")
    if is_reproducer "$file"; then
      if ! "$program" "$file" >>"$log" 2>&1; then
        still+=("$name")
      elif grep -qx "$reader/$name" "$ROOT/fuzz/known_crashes.txt"; then
        fixed+=("$name")
      fi
    else
      ln -s "$file" "$seeds/"
    fi
  done
  printf '%s\n' "${still[@]}" >"$dir/fuzz-$reader.still"
  printf '%s\n' "${fixed[@]}" >"$dir/fuzz-$reader.fixed"
  local status=0
  # New inputs go to the first folder (work); reproducers next to the seeds.
  "$program" "$work" "$seeds" -max_total_time="$seconds" -timeout=10 \
    -artifact_prefix="$checked_in/" -print_final_stats=1 >>"$log" 2>&1 || status=$?
  echo "$status" >"$dir/fuzz-$reader.status"
}

echo "Fuzzing ${#readers[@]} targets for $seconds s each (logs: build-fuzz/fuzz-<reader>.log)" >&2
max_jobs=$(nproc)
for reader in "${readers[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$max_jobs" ]; do wait -n || true; done
  fuzz_one "$reader" &
done
wait

failed=()
for reader in "${readers[@]}"; do
  status=$(cat "$dir/fuzz-$reader.status")
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/fuzz-$reader.log" | grep -o '[0-9]*$' || true)
  mapfile -t still < <(grep . "$dir/fuzz-$reader.still" || true)
  mapfile -t fixed < <(grep . "$dir/fuzz-$reader.fixed" || true)
  if [ ${#still[@]} -gt 0 ]; then
    echo "$reader: checked-in reproducers that still fail: ${still[*]}" >&2
  fi
  if [ ${#fixed[@]} -gt 0 ]; then
    echo "$reader: pass now, delete their lines in fuzz/known_crashes.txt: ${fixed[*]}" >&2
  fi
  if [ "$status" -eq 0 ]; then
    echo "$reader: ok, ${runs:-?} inputs" >&2
  else
    failed+=("$reader")
    found=$(grep -o "Test unit written to .*" "$dir/fuzz-$reader.log" | sed 's/Test unit written to //' || true)
    echo "$reader: NEW FAULT (exit $status), reproducer: ${found:-none written, see $dir/fuzz-$reader.log}" >&2
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "New faults found in: ${failed[*]} (name each reproducer crash-<what>)" >&2
  exit 1
fi
echo "No new fault found." >&2
