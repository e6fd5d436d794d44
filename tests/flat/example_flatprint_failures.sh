#!/usr/bin/env bash
# The C example on a printer that takes nothing: every label of the request fails, and the error
# text has one line per label quoting the port's long path, far longer than a fixed buffer of the
# example's could hold. The example must print every line and exit 1, not overrun its buffer.
# Then a request whose second label has nothing to print: the first prints, the example says so
# and shows the second's failure, which the flat road gives through Get_Last_Error.
set -euo pipefail
flatprint="$1"; samples="$2"
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
# The port's folders do not exist, and their path is 1500 characters long.
port="$work/missing"
for i in 1 2 3 4 5 6; do port="$port/$(printf 'f%.0s' $(seq 1 250))"; done
port="$port/out.zpl"
sed "s|@OUTPUT@|$port|g" "$samples/registry.ini.in" > "$work/registry.ini"
export ORVANTA_REGISTRY="$work/registry.ini" CUPS_SERVER="$work/no-cups.sock" QT_QPA_PLATFORM=offscreen
unset ORVANTA_RDP_CHANNEL_DIR
{
  printf '<Data><Formatting Width="20" Height="10"><text fieldname="C" left="0" top="1" fontsize="6" width="10" height="4"/></Formatting><Labels>'
  for i in $(seq 1 200); do printf '<Label Quantity="1"><Record FieldName="C" Value="%d"/></Label>' "$i"; done
  printf '</Labels></Data>'
} > "$work/request.xml"
status=0
"$flatprint" --printer SampleZebra --language ZPL "$work/request.xml" > "$work/out" 2> "$work/err" || status=$?
[ "$status" -eq 1 ] || { echo "expected exit status 1, got $status"; tail -c 2000 "$work/err"; exit 1; }
lines=$(grep -c "^\(PrintLabels failed: \)\?The label is not printed number [0-9]* error: Win32 error (code 2): $work/missing/f\{250\}/" "$work/err")
[ "$lines" -eq 200 ] || { echo "expected 200 label lines, got $lines"; exit 1; }
grep -q '^The label is not printed number 200 error: .* (code 5)$' "$work/err" \
  || { echo "the last label's line or the code is missing"; exit 1; }
[ ! -e "$work/missing" ] || { echo "something was printed"; exit 1; }

out="$work/out.zpl"; : > "$out"
sed "s|@OUTPUT@|$out|g" "$samples/registry.ini.in" > "$work/registry.ini"
printf '%s' '<Data><Formatting Width="20" Height="10"><text fieldname="C" left="0" top="1" fontsize="6" width="10" height="4"/></Formatting><Labels><Label Quantity="1"><Record FieldName="C" Value="1"/></Label><Label Quantity="1"><Record FieldName="C" Value=""/></Label></Labels></Data>' > "$work/partial.xml"
status=0
"$flatprint" --printer SampleZebra --language ZPL "$work/partial.xml" > "$work/out" 2> "$work/err" || status=$?
[ "$status" -eq 0 ] || { echo "partial print: expected exit status 0, got $status"; cat "$work/err"; exit 1; }
grep -q "^Printed $work/partial.xml on " "$work/out" || { echo "partial print: no Printed line"; cat "$work/out"; exit 1; }
grep -qx 'message 1002: The label is not printed number 2 error: No data for printing' "$work/err" \
  || { echo "partial print: the second label's failure is not shown"; cat "$work/err"; exit 1; }
[ "$(grep -c '^\^XA' "$out")" -eq 1 ] || { echo "partial print: expected one label on the port"; exit 1; }
echo "2 passed, 0 failed"
