#!/usr/bin/env bash
# The run command: installs what is missing, builds the application, starts a
# mosquitto broker on a free loopback port and the demo back end (the fake
# company servers with the demo company of tools/demo_backend/data: IM, cloud
# authentication and open-system, microblog and documents, file and picture
# servers), points the application's configuration at them and runs the
# application (a window where there is a display; under Xvfb
# where there is none, writing a PNG of the screen once the start page has
# loaded). The broker and the back end stop when the application ends.
#   bash scripts/run.sh [application options, e.g. --keep-running]
# The push login signs in as $LORVIST_USER (default "demo", also the demo
# company's user of that name); publish a test push message to that user
# meanwhile with scripts/push.sh <user> <text>. $LORVIST_DEMO_DATA names
# another data set for the back end. The page's 消息 Messages button opens
# the messaging module as that user against the back end; headless:
#   bash scripts/run.sh --script "pushPanel.openMessages('demo')" --screenshot-delay 4
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
bash "$here/install.sh"
if [[ -f "$here/web-deps.sh" ]]; then bash "$here/web-deps.sh"; fi
bash "$here/build.sh" lorvist demo_backend

run_dir="${LORVIST_RUN_DIR:-$build_dir/run}"
# The user name the push login signs in with.
user="${LORVIST_USER:-demo}"
if [[ -z "$user" || "$user" == *[+#/\'\"\\\<\>\&]* ]]; then
  echo "run: LORVIST_USER cannot be empty or hold + # / ' \" \\ < > &" >&2
  exit 2
fi
resources="$build_dir/app/resources"
mkdir -p "$run_dir"
rm -rf "$run_dir/resources" "$run_dir/broker" "$run_dir/backend"
mkdir -p "$run_dir/broker" "$run_dir/backend"

mosquitto_bin="$(command -v mosquitto || echo /usr/sbin/mosquitto)"
broker_pid=""
stop_broker() {
  if [[ -n "$broker_pid" ]]; then
    kill "$broker_pid" 2>/dev/null || true
    wait "$broker_pid" 2>/dev/null || true
    broker_pid=""
  fi
  rm -f "$run_dir/broker.port"
}
backend_pid=""
stop_backend() {
  if [[ -n "$backend_pid" ]]; then
    kill "$backend_pid" 2>/dev/null || true
    wait "$backend_pid" 2>/dev/null || true
    backend_pid=""
  fi
}
stop_servers() {
  stop_backend
  stop_broker
}
trap stop_servers EXIT
trap 'exit 130' INT TERM

port_answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# A free port: one nobody answers on, taken by the broker; a port grabbed by
# someone else in between makes the broker fail, and the next one is tried.
for try in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 40000))
  port_answers "$port" && continue
  # "user": started as root, mosquitto would switch to its own user, which
  # cannot write into the run folder.
  cat >"$run_dir/broker/mosquitto.conf" <<CONF
user $(id -un)
listener $port 127.0.0.1
allow_anonymous true
persistence false
log_dest file $run_dir/broker/mosquitto.log
CONF
  "$mosquitto_bin" -c "$run_dir/broker/mosquitto.conf" >"$run_dir/broker/mosquitto.out" 2>&1 &
  broker_pid=$!
  for _ in $(seq 50); do
    port_answers "$port" && break
    kill -0 "$broker_pid" 2>/dev/null || break
    sleep 0.1
  done
  if port_answers "$port"; then break; fi
  stop_broker
done
if [[ -z "$broker_pid" ]]; then
  echo "run: the mosquitto broker did not start (see $run_dir/broker/mosquitto.out)" >&2
  exit 1
fi
echo "$port" >"$run_dir/broker.port"
echo "broker: 127.0.0.1:$port (log $run_dir/broker/mosquitto.log)"

# The demo back end picks its own free ports and names them, one server a
# line, before "ready".
backend=("$build_dir/tools/demo_backend"
  --app "$(sed -n '/<key>BrenxAPPName<\/key>/{n;s#.*<string>\([^<]*\)</string>.*#\1#p}' "$resources/BrenxSDK.plist")"
  --microblog-conf "$resources/dazarur_conf.plist")
if [[ -n "${LORVIST_DEMO_DATA:-}" ]]; then backend+=(--data "$LORVIST_DEMO_DATA"); fi
"${backend[@]}" >"$run_dir/backend/servers.txt" 2>"$run_dir/backend/backend.log" &
backend_pid=$!
for _ in $(seq 100); do
  grep -qx ready "$run_dir/backend/servers.txt" 2>/dev/null && break
  kill -0 "$backend_pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -qx ready "$run_dir/backend/servers.txt" 2>/dev/null; then
  echo "run: the demo back end did not start:" >&2
  cat "$run_dir/backend/backend.log" >&2
  exit 1
fi
server() { awk -v name="$1" '$1 == name {print $2}' "$run_dir/backend/servers.txt"; }
files_url="$(server files)"
cloud_host="$(server cloud)"
microblog_url="$(server microblog)"
echo "file service: $files_url"
echo "demo company: IM $(server im), cloud $cloud_host, microblog $microblog_url, pictures $(server pictures)"

# The resources of this run: the staged ones, with copies of the SDK
# configuration naming this broker and the file server, of the application's
# and the microblog client's configurations naming the back end's cloud and
# microblog servers, and of the runtime's configuration naming the push
# login's user.
mkdir -p "$run_dir/resources"
for entry in "$resources"/*; do
  ln -sfn "$(readlink -f "$entry")" "$run_dir/resources/$(basename "$entry")"
done
# overlay <property list> <key> <text>: the run's copy with that key's text
# replaced (over the changes made to the copy before).
overlay() {
  local source="$resources/$1"
  if [[ -f "$run_dir/resources/$1" && ! -L "$run_dir/resources/$1" ]]; then
    source="$run_dir/resources/$1.before"
    mv "$run_dir/resources/$1" "$source"
  fi
  rm -f "$run_dir/resources/$1"
  sed '/<key>'"$2"'<\/key>/{n;s#<string>[^<]*</string>#<string>'"$3"'</string>#}' \
    "$source" >"$run_dir/resources/$1"
  [[ "$source" == "$resources/$1" ]] || rm -f "$source"
}
overlay BrenxSDK.plist BrenxSDK_Push_PlugIn_ServerURL "127.0.0.1:$port"
overlay BrenxSDK.plist BrenxSDK_FileService_ServerURL "$files_url"
# The cloud host hands out the IM server's URL when a user signs in.
overlay Info.plist PUXCloudAuthDefaultHost "$cloud_host"
overlay Info.plist PUXAppConfigBaseURL "http://$cloud_host/"
overlay dazarur_conf.plist dazarur.pref.serverBaseURL "$microblog_url"
overlay dazarur_conf.plist dazarur.pref.oAuthRequestTokenURL "$microblog_url/snsapi/oauth/request_token"
overlay dazarur_conf.plist dazarur.pref.oAuthAuthorizationURL "$microblog_url/snsapi/oauth/authorize"
overlay dazarur_conf.plist dazarur.pref.oAuthAccessTokenURL "$microblog_url/snsapi/oauth/access_token"
overlay hybrid.plist pushLoginUserName "$user"

app=("$build_dir/app/lorvist" --resources "$run_dir/resources" --script "pushPanel.setUser('$user')")
if [[ -n "${LORVIST_HOME:-}" ]]; then app+=(--home "$LORVIST_HOME"); fi
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  "${app[@]}" "$@"
else
  echo "run: no display; running under Xvfb"
  LORVIST_UNDER_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "${app[@]}" --headless --screenshot "$run_dir/start-page.png" "$@"
fi
