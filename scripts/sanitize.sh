#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer in its own
# build directory and runs the whole test suite there. Exits non-zero on any failure or
# sanitizer report. Arguments are passed to ctest.
source "$(dirname "$0")/common.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
ensure_zpl_renderer
BUILD_DIR="${SANITIZE_BUILD_DIR:-$ROOT/build-asan}"
build_project -DORVANTA_SANITIZE=ON -DORVANTA_BUILD_BENCH=OFF
export_sanitizer_options
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS" "$@"
