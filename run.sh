#!/usr/bin/env bash
# Installs what is missing and builds the library.
source "$(dirname "$0")/scripts/common.sh"
ensure_packages "${BUILD_PACKAGES[@]}"
build_project
echo "Built: $BUILD_DIR/OrvantaLabelPrinterDriver/libOrvantaLabelPrinterDriver.so"
