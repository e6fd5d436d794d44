#!/usr/bin/env bash
# Runs the fuzz targets of a build made with ORVANTA_FUZZ=ON, all at once, each for a bounded
# time, starting from the committed seed corpus (copied, so the committed one stays small).
# Usage: run.sh BUILD_DIR SECONDS [TARGET...]   (default: every target that was built)
# Prints the executions each target reached; exits non-zero when any target found a fault.
# Findings are kept in BUILD_DIR/fuzz/artifacts/TARGET/, logs in BUILD_DIR/fuzz/TARGET.log.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
seconds="$2"
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/tests/fuzz/fuzz_*; do
    [ -x "$f" ] && [ -f "$f" ] && targets+=("$(basename "$f")")
  done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/tests/fuzz" >&2; exit 1; }

# Largest input per target: templates and replies need room, the rest are small records; the
# fast translator target reads a small image and stays quick with short inputs.
max_len() {
  case "$1" in
    fuzz_templatereader|fuzz_nativeapi|fuzz_templatereplies) echo 16384 ;;
    fuzz_virtualchannel) echo 8192 ;;
    fuzz_translators_fast) echo 512 ;;
    *) echo 4096 ;;
  esac
}

work="$build/fuzz"
pids=()
for t in "${targets[@]}"; do
  corpus="$work/corpus/$t"
  artifacts="$work/artifacts/$t"
  mkdir -p "$corpus" "$artifacts"
  [ -d "$here/corpus/$t" ] && cp -n "$here/corpus/$t"/* "$corpus"/ 2>/dev/null
  # Leaks of Qt's JSON parser are suppressed by its function name, which only a slow unwind
  # through Qt (built without frame pointers) reaches.
  asan="$ASAN_OPTIONS"
  case "$t" in fuzz_formulas) asan="$asan:fast_unwind_on_malloc=0" ;; esac
  ASAN_OPTIONS="$asan" QT_QPA_PLATFORM=offscreen "$build/tests/fuzz/$t" "$corpus" \
    -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=30 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" >"$work/$t.log" 2>&1 &
  pids+=($!)
done

status=0
passed=0
failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then result=ok; passed=$((passed + 1)); else result=FAILED; status=1; failed=$((failed + 1)); fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log" | tail -1)
  printf '%-24s %-7s %12s executions\n' "$t" "$result" "${runs:-?}"
  if [ "$result" = FAILED ]; then
    grep -m1 -B2 -A30 -E 'ERROR: |runtime error|deadly signal|SUMMARY' "$work/$t.log" >&2
  fi
done
echo "fuzz: $passed passed, $failed failed"
exit $status
