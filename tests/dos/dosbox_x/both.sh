#!/usr/bin/env bash
# The DOSBox 0.74 harness (tests/dos/run_tests.sh) and the DOSBox-X harness
# (tests/dos/dosbox_x/run_tests.sh) at once, each on half of the
# processors (at least 2 runs at a time); their reports are printed one
# after the other when both have ended. Fails when either fails.
#
#   tests/dos/dosbox_x/both.sh build/dos build
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ $# -ne 2 ]; then
  echo "usage: $0 <dos-build-dir> <hosted-build-dir>" >&2
  exit 2
fi
half=$((($(nproc 2>/dev/null || echo 2) + 1) / 2))
[ $half -lt 2 ] && half=2
[ $half -gt 8 ] && half=8
jobs=${XK_DOS_JOBS:-$half}
logs=$(mktemp -d /tmp/xk-dostest-logs.XXXXXX)
# harness <log> <script>: runs it, then leaves "<exit> <seconds>" in <log>.rc.
harness() {
  local log=$1 t0
  shift
  t0=$(date +%s)
  XK_DOS_JOBS=$jobs "$@" >"$log" 2>&1
  echo "$? $(($(date +%s) - t0))" >"$log.rc"
}
harness "$logs/dosbox.log" "$here/../run_tests.sh" "$@" &
harness "$logs/dosbox_x.log" "$here/run_tests.sh" "$@" &
wait
read -r rc1 s1 <"$logs/dosbox.log.rc"
read -r rc2 s2 <"$logs/dosbox_x.log.rc"
echo "=== DOSBox 0.74 (tests/dos/run_tests.sh) ==="
cat "$logs/dosbox.log"
echo "=== DOSBox-X (tests/dos/dosbox_x/run_tests.sh) ==="
cat "$logs/dosbox_x.log"
echo "DOSBox 0.74: exit $rc1 after $s1 s; DOSBox-X: exit $rc2 after $s2 s"
rm -rf "$logs"
[ "$rc1" -eq 0 ] && [ "$rc2" -eq 0 ]
