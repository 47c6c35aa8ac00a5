#!/usr/bin/env bash
# Installs the page side of the web bridge, the hybrid runtime's cordova.js of
# the npm package cordova-ios 7, into the build folder (never into git).
# Does nothing once it is there, so later runs need no network.
set -euo pipefail
source "$(dirname "$0")/env.sh"
deps_dir="$build_dir/web-deps"
cordova_js="$deps_dir/node_modules/cordova-ios/templates/project/www/cordova.js"
if [[ -f "$cordova_js" ]]; then
  exit 0
fi
mkdir -p "$deps_dir"
if [[ ! -f "$deps_dir/package.json" ]]; then
  printf '{\n  "private": true,\n  "dependencies": { "cordova-ios": "^7.1.1" }\n}\n' >"$deps_dir/package.json"
fi
# Only the script is used: no install scripts, no audit.
npm install --prefix "$deps_dir" --ignore-scripts --omit=dev --no-audit --no-fund --loglevel=error
if [[ ! -f "$cordova_js" ]]; then
  echo "web-deps: cordova.js not found after the install ($cordova_js)" >&2
  exit 1
fi
echo "web-deps: $cordova_js"
