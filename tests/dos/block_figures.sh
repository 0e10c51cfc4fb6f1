#!/usr/bin/env bash
# The block that the runner's machines give each program (the summary's
# "program block", with its MCB) is its EXE's own: host/block_figures.h
# against the DOS build's MZ headers. A figure follows the EXE's size, not
# what the program does, so this runs on its own (`make blockcheck`),
# apart from the emulators' behaviour checks; an old figure is renewed by
# `make block-figures`. A run with no keys: the summary comes also when
# the run ends at the program's first wait for a key.
# Ends with "block figures: N passed, M failed".
#   tests/dos/block_figures.sh build/dos build
set -uo pipefail
if [ $# -ne 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
  echo "usage: $0 <dos-build-dir> <hosted-build-dir>" >&2
  exit 2
fi
XK_DOS_LIB=1 source "$(dirname "$0")/run_tests.sh"
dos=$1 hosted=$2
for prog in xmskappe abmenu abdemo dosinfo hellobox menus; do
  exe="$dos/$(tr a-z A-Z <<<"$prog").EXE"
  if [ ! -f "$exe" ] || [ ! -x "$hosted/$prog" ]; then
    not_ok "$prog: $exe or $hosted/$prog not built"
    continue
  fi
  want=$((($(program_paragraphs "$exe") + 1) * 16))
  have=$("$hosted/$prog" --keys= --screens=none 2>&1 | sed -n 's/.* = program block \([0-9]*\) .*/\1/p')
  if [ "$have" = "$want" ]; then
    ok "$prog: the runner's block of the program is $(basename "$exe")'s ($want bytes with its MCB)"
  else
    not_ok "$prog: the runner gives the program a block of ${have:-?} bytes, $(basename "$exe") takes $want" \
      "(host/block_figures.h has an old figure: run make block-figures)"
  fi
done
echo "block figures: $PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
