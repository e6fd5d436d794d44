#!/usr/bin/env bash
# ./run.sh QUEUE [LANGUAGE] as a newcomer runs it, on the build the tests run from: another
# request and resolution come through REQUEST and DPI on every road, and with no scheduler behind
# CUPS_SERVER a queue the user names fails with the reason.
set -euo pipefail
root="$1"; build="$2"
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
# run.sh builds before it prints; the build is there, and a test must not start another one.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 0\n' > "$work/bin/cmake"
chmod +x "$work/bin/cmake"
export PATH="$work/bin:$PATH" BUILD_DIR="$build"

# A file printer of the test's own; no scheduler (a socket nobody listens on), no Remote Desktop.
key='HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Print\Printers\FileZebra'
printf '[%s]\nPrinter Driver=Zebra ZD420\nPort=file:%s\n[%s\\DsSpooler]\nprinterName=FileZebra\nportName=file:%s\nuNCName=FileZebra\n' \
  "$key" "$work/out.zpl" "$key" "$work/out.zpl" > "$work/registry.ini"
/usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$work/down.sock"
export ORVANTA_REGISTRY="$work/registry.ini" CUPS_SERVER="$work/down.sock" QT_QPA_PLATFORM=offscreen
unset ORVANTA_RDP_CHANNEL_DIR ROAD REQUEST DPI
printf '<Data><Formatting Width="30" Height="15"><text fieldname="C" left="1" top="1" fontsize="8" width="28" height="8"/></Formatting><Labels><Label Quantity="1"><Record FieldName="C" Value="Run sh"/></Label></Labels></Data>' \
  > "$work/request.xml"

# What the example host itself prints for that request at 300 and at 203 dpi.
QT_LOGGING_RULES='*.debug=false;*.warning=false' \
  "$build/examples/printsample" --printer FileZebra --language ZPL --dpi 300 "$work/request.xml" > /dev/null
mv "$work/out.zpl" "$work/expected-300.zpl"
QT_LOGGING_RULES='*.debug=false;*.warning=false' \
  "$build/examples/printsample" --printer FileZebra --language ZPL "$work/request.xml" > /dev/null
mv "$work/out.zpl" "$work/expected-203.zpl"
! cmp -s "$work/expected-300.zpl" "$work/expected-203.zpl" || { echo "300 dpi prints as 203 dpi does"; exit 1; }

for road in native com flat; do
  ROAD=$road REQUEST="$work/request.xml" DPI=300 "$root/run.sh" FileZebra ZPL > "$work/log" 2>&1 \
    || { echo "run.sh on the $road road failed:"; cat "$work/log"; exit 1; }
  cmp "$work/out.zpl" "$work/expected-300.zpl" || { echo "the $road road did not print the request at 300 dpi"; exit 1; }
  rm "$work/out.zpl"
  ROAD=$road REQUEST="$work/request.xml" "$root/run.sh" FileZebra ZPL > "$work/log" 2>&1
  cmp "$work/out.zpl" "$work/expected-203.zpl" || { echo "the $road road did not print at 203 dpi by default"; exit 1; }
  rm "$work/out.zpl"

  if ROAD=$road "$root/run.sh" Label1 > "$work/log" 2>&1; then
    echo "printing to a queue of a print server that is down succeeded on the $road road"; exit 1
  fi
  grep -qxF "no printer named \"Label1\" is listed: Win32 error (code 1282): Cannot connect to the print server $work/down.sock: the print server is not running (Connection refused) (code 1)" "$work/log" \
    || { echo "the $road road does not say that the print server is down:"; cat "$work/log"; exit 1; }
done
echo "1 passed, 0 failed"
