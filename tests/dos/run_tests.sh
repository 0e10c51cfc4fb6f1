#!/usr/bin/env bash
# DOSBox harness: runs the DOS programs of <dos-build-dir> in DOSBox under a
# fixed configuration, each in a batch with pre-typed keys (KEYS.EXE), and
# captures the displayed text page afterwards (SCRDUMP.EXE, converted here
# into characters and attributes in hex). ABDEMO and XMSKAPPE run under the
# screen recorder and their screens are compared cell for cell with the
# same programs on the simulated PC. Every DOSBox run is bounded in time.
# Ends with "N passed, M failed" for its own checks.
#
#   tests/dos/run_tests.sh build/dos [build]    all runs; the hosted build
#                                               (default: the parent of the
#                                               DOS one) gives build/abdemo
#                                               and the runner build/xmskappe
#   XK_DOS_KEEP=1 tests/dos/run_tests.sh ...    keep the work directory
#   XK_DOS_JOBS=n                               DOSBox runs of XMSKAPPE at
#                                               once (default: processors, <= 8)
#   XK_DOS_SCENARIOS=REGEX                      only the XMSKAPPE scenarios
#                                               whose names match
#
# Library use from other scripts: source it with XK_DOS_LIB=1, then
#   dos_run <name> <ems true|false> <batch lines...>
# runs the lines (after "@ECHO OFF") in a fresh C: drive holding the EXEs
# (and the files named in $XK_DOS_FILES, and the tree of the directory
# $XK_DOS_TREE with its folders);
# the drive stays in $XK_RUN_DIR/<name>/c, the screen text in
# $XK_RUN_DIR/<name>/screen.txt (when the batch ran SCRDUMP SCREEN.DMP).
set -uo pipefail

XK_DOSBOX_TIMEOUT=${XK_DOSBOX_TIMEOUT:-120}
PASSED=0
FAILED=0

ok() {
  PASSED=$((PASSED + 1))
  echo "ok - $*"
}
not_ok() {
  FAILED=$((FAILED + 1))
  echo "not ok - $*"
}

# dosbox_conf <drive-dir> <ems> <autoexec lines...>
dosbox_conf() {
  local drive=$1 ems=$2
  shift 2
  cat <<EOF
[sdl]
fullscreen=false
output=surface
autolock=false
usescancodes=false
[dosbox]
machine=svga_s3
memsize=63
captures=capture
[render]
frameskip=0
aspect=false
[cpu]
core=auto
cputype=auto
cycles=${XK_DOSBOX_CYCLES:-max}
[mixer]
nosound=true
[midi]
mpu401=none
mididevice=none
[sblaster]
sbtype=none
[gus]
gus=false
[speaker]
pcspeaker=false
tandy=off
disney=false
[joystick]
joysticktype=none
[serial]
serial1=disabled
serial2=disabled
serial3=disabled
serial4=disabled
[dos]
xms=${XK_DOSBOX_XMS:-true}
ems=$ems
umb=${XK_DOSBOX_XMS:-true}
keyboardlayout=none
[ipx]
ipx=false
[autoexec]
mount c "$drive"
c:
EOF
  local line
  for line in "$@"; do printf '%s\n' "$line"; done
}

# scr_to_text <dump> : the raw page dump as readable text.
scr_to_text() {
  od -An -v -tu1 "$1" | awk '
    { for (i = 1; i <= NF; i++) b[n++] = $i }
    END {
      if (n < 8 || b[0] != 83 || b[1] != 67) { print "bad screen dump"; exit 1 }
      cols = b[2]; rows = b[3]
      printf "mode %02X, %d columns, %d rows, page %d, cursor column %d row %d (0-based)\n", b[5], cols, rows, b[4], b[6], b[7]
      print "characters:"
      for (y = 0; y < rows; y++) {
        line = ""
        for (x = 0; x < cols; x++) {
          c = b[8 + 2 * (y * cols + x)]
          line = line ((c >= 32 && c < 127) ? sprintf("%c", c) : (c == 0 ? " " : "."))
        }
        printf "%02d|%s|\n", y + 1, line
      }
      print "attributes:"
      for (y = 0; y < rows; y++) {
        line = ""
        for (x = 0; x < cols; x++) line = line sprintf("%02X", b[9 + 2 * (y * cols + x)])
        printf "%02d %s\n", y + 1, line
      }
    }'
}

