#!/usr/bin/env bash
# Configures (once) and builds everything with Ninja.
set -euo pipefail
source "$(dirname "$0")/env.sh"
if [[ ! -f "$build_dir/build.ninja" ]]; then
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" -j "$jobs" "$@"
