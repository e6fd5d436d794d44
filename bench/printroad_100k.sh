#!/usr/bin/env bash
# Prints the request of the printing-speed measurements (bench/printroadrequest.h) through the
# example host program, which loads the library as a 1C host does, to a file: port printer of
# an INI store, and reports the wall time and the peak resident memory of the host process.
#
#   bench/printroad_100k.sh [LABELS] [DPI] [LANGUAGE]      defaults: 100000 203 ZPL
#
# CPU=N runs the host on core N alone (taskset); RUNS=K runs it K times and reports each run
# and the best; KEEP=1 keeps the work folder (request, registry, print file) and says where.
# BUILD_DIR (default ./build) is built first for the two programs the script needs.
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages "${BENCH_PACKAGES[@]}"
LABELS="${1:-100000}"
DPI="${2:-203}"
LANGUAGE="${3:-ZPL}"
RUNS="${RUNS:-1}"

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja
fi
cmake --build "$BUILD_DIR" -j "$JOBS" --target printsample printroad_request OrvantaLabelPrinterDriver >/dev/null

WORK="$(mktemp -d "${TMPDIR:-/tmp}/printroad-XXXXXX")"
if [ "${KEEP:-0}" = 1 ]; then
  echo "work folder: $WORK"
else
  trap 'rm -rf "$WORK"' EXIT
fi
OUTPUT="$WORK/labels.prn"
cat > "$WORK/registry.ini" <<INI
[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Printers\\Bench]
Printer Driver=Zebra ZD420
Port=file:$OUTPUT
[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Printers\\Bench\\DsSpooler]
printerName=Bench
portName=file:$OUTPUT
uNCName=Bench
INI
"$BUILD_DIR/bench/printroad_request" "$LABELS" "$WORK/request.xml"

export ORVANTA_REGISTRY="$WORK/registry.ini"
# Only the file port: no system CUPS queues, no Remote Desktop peer.
export CUPS_SERVER="$WORK/no-cups.sock"
unset ORVANTA_RDP_CHANNEL_DIR
export QT_QPA_PLATFORM=offscreen
export QT_LOGGING_RULES="*.debug=false;*.warning=false"
PIN=()
[ -n "${CPU:-}" ] && PIN=(taskset -c "$CPU")

echo "$LABELS labels of $(stat -c %s "$WORK/request.xml") request bytes, $DPI dpi, $LANGUAGE${CPU:+, core $CPU}"
best=""
for run in $(seq 1 "$RUNS"); do
  : > "$OUTPUT"
  "${PIN[@]}" /usr/bin/time -v -o "$WORK/time.txt" \
    "$BUILD_DIR/examples/printsample" --printer Bench --language "$LANGUAGE" --dpi "$DPI" "$WORK/request.xml" \
    > "$WORK/host.txt" 2>&1 || { cat "$WORK/host.txt" "$WORK/time.txt" >&2; exit 1; }
  # "Elapsed (wall clock) time (h:mm:ss or m:ss): 1:23.45" and "Maximum resident set size (kbytes): 123"
  wall=$(sed -n 's/^[[:space:]]*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$WORK/time.txt" \
         | awk -F: '{ s = 0; for (i = 1; i <= NF; ++i) s = s * 60 + $i; printf "%.2f", s }')
  rss=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$WORK/time.txt")
  cpu=$(sed -n -e 's/^[[:space:]]*User time (seconds): //p' -e 's/^[[:space:]]*System time (seconds): //p' "$WORK/time.txt" \
        | awk '{ s += $1 } END { printf "%.2f", s }')
  awk -v run="$run" -v wall="$wall" -v cpu="$cpu" -v rss="$rss" -v labels="$LABELS" -v bytes="$(stat -c %s "$OUTPUT")" \
    'BEGIN { printf "run %d: wall %.2f s, cpu %.2f s, %.0f labels/s, peak RSS %.1f MiB, printed %d bytes\n", run, wall, cpu, labels / wall, rss / 1024, bytes }'
  if [ -z "$best" ] || awk -v a="$wall" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$wall; bestRss=$rss; fi
done
if [ "$LANGUAGE" = ZPL ]; then
  jobs=$(grep -c '\^XZ$' "$OUTPUT" || true)
  [ "$jobs" -eq "$LABELS" ] || { echo "expected $LABELS ZPL jobs in the print file, found $jobs" >&2; exit 1; }
fi
awk -v wall="$best" -v rss="$bestRss" -v labels="$LABELS" \
  'BEGIN { printf "best: wall %.2f s, %.0f labels/s, peak RSS %.1f MiB\n", wall, labels / wall, rss / 1024 }'