# dos_run <name> <ems> <batch lines...>: 0 when DOSBox ended in time.
# $XK_DOSBOX_CYCLES sets the CPU speed (default max), $XK_DOSBOX_XMS=false
# leaves DOSBox without its XMS driver (and so without UMBs).
dos_run() {
  local name=$1 ems=$2
  shift 2
  local dir="$XK_RUN_DIR/$name"
  rm -rf "$dir"
  mkdir -p "$dir/c"
  cp "$XK_DOS_BUILD"/*.EXE "$dir/c/"
  local f
  for f in ${XK_DOS_FILES:-}; do cp "$f" "$dir/c/"; done
  if [ -n "${XK_DOS_TREE:-}" ]; then cp -r "$XK_DOS_TREE"/. "$dir/c/"; fi
  {
    printf '@ECHO OFF\r\n'
    local line
    for line in "$@"; do printf '%s\r\n' "$line"; done
  } >"$dir/c/RUN.BAT"
  dosbox_conf "$dir/c" "$ems" "CALL RUN.BAT" "exit" >"$dir/dosbox.conf"
  (cd "$dir" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout "$XK_DOSBOX_TIMEOUT" dosbox -conf dosbox.conf -exit >dosbox.log 2>&1)
  local rc=$?
  if [ -f "$dir/c/SCREEN.DMP" ]; then scr_to_text "$dir/c/SCREEN.DMP" >"$dir/screen.txt"; fi
  if [ $rc -eq 124 ]; then
    echo "DOSBox run '$name' exceeded ${XK_DOSBOX_TIMEOUT}s" >&2
  fi
  return $rc
}

# Lines written by the batch that record the exit code of the last program.
exit_code_lines() {
  local file=$1
  echo "IF ERRORLEVEL 1 ECHO EXIT NONZERO>$file"
  echo "IF NOT ERRORLEVEL 1 ECHO EXIT 0>$file"
}

# (grep reads all its input in these pipes: with -q it would stop at the
# first match, and the writer's SIGPIPE would fail the pipe under pipefail.)
file_has() { tr -d '\r' <"$1" 2>/dev/null | grep -xF -- "$2" >/dev/null; }

# ---- the runs ---------------------------------------------------------------

# HELLO: the run time and services without the library; expects exit 42,
# the arguments, the stuffed keys and its own screen cell.
test_hello() {
  local ems=$1 d="$XK_RUN_DIR/hello_ems_$1/c"
  dos_run "hello_ems_$1" "$ems" \
    "KEYS 1E61 011B" \
    "HELLO ab  /max=512 > OUT.TXT" \
    "IF ERRORLEVEL 42 IF NOT ERRORLEVEL 43 ECHO EXIT 42>EXIT.TXT" \
    "SCRDUMP SCREEN.DMP"
  local rc=$?
  [ $rc -eq 0 ] && ok "hello ems=$ems: DOSBox ended in time" || not_ok "hello ems=$ems: DOSBox rc=$rc"
  file_has "$d/EXIT.TXT" "EXIT 42" && ok "hello ems=$ems: exit code 42" || not_ok "hello ems=$ems: exit code"
  tr -d '\r' <"$d/OUT.TXT" 2>/dev/null | grep -Ex '[1-9][0-9]* passed, 0 failed' >/dev/null && ok "hello ems=$ems: own checks" ||
    { not_ok "hello ems=$ems: own checks"; tr -d '\r' <"$d/OUT.TXT" 2>/dev/null | sed 's/^/    /'; }
  file_has "$d/OUT.TXT" "arg 1=[ab]" && file_has "$d/OUT.TXT" "arg 2=[/max=512]" &&
    tr -d '\r' <"$d/OUT.TXT" | grep '^HELLO argc=3 argv0=C:\\HELLO.EXE$' >/dev/null &&
    ok "hello ems=$ems: argc/argv from the PSP and the environment" || not_ok "hello ems=$ems: argv"
  file_has "$d/OUT.TXT" "typed 1E61 11B" && ok "hello ems=$ems: keys typed by KEYS.EXE" ||
    not_ok "hello ems=$ems: typed keys"
  local scr="$XK_RUN_DIR/hello_ems_$1/screen.txt"
  if [ -f "$scr" ] && grep -q '^01|H' "$scr" && sed -n '/^attributes:/,$p' "$scr" | grep '^01 4F' >/dev/null; then
    ok "hello ems=$ems: screen dump shows HELLO's red H in the top-left cell"
  else
    not_ok "hello ems=$ems: screen dump"
  fi
}

# SELFTEST: must end with "N passed, 0 failed" (N > 0) and exit code 0.
test_selftest() {
  local ems=$1 d="$XK_RUN_DIR/selftest_ems_$1/c"
  dos_run "selftest_ems_$1" "$ems" \
    "SELFTEST > RESULT.TXT" \
    "$(exit_code_lines EXIT.TXT | head -1)" \
    "$(exit_code_lines EXIT.TXT | tail -1)" \
    "SCRDUMP SCREEN.DMP"
  local rc=$?
  echo "--- SELFTEST.EXE, ems=$ems ---"
  tr -d '\r' <"$d/RESULT.TXT" 2>/dev/null
  echo "--- end ---"
  [ $rc -eq 0 ] && ok "selftest ems=$ems: DOSBox ended in time" || not_ok "selftest ems=$ems: DOSBox rc=$rc"
  local last
  last=$(tr -d '\r' <"$d/RESULT.TXT" 2>/dev/null | sed '/^$/d' | tail -1)
  if [[ "$last" =~ ^([0-9]+)\ passed,\ 0\ failed$ ]] && [ "${BASH_REMATCH[1]}" -gt 0 ]; then
    ok "selftest ems=$ems: $last"
  else
    not_ok "selftest ems=$ems: last line '$last'"
  fi
  file_has "$d/EXIT.TXT" "EXIT 0" && ok "selftest ems=$ems: exit code 0" || not_ok "selftest ems=$ems: exit code not 0"
}

# ABDEMO in DOSBox under the screen recorder (REC.EXE hooks INT 16h and
# records the displayed page at every wait for a key; RECDUMP.EXE writes
# the screens and the end screen), against the same program on the
# simulated PC with DOSBox's figures (build/abdemo records the same way):
# every screen cell for cell, characters, attributes and the header.
XK_SRC=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
XK_DEMO_KEYS="$XK_SRC/tests/dos/abdemo.key"
# ABMENU, the interactive program, walked through every item the same way:
# the inputs, switches and screen formats, then the diagnostic view (two
# runs: the recorder holds at most 512 KB of screens).
XK_MENU_KEYS="$XK_SRC/tests/dos/abmenu.key"
XK_MENU_DIAG_KEYS="$XK_SRC/tests/dos/abmenu2.key"
# ABMENU walked as an adversary: 28 and 50 rows, where DOSBox has a single
# video page, the view and the number boxes there, blink mode switched.
XK_MENU_ROWS_KEYS="$XK_SRC/tests/dos/abmenu5.key"
# The tutorial's programs (examples/), with the heap monitor's report of
# free memory at their end, as a programmer's program has it.
XK_EXAMPLE_KEYS="$XK_SRC/examples/hellobox.key $XK_SRC/examples/menus.key"

info_value() { tr -d '\r' <"$1" 2>/dev/null | awk -v k="$2" '$1 == k { print $2 }'; }

# check_recinfo <RECINFO.TXT> <label>: every screen kept, every script key
# taken, no wait beyond the script.
check_recinfo() {
  local f=$1 what=$2
  local lost keys script extra
  lost=$(info_value "$f" lost)
  keys=$(info_value "$f" keys)
  script=$(info_value "$f" script)
  extra=$(info_value "$f" extra)
  if [ "$lost" = 0 ] && [ -n "$keys" ] && [ "$keys" = "$script" ] && [ "$extra" = 0 ]; then
    ok "$what: $(info_value "$f" screens) screens recorded, $keys of $script keys taken, none lost, no extra wait"
  else
    not_ok "$what: recorder counts: lost=$lost keys=$keys script=$script extra=$extra"
  fi
}

# cell_diff <dump> <dump>: the cells (and header bytes) that differ, at most 60.
cell_diff() {
  paste -d' ' <(od -An -v -tx1 -w1 "$1") <(od -An -v -tx1 -w1 "$2") | awk '
    NR == 3 { cols = strtonum_hex($1) }
    function strtonum_hex(h,   i, v) {
      v = 0
      for (i = 1; i <= length(h); i++) v = v * 16 + index("0123456789abcdef", substr(h, i, 1)) - 1
      return v
    }
    { a[NR] = $1; b[NR] = $2 }
    END {
      shown = 0
      for (i = 1; i <= 8; i++) if (a[i] != b[i]) printf "header byte %d: %s / %s\n", i - 1, a[i], b[i]
      for (i = 9; i + 1 <= NR && shown < 60; i += 2) {
        if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
          c = (i - 9) / 2
          printf "row %d col %d: %s %s / %s %s\n", int(c / cols) + 1, c % cols + 1, a[i], a[i + 1], b[i], b[i + 1]
          shown++
        }
      }
    }'
}

# show_screen <label> <dump>: the screen as text, or that there is none.
show_screen() {
  echo "$1:"
  if [ -f "$2" ]; then scr_to_text "$2" | sed 's/^/  /'; else echo "  (not recorded)"; fi
}

# compare_screens <dosbox-dir> <sim-dir> <label>: screen i of one side
# against screen i of the other; each that differs (or exists on one side
# only) is printed from both sides, the first $XK_COMPARE_SHOW of them
# (default: all). $XK_EMU_NAME names the emulator's side (default DOSBox).
compare_screens() {
  local dos=$1 sim=$2 what=$3
  local nd ns n
  nd=$(find "$dos" -maxdepth 1 -iname 'SCR[0-9][0-9][0-9].DMP' 2>/dev/null | wc -l)
  ns=$(find "$sim" -maxdepth 1 -iname 'SCR[0-9][0-9][0-9].DMP' 2>/dev/null | wc -l)
  if [ "$nd" -eq 0 ] && [ "$ns" -eq 0 ]; then
    not_ok "$what: no screens recorded on either side"
    return
  fi
  n=$((nd > ns ? nd : ns))
  local i=0 bad=0 name
  while [ $i -lt "$n" ]; do
    name=$(printf 'SCR%03d.DMP' $i)
    if [ -f "$dos/$name" ] && [ -f "$sim/$name" ] && cmp -s "$dos/$name" "$sim/$name"; then
      i=$((i + 1))
      continue
    fi
    bad=$((bad + 1))
    if [ -n "${XK_COMPARE_SHOW:-}" ] && [ $bad -gt "$XK_COMPARE_SHOW" ]; then
      [ $bad = $((XK_COMPARE_SHOW + 1)) ] && echo "--- $what: further screens differ (not shown)"
      i=$((i + 1))
      continue
    fi
    echo "--- $what: screen $i ($name) differs"
    show_screen "${XK_EMU_NAME:-DOSBox}" "$dos/$name"
    show_screen "simulated PC" "$sim/$name"
    if [ -f "$dos/$name" ] && [ -f "$sim/$name" ]; then
      echo "differing lines (< ${XK_EMU_NAME:-DOSBox}, > simulated PC):"
      diff <(scr_to_text "$dos/$name") <(scr_to_text "$sim/$name") | grep '^[<>]' | sed 's/^/  /'
      echo "differing cells (1-based; character and attribute in hex; ${XK_EMU_NAME:-DOSBox} / simulated PC):"
      cell_diff "$dos/$name" "$sim/$name" | sed 's/^/  /'
    fi
    i=$((i + 1))
  done
  if [ "$nd" -ne "$ns" ]; then
    not_ok "$what: $nd screens in ${XK_EMU_NAME:-DOSBox}, $ns on the simulated PC ($bad differ)"
  elif [ $bad -eq 0 ]; then
    ok "$what: all $nd screens equal cell for cell"
  else
    not_ok "$what: $bad of $nd screens differ"
  fi
}

# program_paragraphs <EXE>: the program's own block as its start-up keeps
# it: the PSP, the code and the data segment up to the stack's top, which
# the MZ header gives as SS (the code's paragraphs) and SP.
program_paragraphs() {
  local ss sp
  read -r ss sp < <(od -An -tu2 -j14 -N4 "$1")
  echo $((16 + ss + (sp + 15) / 16))
}

# rec_dos_free <DOSINFO's report> <paragraphs>: the free conventional
# memory (bytes) that DOS leaves behind a program's block of that many
# paragraphs with REC resident, from the chain of memory blocks DOSINFO
# lists after RECDUMP (the program's memory given back, REC's kept):
# DOSINFO's own block counts as free, neighbouring free blocks merge, and
# DOS puts the program at the bottom of the first one that holds it (the
# MZ header asks for exactly its block). Nothing when no block holds it.
rec_dos_free() {
  tr -d '\r' <"$1" 2>/dev/null | awk -v need="$2" '
    function hex(h,   i, v) {
      v = 0
      h = toupper(h)
      for (i = 1; i <= length(h); i++) v = v * 16 + index("0123456789ABCDEF", substr(h, i, 1)) - 1
      return v
    }
    # A run of free blocks ends: the first that holds the program is its.
    function close_run() {
      if (open && !found && run >= need) { found = 1; block = run }
      open = 0
    }
    $1 == "MCB" && $4 == "owner" && $6 == "size" {
      mcb = hex($2); owner = hex($5); size = hex($7)
      if (owner == 0 || (owner == mcb + 1 && $8 ~ /^DOSINFO/)) {
        run = open ? run + 1 + size : size
        open = 1
      } else {
        close_run()
      }
    }
    END {
      close_run()
      if (found) print (block > need ? (block - need - 1) * 16 : 0)
    }'
}

# sim_side <machine> <timeout> <program> <key-file> <DOSINFO's report> <out>
# <label> [options...]: the simulated PC's side of an emulator's run under
# REC, with the emulator's figures (--machine) and the free conventional
# memory that REC left there, recorded into <out> by the runner
# build/<program> as REC records it.
sim_side() {
  local machine=$1 limit=$2 prog=$3 keys=$4 mem=$5 out=$6 what=$7
  shift 7  # the rest: further options of the recording run, then the program's arguments
  local exe free emu=DOSBox
  case "$machine" in dosbox-x) emu=DOSBox-X ;; qemu*) emu=QEMU ;; bochs) emu=Bochs ;; esac
  rm -rf "$out"
  if [ ! -x "$XK_HOSTED_BUILD/$prog" ]; then
    not_ok "$what: $XK_HOSTED_BUILD/$prog not built"
    return
  fi
  exe="$XK_DOS_BUILD/$(tr a-z A-Z <<<"$prog").EXE"
  free=$(rec_dos_free "$mem" "$(program_paragraphs "$exe")")
  if [ -z "$free" ]; then
    not_ok "$what: no free conventional memory for $(basename "$exe") in DOSINFO's report $mem"
    return
  fi
  if timeout "$limit" "$XK_HOSTED_BUILD/$prog" --machine="$machine" --dos-free="$free" \
    --keys=@"$keys" --record="$out" "$@" >"$out.log" 2>&1; then
    ok "$what ran to its end with $emu's $free bytes of free conventional memory behind it"
  else
    not_ok "$what failed"
    sed 's/^/    /' "$out.log" | tail -20
  fi
  check_recinfo "$out/RECINFO.TXT" "$what"
}

# runner_side <program> <key-file> <ems> <DOSINFO's report> [options...]:
# sim_side for a DOSBox run, into <walk>_sim_ems_<ems> after the key file.
runner_side() {
  local prog=$1 keys=$2 ems=$3 mem=$4 run
  shift 4
  run=$(basename "$keys" .key)
  sim_side dosbox "$XK_DOSBOX_TIMEOUT" "$prog" "$keys" "$mem" "$XK_RUN_DIR/${run}_sim_ems_$ems" \
    "$run ems=$ems on the simulated PC" "$@"
}

# test_abdemo <ems> [program key-file rec-options]: the program in DOSBox
# under REC.EXE against its recording on the simulated PC (default: abdemo).
test_abdemo() {
  local ems=$1 prog=${2:-abdemo} keys=${3:-$XK_DEMO_KEYS} recopt=${4:-}
  local run exe key
  run=$(basename "$keys" .key)
  exe=$(echo "$prog" | tr '[:lower:]' '[:upper:]')
  key=$(basename "$keys" | tr '[:lower:]' '[:upper:]')
  local name="${run}_ems_$1"
  local d="$XK_RUN_DIR/$name/c"
  XK_DOS_FILES="$keys" dos_run "$name" "$ems" \
    "REC $recopt $key > REC.TXT" \
    "$exe" \
    "RECDUMP" \
    "DOSINFO > MEM.TXT"
  local rc=$?
  [ $rc -eq 0 ] && ok "$run ems=$ems: DOSBox ended in time" || not_ok "$run ems=$ems: DOSBox rc=$rc"
  tr -d '\r' <"$d/REC.TXT" 2>/dev/null | grep '^REC: resident' >/dev/null &&
    ok "$run ems=$ems: $(tr -d '\r' <"$d/REC.TXT")" ||
    { not_ok "$run ems=$ems: REC did not stay resident"; tr -d '\r' <"$d/REC.TXT" 2>/dev/null | sed 's/^/    /'; }
  check_recinfo "$d/RECINFO.TXT" "$run ems=$ems in DOSBox"
  runner_side "$prog" "$keys" "$ems" "$d/MEM.TXT"
  compare_screens "$d" "$XK_RUN_DIR/${run}_sim_ems_$ems" "$run ems=$ems, DOSBox against the simulated PC"
}

# ABMENU's deepest stack use over each walk (the editor's help inside a
# number box; a number box whose extra text overflows, the view over it and
# the editor's help inside the view's choice; an overflow while the view
# runs): the start-up fills the stack with a pattern and, with XKSTAPEL
# set, reports how much of it was overwritten; the stack must hold at least
# twice that. The recorder's INT 16h handler runs on the program's stack too
# and is counted.
test_stack() {
  local keys run d line used size
  for keys in "$XK_MENU_KEYS" "$XK_MENU_DIAG_KEYS"; do
    run=$(basename "$keys" .key)
    d="$XK_RUN_DIR/${run}_stack/c"
    XK_DOS_FILES="$keys" dos_run "${run}_stack" false \
      "SET XKSTAPEL=1" \
      "REC /K:448 $(basename "$keys" | tr '[:lower:]' '[:upper:]') > REC.TXT" \
      "ABMENU > STAPEL.TXT"
    line=$(tr -d '\r' <"$d/STAPEL.TXT" 2>/dev/null | grep '^stack [0-9]* of [0-9]*$')
    used=$(echo "$line" | awk '{ print $2 }')
    size=$(echo "$line" | awk '{ print $4 }')
    if [ -n "$used" ] && [ -n "$size" ] && [ $((2 * used)) -le "$size" ]; then
      ok "$run: $used of $size stack bytes used at the deepest, at most half"
    else
      not_ok "$run: stack report '$line'"
    fi
  done
  # XMSKAPPE's state screen, on its smaller stack.
  d="$XK_RUN_DIR/xmskappe_stack/c"
  dos_run xmskappe_stack false "SET XKSTAPEL=1" "KEYS 1C0D" "XMSKAPPE /a > STAPEL.TXT"
  line=$(tr -d '\r' <"$d/STAPEL.TXT" 2>/dev/null | grep '^stack [0-9]* of [0-9]*$')
  used=$(echo "$line" | awk '{ print $2 }')
  size=$(echo "$line" | awk '{ print $4 }')
  if [ -n "$used" ] && [ -n "$size" ] && [ $((2 * used)) -le "$size" ]; then
    ok "xmskappe /a: $used of $size stack bytes used at the deepest, at most half"
  else
    not_ok "xmskappe /a: stack report '$line'"
  fi
}

# ABMENU with less conventional memory than its heap needs at its deepest
# walk, and with just enough. DOSBox's LOADFIX -50 before REC /K:448 (the
# walks' recorder, its blocks counted as theirs) leaves ABMENU about 20 KB
# behind its own block at the top and, where REC's program stood before it
# went resident, a hole of about 35 KB: just over the 33456 bytes, so the
# deepest walk (abmenu2.key) shows the same screens as on the simulated PC.
# LOADFIX -30 after REC fills that hole: ABMENU shows its one message
# naming both amounts, takes one key and ends with exit code 8, as on the
# simulated PC given the same free memory.
XK_MENU_BEDARF=33456  # bytes: kBedarf of demo/abmenu.cpp
test_abmenu_speicher() {
  local ems=$1 name d scr frei what
  name="abmenu_speicher_ems_$ems"
  d="$XK_RUN_DIR/$name/c"
  mkdir -p "$XK_RUN_DIR/$name.keys"
  printf '1C0D\r\n' >"$XK_RUN_DIR/$name.keys/SPEICHER.KEY"
  XK_DOS_FILES="$XK_RUN_DIR/$name.keys/SPEICHER.KEY" dos_run "$name" "$ems" \
    "LOADFIX -50 > NUL" \
    "REC /K:448 SPEICHER.KEY > REC.TXT" \
    "LOADFIX -30 > NUL" \
    "ABMENU" \
    "IF ERRORLEVEL 8 IF NOT ERRORLEVEL 9 ECHO EXIT 8>EXIT.TXT" \
    "RECDUMP"
  what="abmenu, REC's hole filled by LOADFIX -30 ems=$ems"
  check_recinfo "$d/RECINFO.TXT" "$what in DOSBox"
  file_has "$d/EXIT.TXT" "EXIT 8" && ok "$what: exit code 8" || not_ok "$what: exit code not 8"
  scr="$d/SCR000.DMP"
  frei=$(scr_to_text "$scr" 2>/dev/null | sed -n 's/^02|frei sind nur \([0-9]*\) Bytes.*/\1/p')
  if scr_to_text "$scr" 2>/dev/null |
    grep -F "01|ABMENU braucht $XK_MENU_BEDARF Bytes (33 KB) freien DOS-Speicher," >/dev/null &&
    scr_to_text "$scr" | grep -F "03|Weiter mit einer Taste." >/dev/null &&
    [ -n "$frei" ] && [ "$frei" -lt "$XK_MENU_BEDARF" ] && [ "$frei" -gt 0 ]; then
    ok "$what: the message names the $XK_MENU_BEDARF bytes needed and the $frei free"
  else
    not_ok "$what: no memory message"
    show_screen DOSBox "$scr"
  fi
  # The simulated PC with the free memory DOSBox left: the same screens,
  # the runner's exit code ABMENU's.
  local sim="$XK_RUN_DIR/${name}_sim" src
  rm -rf "$sim"
  timeout "$XK_DOSBOX_TIMEOUT" "$XK_HOSTED_BUILD/abmenu" --machine=dosbox --dos-free="${frei:-0}" \
    --keys=@"$XK_RUN_DIR/$name.keys/SPEICHER.KEY" --record="$sim" >"$sim.log" 2>&1
  src=$?
  [ "$src" = 8 ] && ok "$what: on the simulated PC with --dos-free=$frei exit code 8 too" ||
    { not_ok "$what: on the simulated PC exit code $src"; tail -5 "$sim.log" | sed 's/^/    /'; }
  compare_screens "$d" "$sim" "$what, DOSBox against the simulated PC"

  name="abmenu2_speicher_ems_$ems"
  d="$XK_RUN_DIR/$name/c"
  XK_DOS_FILES="$XK_MENU_DIAG_KEYS" dos_run "$name" "$ems" \
    "LOADFIX -50 > NUL" \
    "REC /K:448 ABMENU2.KEY > REC.TXT" \
    "ABMENU" \
    "RECDUMP"
  what="abmenu2 with LOADFIX -50 (just enough memory) ems=$ems"
  check_recinfo "$d/RECINFO.TXT" "$what in DOSBox"
  # The same walk as abmenu2 on the simulated PC (its recording of this ems).
  compare_screens "$d" "$XK_RUN_DIR/abmenu2_sim_ems_$ems" "$what, DOSBox against the simulated PC"
}

