#!/usr/bin/env bash
# A colleague writes into a conversation of the demo back end of a run of
# scripts/run.sh (the newest one still running, or the run folder given with
# --run, or $LORVIST_RUN_DIR); the application's next 10-second poll brings it:
#   bash scripts/say.sh [--run DIR] <conversation> <person> <text>
# The conversation by id or name ("g07", "移动开发部"), the person by id, user
# name or name ("zhangwei", "张伟"). "@<name>" of a member in the text
# mentions that member: the member's list marks the conversation [有人@你].
#   bash scripts/say.sh 移动开发部 zhangwei "@林晓明 请看一下"
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
run_option "$@"
set -- ${run_args[@]+"${run_args[@]}"}
if (($# != 3)) || [[ -z "$1" || -z "$2" || -z "$3" ]]; then
  echo "usage: bash scripts/say.sh [--run DIR] <conversation> <person> <text>" >&2
  exit 2
fi
found="$(demo_im_of_run say "$run_dir")" || exit 1
run_dir="${found%% *}" im="${found#* }"
body="{\"conversation\":$(json_text "$1"),\"person\":$(json_text "$2"),\"text\":$(json_text "$3")}"
answer="$(curl -sS --noproxy 127.0.0.1 -X POST -H 'Content-Type: application/json' --data-binary "$body" "$im/demo/say")" || {
  echo "say: the IM server $im of $run_dir did not answer" >&2
  exit 1
}
case "$answer" in
  *'"success":true'*|*'"success" : true'*) echo "say: sent; the next poll brings it" ;;
  *) echo "say: refused: $answer" >&2; exit 1 ;;
esac
