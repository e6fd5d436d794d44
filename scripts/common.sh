# Shared by run.sh and test.sh: install what is missing, then configure and build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
JOBS="${JOBS:-$(nproc)}"

# Packages needed to build the library and its benchmark, and to run it: Qt's own translations
# (qttranslations5-l10n) give the Russian words of Qt's buttons and messages in its windows.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config
  qtbase5-dev qttools5-dev qttools5-dev-tools qt5-image-formats-plugins
  libzint-dev libcups2-dev libbenchmark-dev zlib1g-dev
  qtkeychain-qt5-dev qttranslations5-l10n)
# What the scripts of bench/ run besides the build: GNU time for wall time and peak memory.
BENCH_PACKAGES=(time)
# Extra packages the tests need: fonts, and the independent decoders and viewers.
TEST_PACKAGES=(fonts-dejavu-core fonts-liberation2
  zint zbar-tools zxing-cpp-tools python3-zxing-cpp python3-pil dmtx-utils
  netpbm graphicsmagick ffmpeg
  cups cups-client
  dbus gnome-keyring libsecret-tools  # a private session bus and keyring for the credential store
  clang libclang-rt-14-dev)  # the fuzz targets: clang's libFuzzer and sanitizer run-times

# Runs a command up to three times, a short pause between the tries.
retry() {
  local try
  for try in 1 2 3; do
    "$@" && return 0
    [ "$try" -lt 3 ] && { echo "retrying in 10 s: $*" >&2; sleep 10; }
  done
  return 1
}

missing_packages() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      printf '%s\n' "$p"
    fi
  done
}

ensure_packages() {
  local missing
  missing=$(missing_packages "$@")
  [ -z "$missing" ] && return 0
  echo "Installing: $(echo $missing | tr '\n' ' ')"
  if [ "$(id -u)" -ne 0 ]; then
    echo "These packages are missing and installing them needs root: $missing" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  # A fresh machine has empty package lists: install may "succeed" doing nothing without this.
  # A mirror that fails once must not fail the whole run: each step is tried three times.
  retry apt-get update -qq
  # shellcheck disable=SC2086
  retry apt-get install -y -qq --no-install-recommends $missing </dev/null
  missing=$(missing_packages "$@")
  if [ -n "$missing" ]; then
    echo "Could not install: $missing" >&2
    exit 1
  fi
}

check_tools() {
  local t
  for t in "$@"; do
    command -v "$t" >/dev/null 2>&1 || { echo "Required tool not found after install: $t" >&2; exit 1; }
  done
}

build_project() {
  check_tools cmake ninja g++ lrelease
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja "$@"
  fi
  cmake --build "$BUILD_DIR" -j "$JOBS"
}

# The ZPL renderer the translator tests compare with, installed from the committed lock file;
# skipped when node_modules already matches it.
ensure_zpl_renderer() {
  local dir="$ROOT/tests/zpl"
  if [ -f "$dir/node_modules/.package-lock.json" ] &&
     [ ! "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
    return 0
  fi
  command -v node >/dev/null 2>&1 || ensure_packages nodejs
  command -v npm >/dev/null 2>&1 || ensure_packages npm
  (cd "$dir" && retry npm ci --no-audit --no-fund --loglevel=error)
}

# Sanitizer run-time settings of the sanitizer and fuzz builds: stop at the first report, and
# unwind slowly on allocation so that the suppressions (third-party leaks only) can match
# stacks through libraries built without frame pointers.
export_sanitizer_options() {
  export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:halt_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
  export LSAN_OPTIONS="suppressions=$ROOT/tests/sanitizer/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
}