# XMSKAPPE with less conventional memory than its screens need. LOADFIX
# -380 behind REC leaves about 1 KB: the tool says in one message what it
# needs and what is free, waits for no key (REC's script is empty and no
# extra wait may come), leaves the XMS state as it was and ends with exit
# code 8, and the simulated PC given the free memory the message names
# shows the same screen with the same exit code.
xk_bedarf() {
  local p
  p=$(sed -n 's/^constexpr uint16_t BEDARF = \([0-9]*\);.*/\1/p' "$XK_SRC/xmskappe/main.cpp")
  [ -n "$p" ] && echo $((p * 16))
}
test_xmskappe_speicher() {
  local ems=$1 args=$2 name d scr frei what bedarf
  name="xmskappe_speicher_ems_${ems}${args:+_${args//[^a-z]/}}"
  d="$XK_RUN_DIR/$name/c"
  what="xmskappe ${args:-(no arguments)} with about 1 KB free conventional memory ems=$ems"
  bedarf=$(xk_bedarf)
  [ -n "$bedarf" ] || { not_ok "$what: no BEDARF in xmskappe/main.cpp"; return; }
  mkdir -p "$XK_RUN_DIR/$name.keys"
  : >"$XK_RUN_DIR/$name.keys/LEER.KEY"
  XK_DOS_FILES="$XK_RUN_DIR/$name.keys/LEER.KEY" dos_run "$name" "$ems" \
    "DOSINFO > BEFORE.TXT" \
    "REC /W LEER.KEY > REC.TXT" \
    "LOADFIX -380 > NUL" \
    "CLS" \
    "XMSKAPPE${args:+ $args}" \
    "IF ERRORLEVEL 8 IF NOT ERRORLEVEL 9 ECHO EXIT 8>EXIT.TXT" \
    "RECDUMP" \
    "DOSINFO > AFTER.TXT"
  check_recinfo "$d/RECINFO.TXT" "$what in DOSBox"
  file_has "$d/EXIT.TXT" "EXIT 8" && ok "$what: exit code 8" || not_ok "$what: exit code not 8"
  if [ -n "$(xms_lines "$d/BEFORE.TXT")" ] && [ "$(xms_lines "$d/BEFORE.TXT")" = "$(xms_lines "$d/AFTER.TXT")" ]; then
    ok "$what: DOSBox's XMS state after the run as before"
  else
    not_ok "$what: DOSBox's XMS state changed by the run"
  fi
  scr="$d/SCR000.DMP"
  frei=$(scr_to_text "$scr" 2>/dev/null | sed -n 's/^02|frei sind nur \([0-9]*\) Bytes: weiter ohne Anzeige\..*/\1/p')
  if scr_to_text "$scr" 2>/dev/null |
    grep -F "01|XMSKAPPE braucht $bedarf Bytes freien DOS-Speicher fuer seine Anzeigen," >/dev/null &&
    [ -n "$frei" ] && [ "$frei" -lt "$bedarf" ]; then
    ok "$what: the message names the $bedarf bytes needed and the $frei free"
  else
    not_ok "$what: no memory message"
    show_screen DOSBox "$scr"
  fi
  local sim="$XK_RUN_DIR/${name}_sim" src opts=(--machine=dosbox --dos-free="${frei:-0}")
  [ "$ems" = true ] && opts+=(--xms-free="${XK_DOSBOX_XMS_FREE_EMS:-63296K}")
  rm -rf "$sim"
  timeout "$XK_DOSBOX_TIMEOUT" "$XK_HOSTED_BUILD/xmskappe" "${opts[@]}" --record="$sim" \
    -- $args >"$sim.log" 2>&1 </dev/null
  src=$?
  [ "$src" = 8 ] && ok "$what: on the simulated PC with --dos-free=$frei exit code 8 too, no key wanted" ||
    { not_ok "$what: on the simulated PC exit code $src"; tail -5 "$sim.log" | sed 's/^/    /'; }
  compare_screens "$d" "$sim" "$what, DOSBox against the simulated PC"
}

