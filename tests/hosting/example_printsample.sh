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

# Printers before and after the chosen one: the whole list comes first, in the driver's order
# (the store's key names), then the result, which names the printer; stdout and stderr in one
# file, as a terminal or a log shows them. The driver's diagnostics are off, as in run.sh.
for name in Alpha Zulu; do
  key="HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Printers\\$name"
  printf '[%s]\nPrinter Driver=Zebra ZD420\nPort=file:%s\n[%s\\DsSpooler]\nprinterName=%s\nportName=file:%s\nuNCName=%s\n' \
    "$key" "$work/$name.zpl" "$key" "$name" "$work/$name.zpl" "$name" >> "$work/registry.ini"
done
export QT_LOGGING_RULES='*.debug=false;*.warning=false'
list="Printers the driver lists:
  printer: Alpha (file:$work/Alpha.zpl)  [ZEBRA]
  printer: SampleZebra (file:$out)  [ZEBRA]
  printer: Zulu (file:$work/Zulu.zpl)  [ZEBRA]"
# The COM host says "add-in" where the others say "driver".
listed() { sed '1s/^Printers the add-in lists:$/Printers the driver lists:/' "$1"; }
"$printsample" --printer SampleZebra --language ZPL "$samples/sample-request.xml" > "$work/log" 2>&1
diff <(printf '%s\nPrinted %s on SampleZebra (file:%s)\n' "$list" "$samples/sample-request.xml" "$out") <(listed "$work/log") \
  || { echo "the list, its order or the result line is not as expected"; exit 1; }

# No scheduler behind CUPS_SERVER (a socket nobody listens on): a queue the user names is not
# listed, and the message after the list says that the print server could not be asked.
/usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$work/down.sock"
if CUPS_SERVER="$work/down.sock" "$printsample" --printer Label1 "$samples/sample-request.xml" > "$work/log" 2>&1; then
  echo "printing to a queue of a print server that is down succeeded"; exit 1
fi
down="no printer named \"Label1\" is listed: Win32 error (code 1282): Cannot connect to the print server $work/down.sock: the print server is not running (Connection refused) (code 1)"
diff <(printf '%s\n%s\n' "$list" "$down") <(listed "$work/log") \
  || { echo "the message of a print server that is down is not as expected"; exit 1; }
echo "1 passed, 0 failed"
