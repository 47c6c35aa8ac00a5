#!/usr/bin/env bash
# Configures (once) and builds everything with Ninja, then prints what the
# build cost: wall time and the CPU time of the compilers and linkers.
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
# Bash's `time` counts the CPU of every process the build waited for.
TIMEFORMAT="build: %0R s wall, %0U s user + %0S s system CPU (${jobs} jobs)"
time cmake --build "$build_dir" -j "$jobs" ${targets[@]:+--target "${targets[@]}"} ${options[@]:+-- "${options[@]}"}