# The machine's figures, as the DOSBox profile of the simulated PC copies
# them (report only).
report_dosinfo() {
  local ems=$1 d="$XK_RUN_DIR/dosinfo_ems_$1/c"
  dos_run "dosinfo_ems_$1" "$ems" "DOSINFO > INFO.TXT"
  echo "--- DOSINFO.EXE in DOSBox, ems=$ems (report only) ---"
  tr -d '\r' <"$d/INFO.TXT" 2>/dev/null | sed 's/^/  /'
  echo "--- end ---"
}

# ABBENCH's figures: `make bench` (tests/dos/bench.sh, through dos_run).

# ---- ABMENU's time menu: the clock box, a progress bar, the start logo ----------
#
# The walk of tests/dos/abmenu3.key in DOSBox under REC.EXE against the
# simulated PC: every screen at a wait for a key and at each timed wait of
# 100 ms or more (REC /W:100: the progress bar's steps, the logo's slow
# characters and its two farewell pages) cell for cell, but the clock
# box's digits, which show each machine's own time: they are masked on
# both sides, and DOSBox's are checked against its clock as the BIOS
# reports it (RTCZEIT.EXE, INT 1Ah, just before ABMENU starts). Then
# "ABMENU /logo" with Alt+End typed before it starts (abmenu4.key): the
# passes end at the logo's first key test (its screen recorded by REC /P:1:
# the top row of the first pass drawn). The logo runs its 70 seconds in
# real time, so the runs start in the background first and are checked at
# the end.
XK_MENU_ZEIT_KEYS="$XK_SRC/tests/dos/abmenu3.key"
XK_MENU_LOGO_KEYS="$XK_SRC/tests/dos/abmenu4.key"
# The recorder's options of both runs, REC's and build/abmenu's (the
# DOSBox-X harness runs them too).
XK_MENU_ZEIT_REC="/K:448 /W:100"
XK_MENU_ZEIT_SIM="--waits=min:100"
XK_MENU_LOGO_REC="/K:192 /W:100 /P:1"
XK_MENU_LOGO_SIM="--waits=min:100 --polls=1 --typed=0x9F00"
XK_ZEIT_SCREEN=2                # the screen of the clock box
XK_ZEIT_BOX="12:37 13:37"       # rows and first columns of its time and date

