#!/usr/bin/env bash
# Publishes a test push message to a signed-in user's topic on the broker that
# scripts/run.sh started:
#   bash scripts/push.sh <user> <text>
# The topic is "BRENX/<app name>/USERS/<user>/message" (the app name from the
# run's SDK configuration); the payload is a JSON object with a "messageId",
# so the application confirms it on "BRENX/CONFIRM".
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
if (($# != 2)) || [[ -z "$1" ]]; then
  echo "usage: bash scripts/push.sh <user> <text>" >&2
  exit 2
fi
user="$1" text="$2"
case "$user" in
  *[+#/]*) echo "push: a user name cannot hold '+', '#' or '/'" >&2; exit 2 ;;
esac
run_dir="${LORVIST_RUN_DIR:-$build_dir/run}"
if [[ ! -s "$run_dir/broker.port" ]]; then
  echo "push: no broker of scripts/run.sh is running ($run_dir/broker.port is missing)" >&2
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
echo "pushed to $topic: $payload"
