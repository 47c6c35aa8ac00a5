#!/usr/bin/env bash
# Lays out the application's resources folder: a link to every shipped
# resource, and the web application with the installed cordova.js. A few
# processes in all, whatever the number of resources: one `ln` links them all.
#   stage-resources.sh <shipped resources> <resources folder> <web-deps folder>
set -euo pipefail
src="$1" dst="$2" deps="$3"
mkdir -p "$dst/www"
shopt -s nullglob
entries=()
for entry in "$src"/*; do
  [[ "${entry##*/}" == www ]] || entries+=("$entry")
done
pages=("$src"/www/*)
# -n: a link to a folder is replaced, not followed into.
((${#entries[@]} == 0)) || ln -sfn "${entries[@]}" "$dst/"
((${#pages[@]} == 0)) || ln -sfn "${pages[@]}" "$dst/www/"
# Links whose resource is gone go too.
find "$dst" -xtype l -delete
cordova_js=""
for candidate in "$deps/node_modules/cordova-ios/CordovaLib/cordova.js" \
                 "$deps/node_modules/cordova-ios/templates/project/www/cordova.js"; do
  if [[ -f "$candidate" ]]; then cordova_js="$candidate"; break; fi
done
if [[ -n "$cordova_js" ]]; then
  # Copied only when it changed, so a rebuild leaves the staged page alone.
  cmp -s "$cordova_js" "$dst/www/cordova.js" || cp -p "$cordova_js" "$dst/www/cordova.js"
else
  echo "stage-resources: no cordova.js under $deps (run scripts/web-deps.sh); the page runs without its bridge" >&2
fi
