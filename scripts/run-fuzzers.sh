#!/usr/bin/env bash
# Runs every libFuzzer target of a CM_FUZZ build for a few seconds each, starting from its seed
# corpus. The sanitizers stop at their first report; an input that crashed is kept under
# <build>/fuzz-artifacts/ to be read, and the run fails.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-30}
here=$(cd "$(dirname "$0")/.." && pwd)
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
status=0
for fuzzer in "$build"/bin/fuzz_*; do
  name=$(basename "$fuzzer"); name=${name#fuzz_}
  work=$(mktemp -d)
  seeds="$here/tests/fuzz/corpus/$name"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/ 2>/dev/null || true
  echo "== $name (${seconds}s)"
  # -timeout: an input that hangs fails the run (and is kept) instead of eating the budget.
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=0 -artifact_prefix="$artifacts/$name-" \
      "$work" >"$work.log" 2>&1; then
    tail -n 40 "$work.log"; status=1
  fi
  rm -rf "$work" "$work.log"
done
exit $status
