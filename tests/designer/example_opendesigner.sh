#!/usr/bin/env bash
# The README's designer command: the example host loads the library like a 1C host and calls
# OpenDesigner. With no display, and with the offscreen platform that a headless host names
# itself, the driver refuses at once instead of showing a window no one can see; a broken
# template is reported before that. Nothing is written in either case. Then, with a window (off
# screen, opened through the tests' hook) and a person at it (the module preloaded as the third
# argument): OK after typing a width writes the edited template to the file named; Cancel and
# Yes writes nothing.
set -euo pipefail
opendesigner="$1"; samples="$2"; person="$3"
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cd "$work"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY ORVANTA_TEST_MODAL_OFFSCREEN
refusal='OpenDesigner: The designer needs a desktop session: there is no display to show it on (code 6)'
if "$opendesigner" "$samples/sample-request.xml" > out.txt 2> err.txt; then
  echo "the designer opened without a display"; exit 1
fi
grep -qF "$refusal" err.txt || { cat err.txt; exit 1; }
# A headless host that names the offscreen platform itself: refused too, and at once (a window
# shown there would wait for ever; the time-out only keeps a wrong run from hanging).
start=$(date +%s%N)
if QT_QPA_PLATFORM=offscreen timeout 60 "$opendesigner" "$samples/sample-request.xml" > out.txt 2> err.txt; then
  echo "the designer opened on the offscreen platform named by the host"; exit 1
fi
took=$(( ($(date +%s%N) - start) / 1000000 ))
grep -qF "$refusal" err.txt || { echo "after $took ms:"; cat err.txt; exit 1; }
[ "$took" -lt 20000 ] || { echo "the refusal took $took ms"; exit 1; }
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

# The module is no part of the program (and preloaded into it alone, not into timeout): the
# sanitizer run-time need not come first.
export QT_QPA_PLATFORM=offscreen ORVANTA_TEST_MODAL_OFFSCREEN=1 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
if ! timeout 120 env ORVANTA_EXAMPLE_DESIGNER_ANSWER=edit LD_PRELOAD="$person" \
    "$opendesigner" --output edited.xml "$samples/sample-request.xml" > out.txt 2> err.txt; then
  cat out.txt err.txt; exit 1
fi
grep -q '^The edited template is in edited.xml$' out.txt || { cat out.txt; exit 1; }
# What the person met: the designer, and nothing went wrong at it.
grep -qx 'DesignerDialog|Orvanta Label Designer' err.txt && ! grep -q 'problem:\|steps left\|Sanitizer\|runtime error' err.txt \
  || { cat err.txt; exit 1; }
# The width typed (84 mm), the sample's height and its eight fields, read by Python's parser.
/usr/bin/python3 - edited.xml <<'PY'
import sys, xml.etree.ElementTree as ET
f = ET.parse(sys.argv[1]).getroot().find('Formatting')
got = (f.get('Width'), f.get('Height'), len(list(f)))
sys.exit(0 if got == ('84', '70', 8) else 'edited template: %r' % (got,))
PY

if timeout 120 env ORVANTA_EXAMPLE_DESIGNER_ANSWER=cancel LD_PRELOAD="$person" \
    "$opendesigner" --output cancelled.xml "$samples/sample-request.xml" > out.txt 2> err.txt; then
  echo "a cancelled designer succeeded"; exit 1
fi
grep -q '^OpenDesigner: Canceled (code 6)$' err.txt || { cat err.txt; exit 1; }
grep -qx 'box|ORVANTA Label Designer|Changes will not be saved, continue?|question|No,Yes' err.txt \
  && ! grep -q 'problem:\|steps left\|Sanitizer\|runtime error' err.txt || { cat err.txt; exit 1; }
[ ! -e cancelled.xml ] || { echo "a cancelled designer wrote a file"; exit 1; }
echo "6 passed, 0 failed"
