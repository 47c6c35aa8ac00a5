#!/usr/bin/env bash
# The test command: installs what is missing, builds, and runs every test.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
bash "$here/install.sh"
if [[ -f "$here/web-deps.sh" ]]; then bash "$here/web-deps.sh"; fi
# Everything the tests run; the benchmarks, which no test runs, are left to
# scripts/build.sh (which builds everything).
bash "$here/build.sh" test_programs
cd "$build_dir"
# Each test suite is one case; it gets 300 s for one test and a fifth of it
# for each further test (cmake/SuiteTests.cmake).
export PROJECT_TEST_TIMEOUT=300
# Most tests wait (for a server, a child process, the window) longer than
# they compute: two suites at a time per core keep the cores busy.
test_jobs="${TEST_JOBS:-$((jobs * 2))}"
# Web views need a display: the whole run goes under a virtual one.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure -j "$test_jobs" --timeout 300 "$@"
