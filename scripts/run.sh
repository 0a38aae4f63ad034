#!/usr/bin/env bash
# Starts the simulated modem on a pseudo-terminal and the Quorvail program against it.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
rundir="$here/run"
mkdir -p "$rundir"
link="$rundir/modem"
rm -f "$link"

"$build/bin/modemsim" --link "$link" --scenario "$here/tools/modemsim/scenarios/default.json" &
sim=$!
trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null || true' EXIT

for _ in $(seq 1 100); do
  [ -e "$link" ] && break
  sleep 0.05
done
[ -e "$link" ] || { echo "modemsim did not start" >&2; exit 1; }

"$build/bin/Quorvail" --port "$link" "${@:2}"
