#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (AddressSanitizer, UndefinedBehavior-
# Sanitizer and LeakSanitizer on) in their own build directory and runs them all at once for
# a bounded time each: FUZZ_SECONDS (default 60). Arguments name targets (default: all).
# Exits non-zero when a target finds a fault; the input is kept under build-fuzz/fuzz/artifacts.
source "$(dirname "$0")/common.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
check_tools clang++
BUILD_DIR="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DORVANTA_FUZZ=ON \
    -DORVANTA_BUILD_TESTS=OFF -DORVANTA_BUILD_BENCH=OFF
fi
cmake --build "$BUILD_DIR" -j "$JOBS" --target fuzzers
# Fast unwinding here: the fuzzers allocate all the time, and the suppressed third-party
# leaks are matched on their allocating library alone.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$ROOT/tests/sanitizer/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
exec "$ROOT/tests/fuzz/run.sh" "$BUILD_DIR" "${FUZZ_SECONDS:-60}" "$@"
