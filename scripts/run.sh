#!/usr/bin/env bash
# Starts the simulated modem in its device folder, as a USB modem in storage mode, and a program
# against it: PROGRAM (Quorvail, Brennic or Zelmora; default Quorvail). The program's own files go
# under run/ as well. SCENARIO: the modem's starting state; the default one is a SIM and network
# that the bundle's operator tables name and give profiles, so Connect works at once.
set -euo pipefail
build=${1:-build}
program=${PROGRAM:-Quorvail}
here=$(cd "$(dirname "$0")/.." && pwd)
rundir="$here/run"
devices="$rundir/device"
mkdir -p "$rundir"
export CM_DOCUMENTS_DIR=${CM_DOCUMENTS_DIR:-$rundir/documents}
export CM_LOGS_DIR=${CM_LOGS_DIR:-$rundir/logs}
ready="$devices/sys/bus/usb/devices"
scenario=${SCENARIO:-$here/tools/modemsim/scenarios/default.json}
rm -rf "$devices"

"$build/bin/modemsim" --device-dir "$devices" --storage-mode \
  --scenario "$scenario" &
sim=$!
trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null || true' EXIT

for _ in $(seq 1 100); do
  [ -n "$(ls -A "$ready" 2>/dev/null)" ] && break
  sleep 0.05
done
[ -n "$(ls -A "$ready" 2>/dev/null)" ] || { echo "modemsim did not start" >&2; exit 1; }

"$build/bin/$program" --device-dir "$devices" "${@:2}"
