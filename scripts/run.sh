#!/usr/bin/env bash
# The run command: installs what is missing, builds the application, starts a
# mosquitto broker and the demo back end (the fake company servers with the
# demo company of tools/demo_backend/data: IM, cloud authentication and
# open-system, microblog and documents, file and picture servers) on the
# ports of the app home, points the application's configuration at them and
# runs the application (a window where there is a display; under Xvfb where
# there is none, writing a PNG of the screen once the start page has loaded).
#   bash scripts/run.sh [application options, e.g. --keep-running]
# The ports are chosen free on the first run of an app home and kept in
# "<home>/run-ports" for every later run, so the addresses the application
# stored stay reachable; LORVIST_PORTS="im=8101 broker=1883" sets some of them
# (and keeps them). Each run has its own folder (build/runs/<time>-<pid>, or
# $LORVIST_RUN_DIR) with the broker's port, the servers' addresses and logs;
# scripts/push.sh finds the newest live run. SIGINT or SIGTERM of this command
# stops the application, the broker and the back end. The push login signs in
# as $LORVIST_USER (default "demo", also the demo company's user of that name).
# $LORVIST_DEMO_DATA names another data set for the back end. The page's 消息
# Messages button opens the messaging module as that user against the back
# end; headless:
#   bash scripts/run.sh --script "pushPanel.openMessages('demo')" --screenshot-delay 4
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
# LORVIST_NO_BUILD=1: the built tree as it is (no package check, no build).
if [[ -z "${LORVIST_NO_BUILD:-}" ]]; then
  bash "$here/install.sh"
  if [[ -f "$here/web-deps.sh" ]]; then bash "$here/web-deps.sh"; fi
  bash "$here/build.sh" lorvist demo_backend
elif [[ ! -x "$build_dir/app/lorvist" || ! -x "$build_dir/tools/demo_backend" ]]; then
  echo "run: LORVIST_NO_BUILD is set, but $build_dir holds no built lorvist and demo_backend" >&2
  exit 1
fi

