# Sourced by the other scripts: where the build lives and how it is cached.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build}"
# A clone in another folder hits the same compiler cache.
export CCACHE_BASEDIR="$root"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_NOHASHDIR=1
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
# A text as a JSON string, for the scripts that send JSON by hand.
json_text() {
  local s="$1"
  s="${s//\\/\\\\}"
  s="${s//\"/\\\"}"
  s="${s//$'\n'/\\n}"
  s="${s//$'\r'/\\r}"
  s="${s//$'\t'/\\t}"
  printf '"%s"' "$s"
}
# The folder of the newest run of scripts/run.sh whose run command is still
# running and for which "$1 <folder>" holds (by default: any), or nothing.
run_is_live() { kill -0 "$(cat "$1/run.pid" 2>/dev/null || echo x)" 2>/dev/null; }
newest_live_run() {
  local check="${1:-run_is_live}" started
  # Newest first: by the time each run command started.
  for started in $(ls -1t "$build_dir"/runs/*/run.pid 2>/dev/null); do
    if run_is_live "${started%/run.pid}" && "$check" "${started%/run.pid}"; then
      echo "${started%/run.pid}"
      return 0
    fi
  done
  return 0
}
# The IM server's address of a run of scripts/run.sh (from its servers.txt),
# or nothing.
run_im_url() { sed -n 's#^im \(http://127\.0\.0\.1:[0-9]*\)/\{0,1\}$#\1#p' "$1/backend/servers.txt" 2>/dev/null | head -1 || true; }
run_has_im() { [[ -n "$(run_im_url "$1")" ]]; }
# "<run folder> <IM address>" of the run given (or of the newest live one
# with a demo back end when none is given); a line naming why on stderr and
# status 1 when there is none. $1 names the asking script in that line.
demo_im_of_run() {
  local who="$1" run_dir="${2:-}"
  if [[ -z "$run_dir" ]]; then
    run_dir="$(newest_live_run run_has_im)"
    if [[ -z "$run_dir" ]]; then
      echo "$who: no run of scripts/run.sh with a demo back end is running (none under $build_dir/runs)" >&2
      return 1
    fi
  elif ! run_is_live "$run_dir" || ! run_has_im "$run_dir"; then
    echo "$who: the run $run_dir is not running, or its servers.txt names no IM server" >&2
    return 1
  fi
  echo "$run_dir $(run_im_url "$run_dir")"
}
# A script's "--run DIR" in front of its arguments (else $LORVIST_RUN_DIR):
# sets run_dir and leaves the other arguments in run_args.
run_option() {
  run_dir="${LORVIST_RUN_DIR:-}"
  run_args=("$@")
  if [[ "${1:-}" == --run ]]; then
    run_dir="${2:-}"
    run_args=("${@:3}")
  fi
}
