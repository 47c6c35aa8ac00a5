#!/usr/bin/env bash
# The test command: installs what is missing, builds, and runs every test.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
bash "$here/install.sh"
if [[ -f "$here/web-deps.sh" ]]; then bash "$here/web-deps.sh"; fi
# Everything the tests run; the benchmarks, which no test runs, are only
# compiled (scripts/build.sh builds them).
bash "$here/build.sh" test_programs bench_check
cd "$build_dir"
# Web views need a display: the whole run goes under a virtual one.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure -j "$jobs" --timeout 300 "$@"
