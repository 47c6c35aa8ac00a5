#!/usr/bin/env bash
# The demo back end of a run of scripts/run.sh (the newest one still running,
# or the run folder given with --run, or $LORVIST_RUN_DIR) ends a user's
# session, as when the account is signed in elsewhere: its IM token is
# refused until it signs in again, so the application's next 10-second poll
# says 登录已失效，请重新登录 and brings up the module's own sign-in screen:
#   bash scripts/end-session.sh [--run DIR] <person>
# The person by id, user name or name ("p01", "demo", "林晓明").
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
run_option "$@"
set -- ${run_args[@]+"${run_args[@]}"}
if (($# != 1)) || [[ -z "$1" ]]; then
  echo "usage: bash scripts/end-session.sh [--run DIR] <person>" >&2
  exit 2
fi
found="$(demo_im_of_run end-session "$run_dir")" || exit 1
run_dir="${found%% *}" im="${found#* }"
answer="$(curl -sS --noproxy 127.0.0.1 -X POST -H 'Content-Type: application/json' \
  --data-binary "{\"person\":$(json_text "$1")}" "$im/demo/refuse-token")" || {
  echo "end-session: the IM server $im of $run_dir did not answer" >&2
  exit 1
}
case "$answer" in
  *'"success":true'*|*'"success" : true'*) echo "end-session: $1's token is refused; the next poll signs the application out" ;;
  *) echo "end-session: refused: $answer" >&2; exit 1 ;;
esac
