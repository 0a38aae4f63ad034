#!/bin/sh
# Runs a test program against Debian's ModemManager, taken from its package into <folder> (never
# installed as a service). Exit 77 (skipped) where the machine lacks what the test needs.
# Arguments: <folder> <test program> [its arguments]. The program writes the daemon's PID to
# $CM_MODEMMANAGER_PIDFILE; whatever happens, no daemon outlives this script.
set -u
dir=$1
shift

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: needs root (a private mount namespace for the daemon)"
  exit 77
fi
for tool in unshare setpriv dbus-daemon dpkg; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is missing"
    exit 77
  fi
done
if ! unshare -m true 2>/dev/null; then
  echo "SKIPPED: unshare cannot make a mount namespace here"
  exit 77
fi

root="$dir/root"
if [ ! -x "$root/usr/sbin/ModemManager" ]; then
  rm -rf "$dir"
  mkdir -p "$dir"
  if ! (cd "$dir" && apt-get download -q -o APT::Sandbox::User=root modemmanager >download.log 2>&1); then
    cat "$dir/download.log"
    echo "SKIPPED: the modemmanager package could not be downloaded"
    exit 77
  fi
  dpkg -x "$dir"/modemmanager_*.deb "$root" || exit 1
fi
missing=$(ldd "$root/usr/sbin/ModemManager" "$root/usr/bin/mmcli" | grep 'not found' | sort -u)
if [ -n "$missing" ]; then
  echo "$missing"
  echo "SKIPPED: ModemManager's libraries are missing (scripts/install-deps.sh installs them)"
  exit 77
fi

pidfile=$(mktemp)
stop_daemon() {
  pid=$(cat "$pidfile" 2>/dev/null)
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    echo "stopping ModemManager $pid left behind"
    kill -TERM "$pid" 2>/dev/null
    sleep 1
    kill -KILL "$pid" 2>/dev/null
  fi
  rm -f "$pidfile"
}
trap stop_daemon EXIT
trap 'exit 1' INT TERM

CM_MODEMMANAGER_ROOT=$root CM_MODEMMANAGER_PIDFILE=$pidfile "$@"
