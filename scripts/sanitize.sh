#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in a
# build folder of its own (build-asan/, or $ASAN_BUILD_DIR) and runs the whole
# test suite under a virtual display. Not part of CI: run it by hand.
# Any report fails the test it happens in; leaks that libraries make at exit
# are listed in scripts/sanitize/lsan.supp. Arguments go on to ctest.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
bash "$here/install.sh"
build_dir="${ASAN_BUILD_DIR:-$root/build-asan}"
export BUILD_DIR="$build_dir"
if [[ -f "$here/web-deps.sh" ]]; then bash "$here/web-deps.sh"; fi

# float-cast-overflow is not part of "undefined"; it is asked for by name.
sanitize="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer"
if [[ ! -f "$build_dir/build.ninja" ]]; then
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined,float-cast-overflow" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined,float-cast-overflow"
fi
cmake --build "$build_dir" -j "$jobs"

supp="$here/sanitize"
# GLib's slice allocator hides its blocks from the leak checker.
export G_SLICE=always-malloc
export G_DEBUG=gc-friendly
# The fast unwinder stops inside libraries built without frame pointers, so
# library leaks would show a bare g_malloc frame that no suppression can name.
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:abort_on_error=0:strict_init_order=1:detect_stack_use_after_return=0:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
# Instrumented code is slower (the full unwinder at every allocation about
# 20 times): every wait of the tests (for the main loop, a child's line, the
# window, an HTTP answer) and ctest's timeout stretch by TEST_WAIT_SCALE.
# A test that measures time itself is marked SKIP_WHERE_TIME_IS_STRETCHED()
# (tests/support/RunLoopDriving.h) and is skipped here, left to the plain
# run: ctest lists it as not run, never as failed.
export TEST_WAIT_SCALE="${TEST_WAIT_SCALE:-25}"
export PROJECT_TEST_TIMEOUT=900
cd "$build_dir"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure -j "$jobs" --timeout 900 "$@"