zeit_dosbox() {
  XK_DOSBOX_TIMEOUT=300 XK_DOS_FILES="$XK_MENU_ZEIT_KEYS" dos_run "abmenu3_ems_$1" "$1" \
    "RTCZEIT > RTC.TXT" \
    "REC $XK_MENU_ZEIT_REC ABMENU3.KEY > REC.TXT" \
    "ABMENU" \
    "RECDUMP" \
    "DOSINFO > MEM.TXT"
  echo $? >"$XK_RUN_DIR/abmenu3_ems_$1.rc"
  XK_DOSBOX_TIMEOUT=300 XK_DOS_FILES="$XK_MENU_LOGO_KEYS" dos_run "abmenu4_ems_$1" "$1" \
    "KEYS 9F00" \
    "REC $XK_MENU_LOGO_REC ABMENU4.KEY > REC.TXT" \
    "ABMENU /logo" \
    "RECDUMP" \
    "DOSINFO > MEM.TXT"
  echo $? >"$XK_RUN_DIR/abmenu4_ems_$1.rc"
}

# bg_run_ok <run> <ems> <label>: a background DOSBox run ended in time, its
# recorder's counts.
bg_run_ok() {
  local rc
  rc=$(cat "$XK_RUN_DIR/$1_ems_$2.rc" 2>/dev/null)
  [ "$rc" = 0 ] && ok "$3: DOSBox ended in time" || not_ok "$3: DOSBox rc=${rc:-?}"
  check_recinfo "$XK_RUN_DIR/$1_ems_$2/c/RECINFO.TXT" "$3 in DOSBox"
}

# The Alt+End run: DOSBox against the simulated PC, its farewell pages.
logo_check() {
  local ems=$1 what="abmenu4 (ABMENU /logo, Alt+End) ems=$1"
  bg_run_ok abmenu4 "$ems" "$what"
  # (the recorder options split at blanks)
  runner_side abmenu "$XK_MENU_LOGO_KEYS" "$ems" "$XK_RUN_DIR/abmenu4_ems_$ems/c/MEM.TXT" \
    $XK_MENU_LOGO_SIM /logo
  logo_alt_end_screens "$XK_RUN_DIR/abmenu4_ems_$ems/c" "$XK_RUN_DIR/abmenu4_sim_ems_$ems" "$what"
}

# logo_alt_end_screens <emulator-dir> <sim-dir> <label>: the screen at the
# key test that read Alt+End, the farewell pages, every screen compared.
# The last screens: the farewell pages, the menu bar, the question that
# Esc brings, the end.
logo_alt_end_screens() {
  local d=$1 sim=$2 what=$3 n counts
  n=$(find "$d" -maxdepth 1 -iname 'SCR[0-9][0-9][0-9].DMP' | wc -l)
  expect_text "$(printf '%s/SCR%03d.DMP' "$d" $((n - 5)))" "Hallo alles gute !!!" &&
    expect_text "$(printf '%s/SCR%03d.DMP' "$d" $((n - 4)))" "Und Tschuessss !!!" &&
    ok "$what: the farewell pages at the logo's last two waits" ||
    not_ok "$what: no farewell pages before the menu bar"
  expect_text "$(printf '%s/SCR%03d.DMP' "$d" $((n - 2)))" "ABMENU beenden?" &&
    ok "$what: Esc at the bar asks before ABMENU ends" ||
    not_ok "$what: no question at Esc before the end"
  counts=$(attr_counts "$(printf '%s/SCR%03d.DMP' "$d" $((n - 6)))")
  [ "$counts" = "0A:80 4F:1920" ] &&
    ok "$what: Alt+End read at the first key test, after the first pass's top row" ||
    not_ok "$what: the screen at the first key test has the attributes '${counts:-?}', not 0A:80 4F:1920"
  compare_screens "$d" "$sim" "$what, ${XK_EMU_NAME:-DOSBox} against the simulated PC"
}

# ---- the logo run to its end: the screen at the end of each pass -----------
#
# "ABMENU /logo" without a key (abmenu6.key). A pass ends between two
# characters, where the logo waits only when it is slow; but every pass
# ends at a key test: the step after its last cell (the centre row, drawn
# moving right) goes back onto its own trail moving left, and the logo
# tests for a key at each step down, left or up. At 80 x 25 a pass makes
# 1117 such tests (1116 cells reached moving down, left or up, and that
# last step), the same for every pass whatever the pace, so REC /P: (and
# build/abmenu --polls=) records the screen at tests 1117, 2234, ...: each
# must be the whole screen in that pass's colours, no cell of the next
# pass yet. REC /W:5000 adds the farewell pages (the only waits of five
# seconds). Runs its 70 seconds in the background as the other logo runs.
XK_MENU_LOGO_RUN_KEYS="$XK_SRC/tests/dos/abmenu6.key"
XK_LOGO_TESTS=1117
XK_LOGO_ATTRS="0A F1 EC 3F E0 1A A6 0B D1"  # background x 16 + foreground, pass by pass

# The key tests at the passes' ends, "1117,2234,..." (REC /P:'s list).
logo_polls() {
  local p=1 list= a
  for a in $XK_LOGO_ATTRS; do
    list="${list:+$list,}$((p * XK_LOGO_TESTS))"
    p=$((p + 1))
  done
  echo "$list"
}

XK_MENU_LOGO_RUN_REC="/K:64 /W:5000 /P:$(logo_polls)"
XK_MENU_LOGO_RUN_SIM="--waits=min:5000 --polls=$(logo_polls)"

logo_run_dosbox() {
  XK_DOSBOX_TIMEOUT=300 XK_DOS_FILES="$XK_MENU_LOGO_RUN_KEYS" dos_run "abmenu6_ems_$1" "$1" \
    "REC $XK_MENU_LOGO_RUN_REC ABMENU6.KEY > REC.TXT" \
    "ABMENU /logo" \
    "RECDUMP" \
    "DOSINFO > MEM.TXT"
  echo $? >"$XK_RUN_DIR/abmenu6_ems_$1.rc"
}

# The attributes of a dump's cells and how many have each, "4F:1920 0A:80"
# in the order of hex value.
attr_counts() {
  od -An -v -tx1 -w2 -j8 "$1" 2>/dev/null | awk '{ print toupper($2) }' | sort | uniq -c |
    awk '{ printf "%s%s:%d", (NR > 1 ? " " : ""), $2, $1 }'
}

