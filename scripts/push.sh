#!/usr/bin/env bash
# Publishes a test push message to a signed-in user's topic on the broker of
# a run of scripts/run.sh: the newest one still running, or the run folder
# given with --run (or $LORVIST_RUN_DIR):
#   bash scripts/push.sh [--run DIR] <user> <text>
# The topic is "BRENX/<app name>/USERS/<user>/message" (the app name from the
# run's SDK configuration); the payload is a JSON object with a "messageId",
# so the application confirms it on "BRENX/CONFIRM".
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
run_option "$@"
set -- ${run_args[@]+"${run_args[@]}"}
if (($# != 2)) || [[ -z "$1" ]]; then
  echo "usage: bash scripts/push.sh [--run DIR] <user> <text>" >&2
  exit 2
fi
user="$1" text="$2"
case "$user" in
  *[+#/]*) echo "push: a user name cannot hold '+', '#' or '/'" >&2; exit 2 ;;
esac
# A run is live while its run command is and its broker has a port.
has_broker() { [[ -s "$1/broker.port" ]]; }
live() { run_is_live "$1" && has_broker "$1"; }
if [[ -z "$run_dir" ]]; then
  run_dir="$(newest_live_run has_broker)"
  if [[ -z "$run_dir" ]]; then
    echo "push: no run of scripts/run.sh is running (none under $build_dir/runs)" >&2
    exit 1
  fi
elif ! live "$run_dir"; then
  echo "push: the run $run_dir is not running" >&2
  exit 1
fi
port="$(cat "$run_dir/broker.port")"
plist="$run_dir/resources/BrenxSDK.plist"
app_name="$(sed -n '/<key>BrenxAPPName<\/key>/{n;s#.*<string>\([^<]*\)</string>.*#\1#p}' "$plist" 2>/dev/null || true)"
app_name="${app_name:-lorvist}"

message_id="$(date +%s%3N)"
payload="{\"messageId\":$message_id,\"title\":\"测试消息\",\"content\":$(json_text "$text")}"
topic="BRENX/$app_name/USERS/$user/message"
mosquitto_pub -h 127.0.0.1 -p "$port" -q 1 -t "$topic" -m "$payload"
echo "pushed to $topic on 127.0.0.1:$port ($run_dir): $payload"
