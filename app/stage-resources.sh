#!/usr/bin/env bash
# Lays out the application's resources folder: a link to every shipped
# resource, and the web application with the installed cordova.js.
#   stage-resources.sh <shipped resources> <resources folder> <web-deps folder>
set -euo pipefail
src="$1" dst="$2" deps="$3"
mkdir -p "$dst/www"
for entry in "$src"/*; do
  name="$(basename "$entry")"
  [[ "$name" == www ]] && continue
  ln -sfn "$entry" "$dst/$name"
done
for entry in "$src"/www/*; do
  ln -sfn "$entry" "$dst/www/$(basename "$entry")"
done
# Links whose resource is gone go too.
find "$dst" -xtype l -delete
cordova_js=""
for candidate in "$deps/node_modules/cordova-ios/CordovaLib/cordova.js" \
                 "$deps/node_modules/cordova-ios/templates/project/www/cordova.js"; do
  if [[ -f "$candidate" ]]; then cordova_js="$candidate"; break; fi
done
if [[ -n "$cordova_js" ]]; then
  cp -p "$cordova_js" "$dst/www/cordova.js"
else
  echo "stage-resources: no cordova.js under $deps (run scripts/web-deps.sh); the page runs without its bridge" >&2
fi
