#!/usr/bin/env bash
# DOSBox harness: runs the DOS programs of <dos-build-dir> in DOSBox under a
# fixed configuration, each in a batch with pre-typed keys (KEYS.EXE), and
# captures the displayed text page afterwards (SCRDUMP.EXE, converted here
# into characters and attributes in hex). Every DOSBox run is bounded in
# time. Ends with "N passed, M failed" for its own checks.
#
#   tests/dos/run_tests.sh build/dos [build]    all runs; the hosted build
#                                               (default: the parent of the
#                                               DOS one) gives build/abdemo
#   XK_DOS_KEEP=1 tests/dos/run_tests.sh ...    keep the work directory
#
# Library use from other scripts: source it with XK_DOS_LIB=1, then
#   dos_run <name> <ems true|false> <batch lines...>
# runs the lines (after "@ECHO OFF") in a fresh C: drive holding the EXEs
# (and the files named in $XK_DOS_FILES);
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
xms=true
ems=$ems
umb=true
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
# $XK_DOSBOX_CYCLES sets the CPU speed (default max).
dos_run() {
  local name=$1 ems=$2
  shift 2
  local dir="$XK_RUN_DIR/$name"
  rm -rf "$dir"
  mkdir -p "$dir/c"
  cp "$XK_DOS_BUILD"/*.EXE "$dir/c/"
  local f
  for f in ${XK_DOS_FILES:-}; do cp "$f" "$dir/c/"; done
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

file_has() { tr -d '\r' <"$1" 2>/dev/null | grep -qxF -- "$2"; }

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
  tr -d '\r' <"$d/OUT.TXT" 2>/dev/null | grep -Eqx '[1-9][0-9]* passed, 0 failed' && ok "hello ems=$ems: own checks" ||
    { not_ok "hello ems=$ems: own checks"; tr -d '\r' <"$d/OUT.TXT" 2>/dev/null | sed 's/^/    /'; }
  file_has "$d/OUT.TXT" "arg 1=[ab]" && file_has "$d/OUT.TXT" "arg 2=[/max=512]" &&
    tr -d '\r' <"$d/OUT.TXT" | grep -q '^HELLO argc=3 argv0=C:\\HELLO.EXE$' &&
    ok "hello ems=$ems: argc/argv from the PSP and the environment" || not_ok "hello ems=$ems: argv"
  file_has "$d/OUT.TXT" "typed 1E61 11B" && ok "hello ems=$ems: keys typed by KEYS.EXE" ||
    not_ok "hello ems=$ems: typed keys"
  local scr="$XK_RUN_DIR/hello_ems_$1/screen.txt"
  if [ -f "$scr" ] && grep -q '^01|H' "$scr" && sed -n '/^attributes:/,$p' "$scr" | grep -q '^01 4F'; then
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

# compare_screens <dosbox-dir> <sim-dir> <label>
compare_screens() {
  local dos=$1 sim=$2 what=$3
  local nd ns
  nd=$(find "$dos" -maxdepth 1 -iname 'SCR[0-9][0-9][0-9].DMP' | wc -l)
  ns=$(find "$sim" -maxdepth 1 -iname 'SCR[0-9][0-9][0-9].DMP' | wc -l)
  if [ "$nd" -eq 0 ] || [ "$nd" -ne "$ns" ]; then
    not_ok "$what: $nd screens in DOSBox, $ns on the simulated PC"
    return
  fi
  local i=0 bad=0 name
  while [ $i -lt "$nd" ]; do
    name=$(printf 'SCR%03d.DMP' $i)
    if ! cmp -s "$dos/$name" "$sim/$name"; then
      bad=$((bad + 1))
      echo "--- $what: screen $i ($name) differs"
      echo "DOSBox:"
      scr_to_text "$dos/$name" | sed 's/^/  /'
      echo "simulated PC:"
      scr_to_text "$sim/$name" | sed 's/^/  /'
      echo "differing lines (< DOSBox, > simulated PC):"
      diff <(scr_to_text "$dos/$name") <(scr_to_text "$sim/$name") | grep '^[<>]' | sed 's/^/  /'
      echo "differing cells (1-based; character and attribute in hex; DOSBox / simulated PC):"
      cell_diff "$dos/$name" "$sim/$name" | sed 's/^/  /'
    fi
    i=$((i + 1))
  done
  [ $bad -eq 0 ] && ok "$what: all $nd screens equal cell for cell" ||
    not_ok "$what: $bad of $nd screens differ"
}

# The simulated PC's recording, once for both DOSBox runs.
record_sim() {
  local out="$XK_RUN_DIR/abdemo_sim"
  rm -rf "$out"
  if [ ! -x "$XK_HOSTED_BUILD/abdemo" ]; then
    not_ok "abdemo on the simulated PC: $XK_HOSTED_BUILD/abdemo not built"
    return
  fi
  if timeout "$XK_DOSBOX_TIMEOUT" "$XK_HOSTED_BUILD/abdemo" --keys="$XK_DEMO_KEYS" --record="$out" \
    >"$XK_RUN_DIR/abdemo_sim.log" 2>&1; then
    ok "abdemo on the simulated PC ran to its end"
  else
    not_ok "abdemo on the simulated PC failed"
    sed 's/^/    /' "$XK_RUN_DIR/abdemo_sim.log" | tail -20
  fi
  check_recinfo "$out/RECINFO.TXT" "abdemo on the simulated PC"
}

test_abdemo() {
  local ems=$1 name="abdemo_ems_$1"
  local d="$XK_RUN_DIR/$name/c"
  XK_DOS_FILES="$XK_DEMO_KEYS" dos_run "$name" "$ems" \
    "REC ABDEMO.KEY > REC.TXT" \
    "ABDEMO" \
    "RECDUMP"
  local rc=$?
  [ $rc -eq 0 ] && ok "abdemo ems=$ems: DOSBox ended in time" || not_ok "abdemo ems=$ems: DOSBox rc=$rc"
  tr -d '\r' <"$d/REC.TXT" 2>/dev/null | grep -q '^REC: resident' &&
    ok "abdemo ems=$ems: $(tr -d '\r' <"$d/REC.TXT")" ||
    { not_ok "abdemo ems=$ems: REC did not stay resident"; tr -d '\r' <"$d/REC.TXT" 2>/dev/null | sed 's/^/    /'; }
  check_recinfo "$d/RECINFO.TXT" "abdemo ems=$ems in DOSBox"
  compare_screens "$d" "$XK_RUN_DIR/abdemo_sim" "abdemo ems=$ems, DOSBox against the simulated PC"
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

# ABBENCH at a fixed cycle count: anzt of a full window against REP MOVSW
# of a page (report only, never a pass or fail on speed).
report_bench() {
  local d="$XK_RUN_DIR/abbench/c"
  XK_DOSBOX_CYCLES="fixed ${XK_BENCH_CYCLES:-20000}" dos_run abbench false "ABBENCH 200 > BENCH.TXT"
  echo "--- ABBENCH.EXE, DOSBox cycles=fixed ${XK_BENCH_CYCLES:-20000} (report only) ---"
  tr -d '\r' <"$d/BENCH.TXT" 2>/dev/null | sed 's/^/  /'
  echo "--- end ---"
}

main() {
  if [ $# -lt 1 ] || [ $# -gt 2 ] || [ ! -d "$1" ]; then
    echo "usage: $0 <dos-build-dir> [hosted-build-dir]" >&2
    exit 2
  fi
  XK_DOS_BUILD=$(cd "$1" && pwd)
  XK_HOSTED_BUILD=$(cd "${2:-$1/..}" && pwd)
  command -v dosbox >/dev/null || { echo "dosbox is not installed" >&2; exit 2; }
  for t in HELLO KEYS SCRDUMP SELFTEST REC RECDUMP ABDEMO DOSINFO ABBENCH; do
    [ -f "$XK_DOS_BUILD/$t.EXE" ] || { echo "missing $XK_DOS_BUILD/$t.EXE" >&2; exit 2; }
  done
  XK_RUN_DIR=$(mktemp -d /tmp/xk-dostest.XXXXXX)
  record_sim
  for ems in false true; do
    test_hello $ems
    test_selftest $ems
    test_abdemo $ems
    report_dosinfo $ems
  done
  report_bench
  if [ -n "${XK_DOS_KEEP:-}" ]; then echo "runs kept in $XK_RUN_DIR"; else rm -rf "$XK_RUN_DIR"; fi
  echo "$PASSED passed, $FAILED failed"
  [ $FAILED -eq 0 ]
}

if [ -z "${XK_DOS_LIB:-}" ]; then main "$@"; fi
