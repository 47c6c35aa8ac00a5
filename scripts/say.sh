#!/usr/bin/env bash
# A colleague writes into a conversation of the demo back end that
# scripts/run.sh started; the application's next 10-second poll brings it:
#   bash scripts/say.sh <conversation> <person> <text>
# The conversation by id or name ("g07", "移动开发部"), the person by id, user
# name or name ("zhangwei", "张伟").
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
if (($# != 3)) || [[ -z "$1" || -z "$2" || -z "$3" ]]; then
  echo "usage: bash scripts/say.sh <conversation> <person> <text>" >&2
  exit 2
fi
run_dir="${LORVIST_RUN_DIR:-$build_dir/run}"
servers="$run_dir/backend/servers.txt"
im="$(sed -n 's/^im \(http:\/\/127\.0\.0\.1:[0-9]*\)\/\{0,1\}$/\1/p' "$servers" 2>/dev/null | head -1)"
if [[ -z "$im" ]]; then
  echo "say: no demo back end of scripts/run.sh is running ($servers names no IM server)" >&2
  exit 1
fi
body="{\"conversation\":$(json_text "$1"),\"person\":$(json_text "$2"),\"text\":$(json_text "$3")}"
answer="$(curl -sS --noproxy 127.0.0.1 -X POST -H 'Content-Type: application/json' --data-binary "$body" "$im/demo/say")"
case "$answer" in
  *'"success":true'*|*'"success" : true'*) echo "say: sent; the next poll brings it" ;;
  *) echo "say: refused: $answer" >&2; exit 1 ;;
esac
