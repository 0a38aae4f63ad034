#!/bin/sh
# Runs a command against a real gnome-keyring Secret Service in a private D-Bus session, with a
# temporary HOME so the user's own keyrings are never touched.
#   usage: with-keyring.sh <program> [arguments...]
set -eu

home=$(mktemp -d "${TMPDIR:-/tmp}/cm-keyring.XXXXXX")
trap 'rm -rf "$home"' EXIT INT TERM
mkdir -m 700 "$home/run"
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/share" XDG_CONFIG_HOME="$home/config"
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL

dbus-run-session -- sh -c '
  printf "keyring-test-password" | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null
  exec "$@"
' sh "$@"
