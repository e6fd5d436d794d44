#!/usr/bin/env bash
# The README's designer command as far as it runs without a person: the example host loads the
# library like a 1C host and calls OpenDesigner. With no display the driver refuses at once
# instead of showing a window no one can see; a broken template is reported before that. Nothing
# is written in either case.
set -euo pipefail
opendesigner="$1"; samples="$2"
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cd "$work"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY
if "$opendesigner" "$samples/sample-request.xml" > out.txt 2> err.txt; then
  echo "the designer opened without a display"; exit 1
fi
grep -q 'OpenDesigner: The designer needs a desktop session: there is no display to show it on (code 6)' err.txt \
  || { cat err.txt; exit 1; }
printf '<Data><Formatting Width="10"' > broken.xml
if "$opendesigner" --output edited.xml broken.xml 2> err.txt; then
  echo "a broken template was accepted"; exit 1
fi
grep -q '^OpenDesigner: XML parser error .* (code 6)$' err.txt || { cat err.txt; exit 1; }
[ ! -e edited-template.xml ] && [ ! -e edited.xml ] || { echo "a file was written"; exit 1; }
if "$opendesigner" --no-such-option 2> err.txt; then
  echo "an unknown option was accepted"; exit 1
fi
grep -q '^usage: opendesigner' err.txt
echo "3 passed, 0 failed"
