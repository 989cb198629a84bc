#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts the game with the
# arguments given (for example: ./run.sh --headless --frames 600).
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
install_packages
build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec "$ROOT/build/wallwatch" "$@"