# The one attribute of every cell of a dump (hex), or nothing when they differ.
uniform_attr() { attr_counts "$1" | awk 'NF == 1 { sub(/:.*/, ""); print }'; }

# check_pass_ends <dir> <label>: screens 0-8 the passes' ends, 9 and 10
# the farewell pages.
check_pass_ends() {
  local d=$1 what=$2 p=0 a have bad=
  for a in $XK_LOGO_ATTRS; do
    have=$(uniform_attr "$(printf '%s/SCR%03d.DMP' "$d" $p)")
    [ "$have" = "$a" ] || bad="$bad pass $((p + 1)): ${have:-mixed} (not $a);"
    p=$((p + 1))
  done
  [ -z "$bad" ] && ok "$what: the screens at the $p passes' ends, each all in its pass's colours" ||
    not_ok "$what: pass ends:$bad"
  expect_text "$(printf '%s/SCR%03d.DMP' "$d" $p)" "Hallo alles gute !!!" &&
    expect_text "$(printf '%s/SCR%03d.DMP' "$d" $((p + 1)))" "Und Tschuessss !!!" &&
    ok "$what: the farewell pages after the passes" || not_ok "$what: no farewell pages after the passes"
}

logo_run_check() {
  local ems=$1 what="abmenu6 (ABMENU /logo, no key) ems=$1"
  bg_run_ok abmenu6 "$ems" "$what"
  check_pass_ends "$XK_RUN_DIR/abmenu6_ems_$ems/c" "$what in DOSBox"
  runner_side abmenu "$XK_MENU_LOGO_RUN_KEYS" "$ems" "$XK_RUN_DIR/abmenu6_ems_$ems/c/MEM.TXT" \
    $XK_MENU_LOGO_RUN_SIM /logo
  check_pass_ends "$XK_RUN_DIR/abmenu6_sim_ems_$ems" "abmenu6 (ABMENU /logo, no key) ems=$ems on the simulated PC"
  compare_screens "$XK_RUN_DIR/abmenu6_ems_$ems/c" "$XK_RUN_DIR/abmenu6_sim_ems_$ems" \
    "$what, DOSBox against the simulated PC"
}

# dump_text <dump> <row> <column> [length]: the characters (8 unless told)
# from row z, column s of a dump (1-based), as scr_to_text shows them.
dump_text() {
  od -An -v -tu1 "$1" | awk -v z="$2" -v s="$3" -v len="${4:-8}" '
    { for (i = 1; i <= NF; i++) b[n++] = $i }
    END { if (n < 8 || b[0] != 83 || b[1] != 67) exit 1
          cols = b[2]; o = 8 + 2 * ((z - 1) * cols + (s - 1)); t = ""
          for (k = 0; k < len; k++) {
            c = b[o + 2 * k]
            t = t ((c >= 32 && c < 127) ? sprintf("%c", c) : (c == 0 ? " " : "."))
          }
          print t }'
}

