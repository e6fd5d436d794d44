#!/bin/sh
# Runs a test program with a private session bus and an unlocked keyring of its own, in a
# temporary HOME: no user's bus or keyring is touched, and everything ends with the program.
# Usage: with_keyring.sh PROGRAM [ARGS...]
set -eu
work=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-keyring-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY
# The keyring daemon leaves with the bus when dbus-run-session ends.
dbus-run-session -- sh -c '
  printf %s test | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1
  exec "$@"' sh "$@"
