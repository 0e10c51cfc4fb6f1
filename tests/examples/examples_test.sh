#!/usr/bin/env bash
# The tutorial's programs (examples/, docs/library.md) run scripted on the
# simulated PC with their key files: every key taken, no wait beyond the
# script, and the screens their code promises, the end of the run (the
# heap monitor's report and its wait for a key) included. The tutorial
# shows the programs as they are in examples/. Ends with "N passed, M failed".
#
#   tests/examples/examples_test.sh build
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
XK_DOS_LIB=1 source "$root/tests/dos/run_tests.sh"
build=$(cd "${1:-$root/build}" && pwd)
XK_RUN_DIR=$(mktemp -d /tmp/xk-examples.XXXXXX)
trap 'rm -rf "$XK_RUN_DIR"' EXIT

# The report of speireset: two figures of free memory, the lowest first.
report_lines() {
  local dump=$1 what=$2 lo hi
  lo=$(dump_text "$dump" 1 1 80 2>/dev/null | sed -n 's/^kleinster Wert fuer freien Speicher waehrend der gesamten Laufzeit: \([0-9][0-9]*\).*/\1/p')
  hi=$(dump_text "$dump" 3 1 80 2>/dev/null | sed -n 's/^groesster Wert fuer freien Speicher waehrend der gesamten Laufzeit: \([0-9][0-9]*\).*/\1/p')
  if [ -n "$lo" ] && [ -n "$hi" ] && [ "$lo" -le "$hi" ] && [ "$hi" -le 655360 ]; then
    ok "$what: speireset reports the lowest ($lo) and the highest ($hi) free memory of the run"
  else
    not_ok "$what: no report of the free memory on rows 1 and 3:"
    scr_to_text "$dump" | sed -n '2,27p' | sed 's/^/    /'
  fi
}

# run_example <program>: the run with its key file; its recording in
# $XK_RUN_DIR/<program>.
run_example() {
  local prog=$1 out="$XK_RUN_DIR/$1"
  if timeout 60 "$build/$prog" --keys=@"$root/examples/$prog.key" --record="$out" >"$out.log" 2>&1; then
    ok "$prog: ran to its end with examples/$prog.key"
  else
    not_ok "$prog: failed"
    sed 's/^/    /' "$out.log" | tail -20
  fi
  check_recinfo "$out/RECINFO.TXT" "$prog"
}

# Screens and their texts: program, screen, row, column, text.
EXPECT=(
  "hellobox|0|12|23|Weiter mit einer beliebigen Taste"
  "hellobox|1|9|37|Hallo"
  "hellobox|1|10|38|DOS"
  "hellobox|1|25|1|13 "
  "menus|0|2|18|Name"
  "menus|0|2|38|Anzahl"
  "menus|0|2|60|Ende"
  "menus|5|10|10|Otto"
  "menus|7|3|34|Wie viele?"
  "menus|9|11|31|\"eing_dez\" meldet:"
  "menus|12|12|10|7 "
  "menus|13|10|10|Otto"
)

for prog in hellobox menus; do run_example "$prog"; done

for e in "${EXPECT[@]}"; do
  IFS='|' read -r prog n row col text <<<"$e"
  dump=$(printf '%s/%s/SCR%03d.DMP' "$XK_RUN_DIR" "$prog" "$n")
  have=$(dump_text "$dump" "$row" "$col" "${#text}" 2>/dev/null)
  if [ "$have" = "$text" ]; then
    ok "$prog: screen $n shows \"$text\" at row $row, column $col"
  else
    not_ok "$prog: screen $n shows \"$have\" at row $row, column $col, not \"$text\""
    scr_to_text "$dump" 2>/dev/null | sed -n '2,27p' | sed 's/^/    /'
  fi
done

# The end of each run: the note's key code (13, Enter) and the menus' results
# stay under speireset's report, which waits for the script's last key.
report_lines "$XK_RUN_DIR/hellobox/SCR001.DMP" "hellobox"
report_lines "$XK_RUN_DIR/menus/SCR013.DMP" "menus"
for prog in hellobox menus; do
  n=$(find "$XK_RUN_DIR/$prog" -name 'SCR*.DMP' | wc -l)
  last=$(printf '%s/%s/SCR%03d.DMP' "$XK_RUN_DIR" "$prog" $((n - 1)))
  before=$(printf '%s/%s/SCR%03d.DMP' "$XK_RUN_DIR" "$prog" $((n - 2)))
  cmp -s "$last" "$before" && ok "$prog: the screen it ends on is the report's" ||
    not_ok "$prog: the screen at its end is not the report's"
done

# The tutorial's code is the examples' code, character for character.
for prog in hellobox menus; do
  n=$([ "$prog" = hellobox ] && echo 1 || echo 2)
  awk -v want="$n" '/^```cpp$/ { k++; on = (k == want); next } /^```$/ { on = 0 } on' \
    "$root/docs/library.md" >"$XK_RUN_DIR/$prog.doc.cpp"
  if cmp -s "$XK_RUN_DIR/$prog.doc.cpp" "$root/examples/$prog.cpp"; then
    ok "$prog: docs/library.md shows examples/$prog.cpp as it is"
  else
    not_ok "$prog: docs/library.md and examples/$prog.cpp differ"
    diff "$XK_RUN_DIR/$prog.doc.cpp" "$root/examples/$prog.cpp" | sed 's/^/    /'
  fi
done

echo "$PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
