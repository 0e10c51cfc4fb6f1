#!/usr/bin/env bash
# ABBENCH (tests/dos/abbench.cpp) in DOSBox 0.74 at cycles=fixed 3000
# (about a 386SX) and cycles=fixed 20000, EMS off, both runs at once; prints
# each run's report and then every row at both speeds side by side. A
# measurement only: nothing passes or fails on speed.
#
#   tests/dos/bench.sh build/dos [n]     n calls a row (default 200)
#   XK_BENCH_TIMEOUT=s                   bound of each DOSBox run (1800 s)
#   XK_BENCH_CYCLES="3000 20000"         the cycle counts
set -uo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ] || [ ! -f "$1/ABBENCH.EXE" ]; then
  echo "usage: $0 <dos-build-dir with ABBENCH.EXE> [n]" >&2
  exit 2
fi
command -v dosbox >/dev/null || { echo "dosbox is not installed" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
XK_DOS_LIB=1 source "$here/run_tests.sh"
XK_DOS_BUILD=$(cd "$1" && pwd)
n=${2:-200}
XK_RUN_DIR=$(mktemp -d /tmp/xk-dosbench.XXXXXX)
XK_DOSBOX_TIMEOUT=${XK_BENCH_TIMEOUT:-1800}
cycles=${XK_BENCH_CYCLES:-3000 20000}

pids=()
for c in $cycles; do
  XK_DOSBOX_CYCLES="fixed $c" dos_run "abbench$c" false "ABBENCH $n > BENCH.TXT" &
  pids+=($!)
done
rc=0
for p in "${pids[@]}"; do wait "$p" || rc=$?; done
for c in $cycles; do
  echo "--- ABBENCH.EXE $n, DOSBox $(dosbox --version 2>/dev/null | sed -n 's/^DOSBox version \([^,]*\).*/\1/p'), cycles=fixed $c, EMS off ---"
  tr -d '\r' <"$XK_RUN_DIR/abbench$c/c/BENCH.TXT" 2>/dev/null | sed 's/^/  /'
done

# The rows side by side: "  name (28 columns) counts  = r x REP MOVSW[, u us]".
echo "--- ABBENCH, n = $n: x REP MOVSW of a page, and microseconds a call ---"
for c in $cycles; do
  tr -d '\r' <"$XK_RUN_DIR/abbench$c/c/BENCH.TXT" 2>/dev/null |
    awk -v c="$c" 'substr($0, 1, 2) == "  " && index($0, " x REP MOVSW") {
      name = substr($0, 3, 28); sub(/ +$/, "", name)
      nf = split(substr($0, 31), f, " ")
      us = "-"; for (i = 1; i < nf; i++) if (f[i + 1] == "us") us = f[i]
      printf "%s\t%s\t%s\t%s\n", c, name, f[3], us
    }'
done | awk -F '\t' -v cycles="$cycles" '
  { k = $2; if (!(k in seen)) { seen[k] = 1; order[++n] = k }; r[$1, k] = $3; u[$1, k] = $4 }
  END {
    m = split(cycles, c, " ")
    printf "  %-28s", "cycles=fixed"
    for (j = 1; j <= m; j++) printf " %20s", c[j]
    printf "\n"
    for (i = 1; i <= n; i++) {
      k = order[i]; printf "  %-28s", k
      for (j = 1; j <= m; j++) {
        x = ((c[j], k) in r) ? r[c[j], k] "x" : "?"
        if (u[c[j], k] != "-" && ((c[j], k) in u)) x = x ", " u[c[j], k] " us"
        printf " %20s", x
      }
      printf "\n"
    }
  }'
if [ -n "${XK_DOS_KEEP:-}" ]; then echo "runs kept in $XK_RUN_DIR"; else rm -rf "$XK_RUN_DIR"; fi
exit $rc
