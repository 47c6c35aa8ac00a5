#!/usr/bin/env bash
# A colleague writes into a conversation of the demo back end of a run of
# scripts/run.sh (the newest one still running, or the run folder given with
# --run, or $LORVIST_RUN_DIR); the application's next 10-second poll brings it:
#   bash scripts/say.sh [--run DIR] <conversation> <person> <text>
# The conversation by id or name ("g07", "移动开发部"), the person by id, user
# name or name ("zhangwei", "张伟").
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
run_dir="${LORVIST_RUN_DIR:-}"
if [[ "${1:-}" == --run ]]; then
  run_dir="${2:-}"
  shift 2 || true
fi
if (($# != 3)) || [[ -z "$1" || -z "$2" || -z "$3" ]]; then
  echo "usage: bash scripts/say.sh [--run DIR] <conversation> <person> <text>" >&2
  exit 2
fi
# The IM server's address in a run's servers.txt, or nothing.
im_of() { sed -n 's#^im \(http://127\.0\.0\.1:[0-9]*\)/\{0,1\}$#\1#p' "$1/backend/servers.txt" 2>/dev/null | head -1 || true; }
has_im() { [[ -n "$(im_of "$1")" ]]; }
if [[ -z "$run_dir" ]]; then
  run_dir="$(newest_live_run has_im)"
  if [[ -z "$run_dir" ]]; then
    echo "say: no run of scripts/run.sh with a demo back end is running (none under $build_dir/runs)" >&2
    exit 1
  fi
elif ! run_is_live "$run_dir" || ! has_im "$run_dir"; then
  echo "say: the run $run_dir is not running, or its servers.txt names no IM server" >&2
  exit 1
fi
im="$(im_of "$run_dir")"
body="{\"conversation\":$(json_text "$1"),\"person\":$(json_text "$2"),\"text\":$(json_text "$3")}"
answer="$(curl -sS --noproxy 127.0.0.1 -X POST -H 'Content-Type: application/json' --data-binary "$body" "$im/demo/say")" || {
  echo "say: the IM server $im of $run_dir did not answer" >&2
  exit 1
}
case "$answer" in
  *'"success":true'*|*'"success" : true'*) echo "say: sent; the next poll brings it" ;;
  *) echo "say: refused: $answer" >&2; exit 1 ;;
esac
