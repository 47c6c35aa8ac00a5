#!/usr/bin/env bash
# Configures (once) and builds everything with Ninja.
set -euo pipefail
source "$(dirname "$0")/env.sh"
if [[ ! -f "$build_dir/build.ninja" ]]; then
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# Arguments: build options (starting with "-") and target names.
options=()
targets=()
for arg in "$@"; do
  if [[ "$arg" == -* ]]; then options+=("$arg"); else targets+=("$arg"); fi
done
cmake --build "$build_dir" -j "$jobs" ${targets[@]:+--target "${targets[@]}"} ${options[@]:+-- "${options[@]}"}
