#!/usr/bin/env bash
# Installs what is missing, builds the library, and prints the bundled sample request through
# an example host program that loads the library as a host does.
#
#   ./run.sh                      print to the sample printer: a file in build/sample-output/
#   ./run.sh QUEUE [LANGUAGE]     print to a CUPS queue (or any printer the driver lists)
#   ROAD=com ./run.sh             the same through the COM add-in (examples/comhost)
#   ROAD=flat ./run.sh            the same through the plain exported functions (examples/flatprint, C)
#   REQUEST=FILE.xml ./run.sh ... print another request instead of samples/sample-request.xml
#   DPI=300 ./run.sh ...          the printer's resolution: 203 (the default), 300 or 600
source "$(dirname "$0")/scripts/common.sh"
ensure_packages "${BUILD_PACKAGES[@]}"
build_project

case "${ROAD:-native}" in
  native) HOST="$BUILD_DIR/examples/printsample" ;;   # the 1C Native API, as a 1C host loads it
  com) HOST="$BUILD_DIR/examples/comhost" ;;
  flat) HOST="$BUILD_DIR/examples/flatprint" ;;
  *) echo "ROAD is native, com or flat" >&2; exit 2 ;;
esac

REQUEST="${REQUEST:-$ROOT/samples/sample-request.xml}"
DPI="${DPI:-203}"
OUT_DIR="$BUILD_DIR/sample-output"
mkdir -p "$OUT_DIR"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# The driver's diagnostics go to Qt's logger; VERBOSE=1 shows them.
[ "${VERBOSE:-0}" = 1 ] || export QT_LOGGING_RULES="${QT_LOGGING_RULES:-*.debug=false;*.warning=false}"

if [ $# -ge 1 ]; then
  "$HOST" --printer "$1" --language "${2:-AUTO}" --dpi "$DPI" "$REQUEST"
  exit $?
fi

# The sample printer's port is a file; each run starts it afresh.
OUTPUT="$OUT_DIR/sample-zebra.zpl"
: > "$OUTPUT"
sed "s|@OUTPUT@|$OUTPUT|g" "$ROOT/samples/registry.ini.in" > "$OUT_DIR/registry.ini"
export ORVANTA_REGISTRY="$OUT_DIR/registry.ini"
# Only the sample printer: no system CUPS queues, no Remote Desktop peer.
export CUPS_SERVER="$OUT_DIR/no-cups.sock"
unset ORVANTA_RDP_CHANNEL_DIR
"$HOST" --printer SampleZebra --language ZPL --dpi "$DPI" "$REQUEST"
echo "The ZPL II command stream is in $OUTPUT ($(stat -c %s "$OUTPUT") bytes)."
