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
