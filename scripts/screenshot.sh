#!/usr/bin/env bash
# Shows the main window of PROGRAM (Quorvail by default) on modemsim (as `make run` does) on a
# virtual X screen and saves the screen to <build>/artefacts/<shot>.png once the program's output
# has the ready line.
#   screenshot.sh [build] [shot] [scenario] [ready line] [seconds to settle]
# Defaults: main-window, modemsim's default scenario, "modules initialised", 1 second.
# CM_SCREENSHOT_PAGE (passed on to the program) picks a page: "connected", "profiles",
# "statistics" or "statistics-period"; Zelmora's are listed in editions/c/ZelmoraScreenshotHook.h.
# READY_SECONDS: how long to wait for the ready line (30).
# PROGRAM: the program to show (Quorvail). MODEMSIM_STORAGE_MODE=0 starts the modem in modem mode.
# CHECK_FIXED_SIZE=1 also fails unless every window the program shows is fixed-size.
# Exit 77 (skipped) when Xvfb or ImageMagick's `import` is not installed.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
shot=${2:-main-window}
scenario=${3:-$here/tools/modemsim/scenarios/default.json}
ready_line=${4:-modules initialised}
settle=${5:-1}
program=${PROGRAM:-Quorvail}
storage_mode=()
[ "${MODEMSIM_STORAGE_MODE:-1}" = 0 ] || storage_mode=(--storage-mode)

tools=(Xvfb import)
[ "${CHECK_FIXED_SIZE:-0}" = 1 ] && tools+=(xwininfo xprop)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "screenshot: $tool is not installed, skipped" >&2; exit 77; }
done

rundir="$build/screenshot-run/$shot"
devices="$rundir/device"
log="$rundir/$program.log"
out="$build/artefacts/$shot.png"
rm -rf "$rundir"
mkdir -p "$rundir" "$build/artefacts"
rm -f "$out"
# SEED_DIR: a folder copied into the run folder first (the program's documents, settings).
if [ -n "${SEED_DIR:-}" ]; then cp -R "$SEED_DIR"/. "$rundir"/; fi

pids=()
stop_all() {
  # Last started first: the program lets go of the modem before modemsim and the screen go.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
}
trap stop_all EXIT

# Xvfb picks a free display itself and writes its number once it accepts clients.
exec 3>"$rundir/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$rundir/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 1 100); do
  [ -s "$rundir/display" ] && break
  sleep 0.1
done
[ -s "$rundir/display" ] || { echo "screenshot: Xvfb did not start" >&2; cat "$rundir/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$rundir/display")"

"$build/bin/modemsim" --device-dir "$devices" "${storage_mode[@]}" \
  --scenario "$scenario" >"$rundir/modemsim.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  [ -n "$(ls -A "$devices/sys/bus/usb/devices" 2>/dev/null)" ] && break
  sleep 0.05
done
[ -n "$(ls -A "$devices/sys/bus/usb/devices" 2>/dev/null)" ] || { echo "screenshot: modemsim did not start" >&2; exit 1; }

# The program's files stay in the run folder, never in the user's.
export CM_DOCUMENTS_DIR="$rundir/documents" CM_LOGS_DIR="$rundir/logs" XDG_CONFIG_HOME="$rundir/config"
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1
"$build/bin/$program" --device-dir "$devices" >"$log" 2>&1 &
pids+=($!)

found=0
ready_seconds="${READY_SECONDS:-30}"
for _ in $(seq 1 $((ready_seconds * 10))); do
  if grep -qF "$ready_line" "$log"; then found=1; break; fi
  kill -0 "${pids[-1]}" 2>/dev/null || break
  sleep 0.1
done
if [ "$found" -ne 1 ]; then
  echo "screenshot: no \"$ready_line\" from $program within $ready_seconds s; its output:" >&2
  cat "$log" >&2
  exit 1
fi
# Let the window paint what the start-up put on it.
sleep "$settle"
import -window root "$out"
echo "screenshot: $out"

# CHECK_FIXED_SIZE=1: every window the program shows must be fixed-size (its minimum size equal to
# its maximum), so a window manager offers neither maximise nor a resize grip.
if [ "${CHECK_FIXED_SIZE:-0}" = 1 ]; then
  program_pid=${pids[-1]}
  checked=0
  for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
    xwininfo -id "$id" | grep -q 'Map State: IsViewable' || continue
    xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q "= $program_pid\$" || continue
    hints=$(xprop -id "$id" WM_NORMAL_HINTS)
    min=$(sed -n 's/.*minimum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
    max=$(sed -n 's/.*maximum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
    name=$(xprop -id "$id" WM_NAME | sed 's/^WM_NAME[^=]*= //')
    if [ -z "$min" ] || [ "$min" != "$max" ]; then
      echo "screenshot: window $name can be resized (minimum ${min:-none}, maximum ${max:-none})" >&2
      exit 1
    fi
    echo "screenshot: window $name is fixed at $min"
    checked=$((checked + 1))
  done
  [ "$checked" -gt 0 ] || { echo "screenshot: no window of $program found" >&2; exit 1; }
fi
