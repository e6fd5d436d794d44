#!/usr/bin/env bash
# The README's main job: the example host loads the library like a 1C host and prints the
# bundled sample request to a file-port printer. Checks that two ZPL II jobs arrive, the first
# for two copies of the first label.
set -euo pipefail
printsample="$1"; samples="$2"
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
out="$work/out.zpl"
sed "s|@OUTPUT@|$out|g" "$samples/registry.ini.in" > "$work/registry.ini"
export ORVANTA_REGISTRY="$work/registry.ini" CUPS_SERVER="$work/no-cups.sock" QT_QPA_PLATFORM=offscreen
unset ORVANTA_RDP_CHANNEL_DIR
"$printsample" --printer SampleZebra --language ZPL "$samples/sample-request.xml"
jobs=$(grep -o '\^XA' "$out" | wc -l)
[ "$jobs" -eq 2 ] || { echo "expected 2 ZPL jobs, got $jobs"; exit 1; }
grep -q '\^PQ2' "$out" || { echo "the first label's quantity 2 is not in the stream"; exit 1; }
# A printer the driver does not list fails with a clear message and a non-zero exit.
if "$printsample" --printer NoSuchPrinter "$samples/sample-request.xml" 2> "$work/err"; then
  echo "printing to an unknown printer succeeded"; exit 1
fi
grep -q 'no printer named "NoSuchPrinter" is listed' "$work/err"
echo "1 passed, 0 failed"
