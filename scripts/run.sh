#!/usr/bin/env bash
# The run command: installs what is missing, builds the application, starts a
# mosquitto broker on a free loopback port and the demo back end (the fake
# file and IM servers), points the SDK configuration at them and runs the
# application (a window where there is a display; under Xvfb
# where there is none, writing a PNG of the screen once the start page has
# loaded). The broker and the back end stop when the application ends.
#   bash scripts/run.sh [application options, e.g. --keep-running]
# The push login signs in as $LORVIST_USER (default "demo"); publish a test
# push message to that user meanwhile with scripts/push.sh <user> <text>.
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

# The demo back end picks its own free ports and names them on its first lines.
"$build_dir/tools/demo_backend" --app "$(sed -n '/<key>BrenxAPPName<\/key>/{n;s#.*<string>\([^<]*\)</string>.*#\1#p}' "$resources/BrenxSDK.plist")" \
  >"$run_dir/backend/servers.txt" 2>"$run_dir/backend/backend.log" &
backend_pid=$!
files_url=""
for _ in $(seq 50); do
  files_url="$(awk '$1 == "files" {print $2}' "$run_dir/backend/servers.txt" 2>/dev/null)"
  [[ -n "$files_url" ]] && break
  kill -0 "$backend_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -z "$files_url" ]]; then
  echo "run: the demo back end did not start (see $run_dir/backend/backend.log)" >&2
  exit 1
fi
echo "file service: $files_url"

# The resources of this run: the staged ones, with copies of the SDK
# configuration naming this broker and of the runtime's configuration naming
# the push login's user.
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
