#!/usr/bin/env bash
# Builds every tests/fuzz/fuzz_<name>.cpp as a libFuzzer target with clang
# (in build-fuzz/, or $FUZZ_BUILD_DIR; AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for the given number of
# seconds (default 60), starting from its seeds in tests/fuzz/corpus/<name>/.
# Not part of CI: run it by hand.
#   bash scripts/fuzz.sh [seconds] [name…]   (JOBS targets at once)
# Crashes are kept in build-fuzz/findings/<name>/; new inputs in
# build-fuzz/corpus/<name>/ (the repository's seeds are only read).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
bash "$here/install.sh"
seconds="${1:-60}"
shift || true
# libFuzzer takes 0 as "no limit": every run here ends by itself.
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "fuzz: the time per target is a whole number of seconds, at least 1" >&2
  exit 2
fi

# clang and its runtime (libFuzzer, the sanitizers) are needed only here.
need=()
for pkg in clang libclang-rt-14-dev; do
  [[ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)" == "install ok installed" ]] || need+=("$pkg")
done
if ((${#need[@]})); then
  sudo=""
  [[ "$(id -u)" == 0 ]] || sudo="sudo"
  echo "installing: ${need[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

build_dir="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
# Every library is built with coverage for the fuzzer and the sanitizers;
# only the targets link libFuzzer's main.
flags="-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer"
if [[ ! -f "$build_dir/build.ninja" ]]; then
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined,float-cast-overflow" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined,float-cast-overflow" \
    -DLORVIST_FUZZ=ON
fi
cmake --build "$build_dir" -j "$jobs" --target fuzz_all

# The targets: those named, else every tests/fuzz/fuzz_*.cpp.
names=("$@")
if ((${#names[@]} == 0)); then
  for source in "$root"/tests/fuzz/fuzz_*.cpp; do
    [[ -e "$source" ]] || continue
    names+=("$(basename "$source" .cpp)")
  done
fi

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$here/sanitize/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export G_SLICE=always-malloc
# Up to $jobs targets run at once, each with its log in findings/<name>.log.
run_target() {
  local target="$1" name="${1#fuzz_}"
  local seeds="$root/tests/fuzz/corpus/$name"
  local work="$build_dir/corpus/$name"
  local findings="$build_dir/findings/$name"
  mkdir -p "$work" "$findings"
  local dirs=("$work")
  [[ -d "$seeds" ]] && dirs+=("$seeds")
  if "$build_dir/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" "${dirs[@]}" \
      >"$build_dir/findings/$name.log" 2>&1; then
    echo "== $target: ${seconds}s, nothing found"
  else
    echo "== $target: FINDING (see $build_dir/findings/$name.log)"
    touch "$build_dir/findings/$name.failed"
  fi
}
mkdir -p "$build_dir/findings"
rm -f "$build_dir"/findings/*.failed
for target in "${names[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
  run_target "$target" &
done
wait
failed=()
for target in "${names[@]}"; do
  [[ -e "$build_dir/findings/${target#fuzz_}.failed" ]] && failed+=("$target")
done
if ((${#failed[@]})); then
  echo "fuzz: findings in ${failed[*]} (see $build_dir/findings/)" >&2
  exit 1
fi
echo "fuzz: ${#names[@]} targets ran ${seconds}s each without a finding"