# The clock box's characters replaced by '#' (attributes kept).
mask_zeit() {
  local f=$1 zs z s cols o
  cols=$(od -An -j2 -N1 -tu1 "$f" | tr -d ' ')
  for zs in $XK_ZEIT_BOX; do
    z=${zs%%:*} s=${zs#*:}
    for k in 0 1 2 3 4 5 6 7; do
      o=$((8 + 2 * ((z - 1) * cols + s - 1 + k)))
      printf '#' | dd of="$f" bs=1 seek=$o conv=notrunc status=none
    done
  done
}

# Seconds of the day of "hh.mm.ss".
tag_sek() { awk -F. '{ print ($1 * 3600 + $2 * 60 + $3) }' <<<"$1"; }

zeit_check() {
  local ems=$1 what="abmenu3 ems=$1" d="$XK_RUN_DIR/abmenu3_ems_$1/c"
  bg_run_ok abmenu3 "$ems" "$what"
  runner_side abmenu "$XK_MENU_ZEIT_KEYS" "$ems" "$d/MEM.TXT" $XK_MENU_ZEIT_SIM
  zeit_screens "$d" "$XK_RUN_DIR/abmenu3_sim_ems_$ems" "$what" "$(tr -d '\r' <"$d/RTC.TXT" 2>/dev/null)" \
    "$XK_RUN_DIR/abmenu3_masked_$ems"
}

# zeit_screens <emulator-dir> <sim-dir> <label> <RTCZEIT's line> <work-dir>:
# the clock box's digits against the clock read by INT 1Ah, then every
# screen compared with those digits masked on both sides.
zeit_screens() {
  local d=$1 sim=$2 what=$3 rtc=$4 m=$5
  local scr uhr datum
  scr=$(printf '%s/SCR%03d.DMP' "$d" "$XK_ZEIT_SCREEN")
  uhr=$(dump_text "$scr" 12 37 2>/dev/null)
  datum=$(dump_text "$scr" 13 37 2>/dev/null)
  local r_uhr r_datum dt
  read -r _ r_uhr r_datum _ <<<"$rtc"
  if [[ "$uhr" =~ ^[0-9]{2}\.[0-9]{2}\.[0-9]{2}$ ]] && [ -n "$r_uhr" ]; then
    dt=$(( ($(tag_sek "$uhr") - $(tag_sek "$r_uhr") + 86400) % 86400 ))
    if [ "$datum" = "$r_datum" ] && [ "$dt" -le 60 ]; then
      ok "$what: the clock box shows $uhr $datum, ${dt} s after INT 1Ah's $r_uhr $r_datum"
    else
      not_ok "$what: the clock box shows '$uhr' '$datum', INT 1Ah said '$rtc'"
    fi
  else
    not_ok "$what: no time in the clock box ('$uhr' '$datum'), INT 1Ah said '$rtc'"
  fi
  local emu=${XK_EMU_NAME:-DOSBox} f
  rm -rf "$m" && mkdir -p "$m/emu" "$m/sim"
  cp "$d"/SCR*.DMP "$m/emu/" 2>/dev/null
  cp "$sim"/SCR*.DMP "$m/sim/" 2>/dev/null
  for f in "$m/emu" "$m/sim"; do
    [ -f "$(printf '%s/SCR%03d.DMP' "$f" "$XK_ZEIT_SCREEN")" ] &&
      mask_zeit "$(printf '%s/SCR%03d.DMP' "$f" "$XK_ZEIT_SCREEN")"
  done
  compare_screens "$m/emu" "$m/sim" "$what, $emu against the simulated PC (clock digits masked)"
}

# ---- XMSKAPPE: DOSBox against the simulated PC --------------------------------
#
# Every scenario of tests/dos/xk_scenarios.txt runs in DOSBox (XMSKAPPE.EXE
# on DOSBox's own XMS driver, under REC.EXE, after a CLS) and through the
# runner build/xmskappe --machine=dosbox on the simulated PC with the same
# keys; the screens at each wait for a key, at each timed wait (the
# warning's countdown) and the one the tool left behind are compared cell
# for cell. The DOSBox runs go in parallel, as the countdown takes 15 real
# seconds in each reservation run.
XK_SCENARIOS="$XK_SRC/tests/dos/xk_scenarios.txt"
XK_SCENARIO_LIST=()

trim() {
  local v=$1
  v=${v#"${v%%[![:space:]]*}"}
  printf '%s' "${v%"${v##*[![:space:]]}"}"
}

# The table into XK_SCENARIO_LIST, one entry "name|ems|xms|keys|expect|args"
# a scenario with the fields trimmed; 1 at a malformed line.
load_scenarios() {
  local line name ems xms keys expect args n=0
  XK_SCENARIO_LIST=()
  while IFS= read -r line || [ -n "$line" ]; do
    n=$((n + 1))
    case "$line" in '#'* | '') continue ;; esac
    IFS='|' read -r name ems xms keys expect args <<<"$line"
    name=$(trim "$name") ems=$(trim "$ems") xms=$(trim "$xms")
    keys=$(trim "$keys") expect=$(trim "$expect") args=$(trim "$args")
    if ! [[ "$name" =~ ^[a-z0-9_]+$ ]] || ! [[ "$ems" =~ ^(true|false)$ ]] ||
      ! [[ "$xms" =~ ^(true|false)$ ]] ||
      ! [[ "$keys" =~ ^(-|[0-9A-Fa-f]{1,4}( +[0-9A-Fa-f]{1,4})*)$ ]] ||
      ! [[ "$expect" =~ ^(-|[0-9]+:[^\;]+(\;[0-9]+:[^\;]+)*)$ ]]; then
      echo "$XK_SCENARIOS:$n: malformed scenario: $line" >&2
      return 1
    fi
    [[ "$name" =~ ${XK_DOS_SCENARIOS:-.} ]] || continue
    XK_SCENARIO_LIST+=("$name|$ems|$xms|$keys|$expect|$args")
  done <"$XK_SCENARIOS"
  [ ${#XK_SCENARIO_LIST[@]} -gt 0 ]
}

# The key words as REC's script and as the runner's --keys list.
keys_file_text() { [ "$1" = - ] || printf '%s\r\n' $1; }
keys_option() {
  [ "$1" = - ] && return
  local k list=
  for k in $1; do list="${list:+$list,}0x$k"; done
  printf -- '--keys=%s' "$list"
}

# The XMS lines of DOSINFO's report (free memory and handles).
xms_lines() { tr -d '\r' <"$1" 2>/dev/null | grep '^XMS'; }

# xk_dosbox <name> <ems> <xms> <keys> <args>: the DOSBox side of a scenario
# (run in the background; its result is left in files). REC /W records the
# timed waits too.
xk_dosbox() {
  local name=$1 ems=$2 xms=$3 keys=$4 args=$5
  local dir="$XK_RUN_DIR/xk_$name" t0 rc
  mkdir -p "$dir"
  keys_file_text "$keys" >"$dir/XK.KEY"
  t0=$(date +%s%N)
  XK_DOS_FILES="$dir/XK.KEY" XK_DOSBOX_XMS=$xms dos_run "xk_$name/dosbox" "$ems" \
    "DOSINFO > BEFORE.TXT" \
    "REC /W XK.KEY > REC.TXT" \
    "CLS" \
    "XMSKAPPE${args:+ $args}" \
    "$(exit_code_lines EXIT.TXT | head -1)" \
    "$(exit_code_lines EXIT.TXT | tail -1)" \
    "RECDUMP" \
    "DOSINFO > AFTER.TXT"
  rc=$?
  echo "$rc $((($(date +%s%N) - t0) / 1000000))" >"$dir/dosbox.rc"
}

# xk_sim <name> <ems> <xms> <keys> <args>: the simulated PC's side, after
# the DOSBox side: the free conventional memory that REC left there (from
# DOSINFO's report after RECDUMP). Its standard output lists the screens
# the runner saw, timed waits included (--screens=all).
xk_sim() {
  local name=$1 ems=$2 xms=$3 keys=$4 args=$5
  local dir="$XK_RUN_DIR/xk_$name" opts=(--machine=dosbox) free
  mkdir -p "$dir/sim"
  free=$(rec_dos_free "$dir/dosbox/c/AFTER.TXT" "$(program_paragraphs "$XK_DOS_BUILD/XMSKAPPE.EXE")")
  [ -n "$free" ] && opts+=(--dos-free="$free")
  [ "$ems" = true ] && opts+=(--xms-free="${XK_DOSBOX_XMS_FREE_EMS:-63296K}")
  [ "$xms" = false ] && opts+=(--xms=none)
  opts+=(--screens=all)
  [ "$keys" != - ] && opts+=("$(keys_option "$keys")")
  opts+=(--record="$dir/sim")
  # The arguments split at blanks, as DOS splits a command line (no globbing).
  local argv=()
  read -r -a argv <<<"$args"
  printf '%q ' "$XK_HOSTED_BUILD/xmskappe" "${opts[@]}" -- "${argv[@]}" >"$dir/sim.cmd"
  timeout "$XK_DOSBOX_TIMEOUT" "$XK_HOSTED_BUILD/xmskappe" "${opts[@]}" -- "${argv[@]}" \
    >"$dir/sim.out" 2>"$dir/sim.err"
  echo $? >"$dir/sim.rc"
}

# expect_text <dump> <text>: the screen shows the text on one of its rows.
expect_text() {
  [ -f "$1" ] && scr_to_text "$1" | sed -n '/^characters:/,/^attributes:/p' | grep -F -- "$2" >/dev/null
}

# The screens the runner saw, from its standard output: "wait", "delay" or
# "final" a line.
sim_kinds() {
  sed -n 's/^=== screen [0-9]*: \(wait\|delay\|final\).*/\1/p' "$1" 2>/dev/null
}

xk_check() {
  local name=$1 ems=$2 xms=$3 keys=$4 expect=$5 args=$6
  local dir="$XK_RUN_DIR/xk_$name" d="$XK_RUN_DIR/xk_$name/dosbox/c"
  local what="xmskappe ${args:-(no arguments)} [$name: ems=$ems xms=$xms]"
  local rc ms
  read -r rc ms <"$dir/dosbox.rc"
  [ "$rc" = 0 ] && ok "$what: DOSBox ended in time (${ms} ms)" || not_ok "$what: DOSBox rc=$rc"
  tr -d '\r' <"$d/REC.TXT" 2>/dev/null | grep '^REC: resident' >/dev/null ||
    { not_ok "$what: REC did not stay resident"; tr -d '\r' <"$d/REC.TXT" 2>/dev/null | sed 's/^/    /'; }
  file_has "$d/EXIT.TXT" "EXIT 0" && ok "$what: exit code 0 in DOSBox" || not_ok "$what: exit code in DOSBox not 0"
  check_recinfo "$d/RECINFO.TXT" "$what in DOSBox"
  if [ "$xms" = false ]; then
    [ "$(xms_lines "$d/AFTER.TXT")" = "XMS none" ] && ok "$what: no XMS driver in DOSBox" ||
      not_ok "$what: DOSBox has an XMS driver: $(xms_lines "$d/AFTER.TXT" | head -1)"
  elif [ -n "$(xms_lines "$d/BEFORE.TXT")" ] && [ "$(xms_lines "$d/BEFORE.TXT")" = "$(xms_lines "$d/AFTER.TXT")" ]; then
    ok "$what: DOSBox's XMS free memory and handles after the run as before ($(xms_lines "$d/AFTER.TXT" | sed -n 2p))"
  else
    not_ok "$what: DOSBox's XMS state changed by the run"
    diff <(xms_lines "$d/BEFORE.TXT") <(xms_lines "$d/AFTER.TXT") | sed 's/^/    /'
  fi

  # The simulated PC: exit code 0 (the runner's own and the tool's), and
  # nothing left allocated, as in DOSBox.
  local src sum
  src=$(cat "$dir/sim.rc" 2>/dev/null)
  sum=$(grep '^xmskappe: exit code' "$dir/sim.err" 2>/dev/null | tail -1)
  if [ "$src" = 0 ] && [[ "$sum" == "xmskappe: exit code 0 |"* ]] &&
    { [[ "$sum" == *"left allocated: none"* ]] || { [ "$xms" = false ] && [[ "$sum" == *"XMS: no driver"* ]]; }; }; then
    ok "$what: simulated PC: $sum"
  else
    not_ok "$what: the runner ended with ${src:-?}: $(cat "$dir/sim.cmd" 2>/dev/null)"
    sed 's/^/    /' "$dir/sim.err" 2>/dev/null | tail -20
  fi
  check_recinfo "$dir/sim/RECINFO.TXT" "$what on the simulated PC"

  if [ "$expect" != - ]; then
    local e n text scr exps=()
    IFS=';' read -r -a exps <<<"$expect"
    for e in "${exps[@]}"; do
      n=${e%%:*} text=${e#*:}
      scr=$(printf '%s/SCR%03d.DMP' "$d" "$n")
      expect_text "$scr" "$text" && ok "$what: DOSBox's screen $n shows \"$text\"" ||
        { not_ok "$what: DOSBox's screen $n does not show \"$text\""; show_screen "DOSBox" "$scr"; }
    done
  fi

  # The screens in order, their kinds as the runner lists them: as many
  # timed waits and waits for keys in DOSBox as on the simulated PC.
  local kinds ndos nkinds ndelay nrec
  kinds=$(sim_kinds "$dir/sim.out")
  nkinds=$(grep -c . <<<"$kinds")
  ndelay=$(grep -c '^delay$' <<<"$kinds")
  ndos=$(find "$d" -maxdepth 1 -iname 'SCR[0-9][0-9][0-9].DMP' | wc -l)
  nrec=$(find "$dir/sim" -maxdepth 1 -iname 'SCR[0-9][0-9][0-9].DMP' | wc -l)
  [ "$ndos" -eq "$nkinds" ] &&
    ok "$what: $ndos screens in DOSBox as on the simulated PC, $ndelay of them at timed waits" ||
    not_ok "$what: $ndos screens in DOSBox, the runner saw $nkinds: $(tr '\n' ' ' <<<"$kinds")"
  if [ "$ndelay" -gt 0 ] && [ "$nrec" -lt "$ndos" ] && [ $((nrec + ndelay)) -eq "$ndos" ]; then
    # The runner's recorder files hold no screens of timed waits: those
    # are checked in DOSBox only, the others compared.
    echo "note - $what: the runner's --record keeps no screens of timed waits; those are checked in DOSBox only"
    local i=0 j=0 k pick="$dir/dosbox_keys"
    rm -rf "$pick" && mkdir -p "$pick"
    while read -r k; do
      if [ "$k" != delay ]; then
        cp "$(printf '%s/SCR%03d.DMP' "$d" $i)" "$(printf '%s/SCR%03d.DMP' "$pick" $j)" 2>/dev/null
        j=$((j + 1))
      fi
      i=$((i + 1))
    done <<<"$kinds"
    compare_screens "$pick" "$dir/sim" "$what, DOSBox against the simulated PC (waits for keys and the end)"
    return
  fi
  compare_screens "$d" "$dir/sim" "$what, DOSBox against the simulated PC"
}

# A scenario's DOSBox runs at once, at most $XK_DOS_JOBS of them (default:
# the processors, at most 8), then each scenario's checks.
test_xmskappe() {
  if [ ! -f "$XK_DOS_BUILD/XMSKAPPE.EXE" ] || [ ! -x "$XK_HOSTED_BUILD/xmskappe" ]; then
    not_ok "xmskappe: $XK_DOS_BUILD/XMSKAPPE.EXE or $XK_HOSTED_BUILD/xmskappe not built"
    return
  fi
  if ! load_scenarios; then
    not_ok "xmskappe: no scenarios in $XK_SCENARIOS"
    return
  fi
  local jobs=${XK_DOS_JOBS:-$(nproc 2>/dev/null || echo 2)}
  [ "$jobs" -gt 8 ] && [ -z "${XK_DOS_JOBS:-}" ] && jobs=8
  local s name ems xms keys expect args
  for s in "${XK_SCENARIO_LIST[@]}"; do
    IFS='|' read -r name ems xms keys expect args <<<"$s"
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    xk_dosbox "$name" "$ems" "$xms" "$keys" "$args" &
  done
  wait
  for s in "${XK_SCENARIO_LIST[@]}"; do
    IFS='|' read -r name ems xms keys expect args <<<"$s"
    xk_sim "$name" "$ems" "$xms" "$keys" "$args"
  done
  for s in "${XK_SCENARIO_LIST[@]}"; do
    IFS='|' read -r name ems xms keys expect args <<<"$s"
    xk_check "$name" "$ems" "$xms" "$keys" "$expect" "$args"
  done
}

# ---- the command tail: DOS's limits on both targets ---------------------------
#
# DOS hands a program at most 126 characters behind its name (DOSBox's
# shell cuts a longer line there, the blank in front counted), and the
# start-up splits them into at most 31 arguments. Each limit is run at it
# and one beyond, with "/a" last: kept, the state screen; cut off or
# dropped, the warning with its countdown. The runner gives the simulated
# PC the same tail and must say what it cut.
xk_tail_cases() {
  local x121 x122 a30 a31
  x121=$(printf 'x%.0s' $(seq 121))
  x122=$(printf 'x%.0s' $(seq 122))
  a30=$(printf 'x %.0s' $(seq 30))
  a31=$(printf 'x %.0s' $(seq 31))
  # name|keys|expect|runner's note (- none)|arguments
  printf '%s\n' \
    "tail_126|1C0D|0:XMS Version:       03.00|-|/$x121 /a" \
    "tail_127|1C0D|0:Das soll uebrig bleiben:        1020 MB|DOS passes the first 126 and cuts off \"a\"|/$x122 /a" \
    "args_31|1C0D|0:XMS Version:       03.00|-|$a30/a" \
    "args_32|1C0D|0:Das soll uebrig bleiben:        1020 MB|passes the first 31 of 32 arguments and drops \"/a\"|$a31/a"
}

test_command_tail() {
  local line name keys expect note args pids=()
  while IFS='|' read -r name keys expect note args; do
    [[ "$name" =~ ${XK_DOS_SCENARIOS:-.} ]] || continue
    xk_dosbox "$name" false true "$keys" "$args" &
    pids+=($!)
  done < <(xk_tail_cases)
  [ ${#pids[@]} -gt 0 ] || return
  wait "${pids[@]}"
  while IFS='|' read -r name keys expect note args; do
    [[ "$name" =~ ${XK_DOS_SCENARIOS:-.} ]] || continue
    xk_sim "$name" false true "$keys" "$args"
    xk_check "$name" false true "$keys" "$expect" "$args"
    local err="$XK_RUN_DIR/xk_$name/sim.err"
    if [ "$note" = - ]; then
      grep -E 'cuts off|drops' "$err" >/dev/null &&
        not_ok "$name: the runner says it cut a command line DOS passes whole: $(grep -E 'cuts off|drops' "$err")" ||
        ok "$name: the runner passes the whole command line and says nothing of it"
    else
      grep -F -- "$note" "$err" >/dev/null && ok "$name: the runner says: $note" ||
        { not_ok "$name: the runner does not say '$note'"; sed 's/^/    /' "$err"; }
    fi
  done < <(xk_tail_cases)
}

main() {
  if [ $# -lt 1 ] || [ $# -gt 2 ] || [ ! -d "$1" ]; then
    echo "usage: $0 <dos-build-dir> [hosted-build-dir]" >&2
    exit 2
  fi
  XK_DOS_BUILD=$(cd "$1" && pwd)
  XK_HOSTED_BUILD=$(cd "${2:-$1/..}" && pwd)
  command -v dosbox >/dev/null || { echo "dosbox is not installed" >&2; exit 2; }
  for t in HELLO KEYS SCRDUMP SELFTEST REC RECDUMP ABDEMO DOSINFO ABBENCH ABMENU RTCZEIT HELLOBOX MENUS; do
    [ -f "$XK_DOS_BUILD/$t.EXE" ] || { echo "missing $XK_DOS_BUILD/$t.EXE" >&2; exit 2; }
  done
  XK_RUN_DIR=$(mktemp -d /tmp/xk-dostest.XXXXXX)
  zeit_dosbox false &
  zeit_dosbox true &
  # the logo run to its end
  logo_run_dosbox false &
  logo_run_dosbox true &
  for ems in false true; do
    test_hello $ems
    test_selftest $ems
    test_abdemo $ems
    test_abdemo $ems abmenu "$XK_MENU_KEYS" /K:448
    test_abdemo $ems abmenu "$XK_MENU_DIAG_KEYS" /K:448
    test_abdemo $ems abmenu "$XK_MENU_ROWS_KEYS" /K:448
    for example in $XK_EXAMPLE_KEYS; do test_abdemo $ems "$(basename "$example" .key)" "$example"; done
    test_abmenu_speicher $ems
    test_xmskappe_speicher $ems ""
    test_xmskappe_speicher $ems /a
    report_dosinfo $ems
  done
  test_stack
  test_xmskappe
  test_command_tail
  wait
  zeit_check false
  zeit_check true
  logo_check false
  logo_check true
  logo_run_check false
  logo_run_check true
  if [ -n "${XK_DOS_KEEP:-}" ]; then echo "runs kept in $XK_RUN_DIR"; else rm -rf "$XK_RUN_DIR"; fi
  echo "$PASSED passed, $FAILED failed"
  [ $FAILED -eq 0 ]
}

if [ -z "${XK_DOS_LIB:-}" ]; then main "$@"; fi
