#!/usr/bin/env bash
# Installs what is missing, builds, runs every test, then the unit tests again
# in a second build with AddressSanitizer + UndefinedBehaviorSanitizer, then
# checks the code style. Both builds treat warnings as errors.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
install_packages
jobs=$(nproc)

build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWALLWATCH_WERROR=ON
(cd "$ROOT/build" && ctest --output-on-failure -j "$jobs" --timeout 300)

build build-asan -DCMAKE_BUILD_TYPE=Debug -DWALLWATCH_WERROR=ON -DWALLWATCH_SANITIZE=ON -DWALLWATCH_BENCH=OFF -DWALLWATCH_WINDOW=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$ROOT/build-asan" && ctest --output-on-failure -j "$jobs" --timeout 600)
"$ROOT/tools/check-format.sh"  # the style of .clang-format
echo "All tests passed."