# The user name the push login signs in with.
user="${LORVIST_USER:-demo}"
if [[ -z "$user" || "$user" == *[+#/\'\"\\\<\>\&]* ]]; then
  echo "run: LORVIST_USER cannot be empty or hold + # / ' \" \\ < > &" >&2
  exit 2
fi
resources="$build_dir/app/resources"
plist_text() { sed -n '/<key>'"$2"'<\/key>/{n;s#.*<string>\([^<]*\)</string>.*#\1#p}' "$1"; }

# The app home, as the application chooses it: --home, $LORVIST_HOME, the
# platform's $PLATFORM_APP_HOME, else the per-user data folder.
home="${LORVIST_HOME:-}"
args=("$@")
for ((i = 0; i + 1 < ${#args[@]}; ++i)); do
  if [[ "${args[i]}" == --home ]]; then home="${args[i + 1]}"; fi
done
if [[ -z "$home" ]]; then
  home="${PLATFORM_APP_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/$(plist_text "$resources/Info.plist" CFBundleIdentifier)}"
fi
home="$(realpath -m "$home")"
probe="$home/.run-probe-$$"
if ! { mkdir -p "$home" && : >"$probe"; } 2>/dev/null; then
  echo "run: the app home $home cannot be written; choose another with --home DIR or LORVIST_HOME" >&2
  exit 1
fi
rm -f "$probe"

# The run's own folder; old folders of runs that ended go, but the newest few.
runs_dir="$build_dir/runs"
run_dir="${LORVIST_RUN_DIR:-$runs_dir/$(date +%Y%m%d-%H%M%S)-$$}"
mkdir -p "$run_dir/broker" "$run_dir/backend"
run_dir="$(cd "$run_dir" && pwd)"
rm -rf "$run_dir/resources"
echo $$ >"$run_dir/run.pid"
echo "$home" >"$run_dir/home"
# A run folder elsewhere ($LORVIST_RUN_DIR) gets a link among the runs while
# it runs, so push.sh, say.sh and end-session.sh find it as the newest live
# run; the link goes when the run ends, the folder it names stays.
run_link=""
# Links whose run folder went (a run killed outright) lead nowhere: gone.
find "$runs_dir" -maxdepth 1 -xtype l -delete 2>/dev/null || true
if [[ "$(dirname "$run_dir")" != "$(mkdir -p "$runs_dir" && cd "$runs_dir" && pwd)" ]]; then
  run_link="$runs_dir/$(date +%Y%m%d-%H%M%S)-$$"
  ln -sfn "$run_dir" "$run_link"
fi
# A device address book for an app home that has none, so saving a colleague
# finds the demo contacts (one holds 张伟's mobile, one is 王丽's namesake).
if [[ ! -e "$home/Library/AddressBook.vcf" ]]; then
  mkdir -p "$home/Library"
  cp "$here/../tools/demo_backend/data/device-address-book.vcf" "$home/Library/AddressBook.vcf"
fi
if [[ -d "$runs_dir" ]]; then
  ended=()
  for old in $(ls -1dt "$runs_dir"/*/ 2>/dev/null); do
    old="${old%/}"
    [[ "$old" == "$run_dir" ]] && continue
    pid="$(cat "$old/run.pid" 2>/dev/null || true)"
    [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null && continue
    ended+=("$old")
  done
  ((${#ended[@]} <= 5)) || rm -rf "${ended[@]:5}"
fi

# The ports of this home: "<name> <port>" a line.
ports_file="$home/run-ports"
declare -A ports=()
if [[ -f "$ports_file" ]]; then
  while read -r name port; do
    if [[ "$name" =~ ^[a-z]+$ && "$port" =~ ^[0-9]+$ ]]; then ports[$name]="$port"; fi
  done <"$ports_file"
fi
for setting in ${LORVIST_PORTS:-}; do
  name="${setting%%=*}" port="${setting#*=}"
  if [[ ! "$name" =~ ^(broker|files|im|cloud|microblog|pictures|web)$ || ! "$port" =~ ^[0-9]+$ ]] ||
     ((port < 1 || port > 65535)); then
    echo "run: LORVIST_PORTS takes name=port pairs (broker, files, im, cloud, microblog, pictures, web): $setting" >&2
    exit 2
  fi
  ports[$name]="$port"
done
save_ports() {
  local name
  for name in broker files im cloud microblog pictures web; do
    if [[ -n "${ports[$name]:-}" ]]; then echo "$name ${ports[$name]}"; fi
  done >"$ports_file"
}

port_answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
# A new home's ports lie below the kernel's range for ephemeral ports
# (32768 and up by default): no other program's outgoing connection or
# listener on "any free port" takes one of them between two runs.
free_port() {
  local p
  for _ in $(seq 50); do
    p=$((20000 + RANDOM % 12000))
    [[ " ${ports[*]} " == *" $p "* ]] && continue
    port_answers "$p" || { echo "$p"; return; }
  done
}
for name in "${!ports[@]}"; do
  if port_answers "${ports[$name]}"; then
    echo "run: port ${ports[$name]} ($name) of the app home $home is taken, by another run on that home or" \
         "another program: stop it, set LORVIST_PORTS, or delete $ports_file to choose new ports" >&2
    exit 1
  fi
done

mosquitto_bin="$(command -v mosquitto || echo /usr/sbin/mosquitto)"
broker_pid="" backend_pid="" app_pid=""
stop_process() {  # <pid> [group]: TERM, then KILL after 5 s
  local pid="$1" target="$1"
  [[ -n "$pid" ]] || return 0
  [[ "${2:-}" == group ]] && target="-$pid"
  kill -TERM -- "$target" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
  for _ in $(seq 50); do
    kill -0 -- "$target" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL -- "$target" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
stop_all() {
  stop_process "$app_pid" group
  app_pid=""
  stop_process "$backend_pid"
  backend_pid=""
  stop_process "$broker_pid"
  broker_pid=""
  rm -f "$run_dir/broker.port" "$run_dir/run.pid"
  [[ -z "$run_link" ]] || rm -f "$run_link"
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The broker: on the home's port, else on a free one that is then kept; a
# port grabbed by someone else in between makes it fail, and the next one is
# tried.
for try in 1 2 3 4 5; do
  port="${ports[broker]:-$(free_port)}"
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
  # While it runs, for up to 30 s: a busy machine starts it late.
  for _ in $(seq 300); do
    port_answers "$port" && break
    kill -0 "$broker_pid" 2>/dev/null || break
    sleep 0.1
  done
  if port_answers "$port"; then break; fi
  stop_process "$broker_pid"
  broker_pid=""
  [[ -z "${ports[broker]:-}" ]] || break
done
if [[ -z "$broker_pid" ]]; then
  echo "run: the mosquitto broker did not start on 127.0.0.1:$port (see $run_dir/broker/mosquitto.out)" >&2
  exit 1
fi
ports[broker]="$port"
save_ports
echo "$broker_pid" >"$run_dir/broker.pid"
echo "$port" >"$run_dir/broker.port"
echo "broker: 127.0.0.1:$port (log $run_dir/broker/mosquitto.log)"

# The demo back end, on the home's ports where it has them (free ones
# otherwise); it names its servers, one a line, before "ready".
backend=("$build_dir/tools/demo_backend"
  --app "$(plist_text "$resources/BrenxSDK.plist" BrenxAPPName)"
  --microblog-conf "$resources/dazarur_conf.plist")
for name in files im cloud microblog pictures web; do
  [[ -n "${ports[$name]:-}" ]] || ports[$name]="$(free_port)"
  if [[ -n "${ports[$name]}" ]]; then backend+=(--port "$name=${ports[$name]}"); fi
done
if [[ -n "${LORVIST_DEMO_DATA:-}" ]]; then backend+=(--data "$LORVIST_DEMO_DATA"); fi
"${backend[@]}" >"$run_dir/backend/servers.txt" 2>"$run_dir/backend/backend.log" &
backend_pid=$!
echo "$backend_pid" >"$run_dir/backend.pid"
# As long as it runs: a busy or slow machine, or a large data set, takes
# longer than a few seconds to load it (two minutes at most).
for _ in $(seq 1200); do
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
for name in files im cloud microblog pictures web; do
  # "http://127.0.0.1:<port>/…" or "127.0.0.1:<port>".
  address="$(server "$name")"
  address="${address#*://}"
  address="${address#*:}"
  ports[$name]="${address%%/*}"
done
save_ports
files_url="$(server files)"
cloud_host="$(server cloud)"
microblog_url="$(server microblog)"
echo "back end: files $files_url, IM $(server im), cloud http://$cloud_host, microblog $microblog_url," \
     "pictures $(server pictures), web $(server web) (log $run_dir/backend/backend.log)"
echo "ports of $home: $ports_file"

# The resources of this run: links to the staged ones (one process), with
# copies of the SDK configuration naming this broker and the file server, of
# the application's and the microblog client's configurations naming the
# back end's cloud and microblog servers, and of the runtime's configuration
# naming the push login's user.
mkdir -p "$run_dir/resources"
ln -s "$resources"/* "$run_dir/resources/"
# overlay <property list> <key> <text> [<key> <text>…]: the run's copy with
# those keys' texts replaced.
overlay() {
  local name="$1" script=""
  shift
  while (($#)); do
    script+='/<key>'"$1"'<\/key>/{n;s#<string>[^<]*</string>#<string>'"$2"'</string>#};'
    shift 2
  done
  rm -f "$run_dir/resources/$name"
  sed "$script" "$resources/$name" >"$run_dir/resources/$name"
}
overlay BrenxSDK.plist BrenxSDK_Push_PlugIn_ServerURL "127.0.0.1:$port" \
  BrenxSDK_FileService_ServerURL "$files_url"
# The cloud host hands out the IM server's URL when a user signs in.
# The company's web host: its pages may call the module's own functions,
# and the terms page of the about screen is one of them.
web_url="$(server web)"
overlay Info.plist PUXCloudAuthDefaultHost "$cloud_host" PUXAppConfigBaseURL "http://$cloud_host/" \
  QZWebBridgeAllowedOrigins "$web_url" QZTermsOfUseURL "$web_url/terms.html"
overlay dazarur_conf.plist dazarur.pref.serverBaseURL "$microblog_url" \
  dazarur.pref.oAuthRequestTokenURL "$microblog_url/snsapi/oauth/request_token" \
  dazarur.pref.oAuthAuthorizationURL "$microblog_url/snsapi/oauth/authorize" \
  dazarur.pref.oAuthAccessTokenURL "$microblog_url/snsapi/oauth/access_token" \
  dazarur.pref.staticMapBaseURL "$(server pictures)/staticmap"
overlay hybrid.plist pushLoginUserName "$user"

# The photo library (once, so the user's own additions stay): a dozen
# pictures and a clip in the saved photos, one more album; camera frames and
# a tone as the microphone for this run.
library="$home/Media/PhotoLibrary"
if [[ ! -d "$library" ]] && command -v ffmpeg >/dev/null; then
  mkdir -p "$library/Saved Photos" "$library/旅行"
  for i in $(seq -w 1 12); do
    ffmpeg -v error -y -f lavfi -i "testsrc2=size=1024x768:rate=1" -vf "hue=h=$((10#$i * 30))" -frames:v 1 \
      "$library/Saved Photos/IMG_00$i.JPG"
  done
  ffmpeg -v error -y -f lavfi -i "testsrc=size=384x288:rate=25" -f lavfi -i "sine=frequency=440:sample_rate=44100" \
    -t 3 -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$library/Saved Photos/IMG_0013.MP4" || true
  for i in 1 2 3; do
    ffmpeg -v error -y -f lavfi -i "mandelbrot=size=800x600:rate=1" -frames:v 1 "$library/旅行/DSC_000$i.JPG"
  done
fi
if command -v ffmpeg >/dev/null; then
  mkdir -p "$run_dir/camera"
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=480x640:rate=15" -frames:v 15 "$run_dir/camera/frame%02d.png" || true
  ffmpeg -v error -y -f lavfi -i "sine=frequency=440:sample_rate=44100" -t 10 -ac 1 "$run_dir/tone.wav" || true
  export LORVIST_CAMERA_FRAMES="$run_dir/camera" LORVIST_MICROPHONE="$run_dir/tone.wav"
fi

app=("$build_dir/app/lorvist" --home "$home" --resources "$run_dir/resources" --script "pushPanel.setUser('$user')")
# In a session of its own, so that stopping the run stops the whole of it
# (under Xvfb: xvfb-run, the X server and the application).
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  setsid "${app[@]}" "$@" &
else
  echo "run: no display; running under Xvfb"
  LORVIST_UNDER_XVFB=1 setsid xvfb-run -a -s "-screen 0 1280x1024x24" \
    "${app[@]}" --headless --screenshot "$run_dir/start-page.png" "$@" &
fi
app_pid=$!
echo "$app_pid" >"$run_dir/app.pid"
echo "run: $run_dir"
rc=0
wait "$app_pid" || rc=$?
# What the application left of its session (WebKit's helper processes, the
# X server) goes with the rest in stop_all.
exit "$rc"
