#!/usr/bin/env bash
# DOSBox-X harness: runs DOS programs of <dos-build-dir> in DOSBox-X (the
# wasm build of the npm package "emulators", headless under node, driven by
# run_dosbox_x.js) at fixed cycles, with EMS off and on, and compares their
# screens cell for cell with the same programs on the simulated PC with
# DOSBox-X's figures: XMSKAPPE's scenarios of xk_scenarios.txt (each run's
# XMS outcome read by DOSINFO.EXE in the same DOS session), ABDEMO and
# ABMENU, its time menu and start logo included.
# HELLO and SELFTEST run as in DOSBox. The probes, the recorder and the
# screen dumps are the DOSBox harness's (tests/dos/run_tests.sh, whose
# functions this one uses).
#
# A fault of the emulator itself (a WebAssembly RuntimeError: that build
# sometimes dies inside DOS's file closing) is a harness fault: the session
# is run again from a fresh drive, at most $XK_DOSBOX_X_RETRIES times (default
# 3); the retries are counted and listed at the end, and a session that
# never finishes fails. Programs of the sessions print into the console
# or into NUL, which the driver's console output shows as well
# (run_dosbox_x.js --console), rather than into redirected files, which
# provoke that fault.
#
#   tests/dos/dosbox_x/run_tests.sh build/dos [build]
#   XK_DOSBOX_X_DIR=DIR      where tools/ensure-deps installed the package
#                            (default: .deps/dosbox-x of the source tree)
#   XK_DOS_KEEP=1            keep the work directory
#   XK_DOS_JOBS=n            sessions at once (default: processors, <= 8)
#   XK_DOS_SCENARIOS=REGEX   only the XMSKAPPE sessions whose names match
# Ends with "N passed, M failed".
set -uo pipefail

XKX_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
XK_DOS_LIB=1 source "$XKX_HERE/../run_tests.sh"

XK_EMU_NAME=DOSBox-X
XKX_CYCLES=${XK_DOSBOX_X_CYCLES:-20000}
XKX_RETRIES=${XK_DOSBOX_X_RETRIES:-3}
XKX_TIMEOUT=${XK_DOSBOX_X_TIMEOUT:-120}
XKX_SCENARIOS="$XKX_HERE/xk_scenarios.txt"

# DOSBox-X's free extended memory (KB, function 88h) per memsize and EMS,
# as measured there; the simulated PC gets the same.
xkx_xms_free() {
  case "$1:$2" in
    1024:false) echo 1047488 ;;
    1024:true) echo 1047104 ;;
    512:false) echo 523200 ;;
    512:true) echo 522816 ;;
    64:false) echo 64448 ;;
    64:true) echo 64064 ;;
    *) return 1 ;;
  esac
}

# xkx_run <name> <memsize> <ems> <batch lines...>: one DOS session on a
# fresh drive holding the EXEs (and $XK_DOS_FILES) in $XK_RUN_DIR/<name>/c,
# its console output in $XK_RUN_DIR/<name>/console.txt. Runs again after a
# fault of the emulator; "<rc> <faults> <ms>" goes to
# $XK_RUN_DIR/<name>/session.rc (rc 0: finished).
xkx_run() {
  local name=$1 mem=$2 ems=$3
  shift 3
  local dir="$XK_RUN_DIR/$name" try=0 rc faults=0 t0 f line
  t0=$(date +%s%N)
  while :; do
    rm -rf "$dir/c"
    mkdir -p "$dir/c"
    cp "$XK_DOS_BUILD"/*.EXE "$dir/c/"
    for f in ${XK_DOS_FILES:-}; do cp "$f" "$dir/c/"; done
    {
      printf '@ECHO OFF\r\n'
      for line in "$@"; do printf '%s\r\n' "$line"; done
    } >"$dir/c/RUN.BAT"
    timeout $((XKX_TIMEOUT + 15)) node "$XKX_HERE/run_dosbox_x.js" --emulators="$XKX_EMULATORS" \
      --drive="$dir/c" --memsize="$mem" --ems="$ems" --cycles="$XKX_CYCLES" \
      --timeout="$XKX_TIMEOUT" --log="$dir/dosbox_x.log" --console="$dir/console.txt" \
      2>"$dir/driver.err"
    rc=$?
    [ $rc -eq 3 ] || break
    faults=$((faults + 1))
    cp "$dir/dosbox_x.log" "$dir/fault$faults.log" 2>/dev/null
    cp "$dir/driver.err" "$dir/fault$faults.err" 2>/dev/null
    [ $faults -le "$XKX_RETRIES" ] || break
  done
  echo "$rc $faults $((($(date +%s%N) - t0) / 1000000))" >"$dir/session.rc"
}

# xkx_session_ok <name> <label>: the session finished; its faults counted.
XKX_FAULTS=0
XKX_FAULT_LIST=
xkx_session_ok() {
  local name=$1 what=$2 rc faults ms
  read -r rc faults ms <"$XK_RUN_DIR/$name/session.rc"
  if [ "$faults" -gt 0 ]; then
    XKX_FAULTS=$((XKX_FAULTS + faults))
    XKX_FAULT_LIST="$XKX_FAULT_LIST $name:$faults"
  fi
  if [ "$rc" = 0 ]; then
    local retried=
    if [ "$faults" -gt 0 ]; then
      retried=", after $faults retries"
      echo "note - $what: DOSBox-X faulted $faults time(s), the session was run again: $(head -1 "$XK_RUN_DIR/$name/fault1.err")"
    fi
    ok "$what: DOSBox-X session finished (${ms} ms$retried)"
    return 0
  fi
  case $rc in
    3) not_ok "$what: DOSBox-X faulted $faults times: $(tail -1 "$XK_RUN_DIR/$name/driver.err")" ;;
    124) not_ok "$what: DOSBox-X session not finished in ${XKX_TIMEOUT}s" ;;
    *) not_ok "$what: DOSBox-X driver ended with $rc: $(tail -3 "$XK_RUN_DIR/$name/driver.err")" ;;
  esac
  return 1
}

# probe_section <console.txt> <n>: the lines DOSINFO printed after the
# marker "XK-PROBE n".
probe_section() {
  tr -d '\r' <"$1" 2>/dev/null | awk -v n="$2" '
    /^XK-PROBE / { on = ($2 == n); next }
    on { print }'
}

# xms88 <section text>: "largest total" of function 88h.
xms88() { awk '$1 == "XMS" && $2 == "88h" { print $4, $6 }' <<<"$1"; }

# ---- HELLO and SELFTEST -------------------------------------------------------

# The run time and the machine self-check in DOSBox-X, as in DOSBox 0.74:
# HELLO's own checks, arguments, keys typed by KEYS.EXE, exit code 42 and
# its red H in the top-left cell (its report goes to NUL, so that the
# screen stays as it left it: the console output that the driver keeps
# shows what a program writes to NUL too); SELFTEST's "N passed, 0
# failed", exit 0.
xkx_hello_selftest() {
  local ems=$1
  xkx_run "x_hello_ems_$ems" 1024 "$ems" "KEYS 1E61 011B" "HELLO ab  /max=512 > NUL" \
    "IF ERRORLEVEL 42 IF NOT ERRORLEVEL 43 ECHO EXIT 42>EXIT.TXT" "SCRDUMP SCREEN.DMP"
  xkx_run "x_selftest_ems_$ems" 1024 "$ems" "SELFTEST" \
    "$(exit_code_lines EXIT.TXT | head -1)" "$(exit_code_lines EXIT.TXT | tail -1)"
}

xkx_hello_selftest_check() {
  local ems=$1 what="hello in DOSBox-X ems=$1" dir="$XK_RUN_DIR/x_hello_ems_$1"
  local out="$dir/console.txt" last
  if xkx_session_ok "x_hello_ems_$ems" "$what"; then
    file_has "$dir/c/EXIT.TXT" "EXIT 42" && ok "$what: exit code 42" || not_ok "$what: exit code"
    tr -d '\r' <"$out" | grep -Ex '[1-9][0-9]* passed, 0 failed' >/dev/null && ok "$what: own checks" ||
      { not_ok "$what: own checks"; tr -d '\r' <"$out" | sed 's/^/    /'; }
    file_has "$out" "arg 1=[ab]" && file_has "$out" "arg 2=[/max=512]" &&
      tr -d '\r' <"$out" | grep '^HELLO argc=3 argv0=C:\\HELLO.EXE$' >/dev/null &&
      ok "$what: argc/argv from the PSP and the environment" || not_ok "$what: argv"
    file_has "$out" "typed 1E61 11B" && ok "$what: keys typed by KEYS.EXE" || not_ok "$what: typed keys"
    scr_to_text "$dir/c/SCREEN.DMP" >"$dir/screen.txt" 2>/dev/null
    grep -q '^01|H' "$dir/screen.txt" && sed -n '/^attributes:/,$p' "$dir/screen.txt" | grep '^01 4F' >/dev/null &&
      ok "$what: screen dump shows HELLO's red H in the top-left cell" || not_ok "$what: screen dump"
  fi
  what="selftest in DOSBox-X ems=$ems" dir="$XK_RUN_DIR/x_selftest_ems_$ems"
  xkx_session_ok "x_selftest_ems_$ems" "$what" || return
  last=$(tr -d '\r' <"$dir/console.txt" | grep ' passed, ' | tail -1)
  if [[ "$last" =~ ^([0-9]+)\ passed,\ 0\ failed$ ]] && [ "${BASH_REMATCH[1]}" -gt 0 ]; then
    ok "$what: $last"
  else
    not_ok "$what: last line '$last'"
    tr -d '\r' <"$dir/console.txt" | grep -v '^ok' | sed 's/^/    /'
  fi
  file_has "$dir/c/EXIT.TXT" "EXIT 0" && ok "$what: exit code 0" || not_ok "$what: exit code not 0"
}

# ---- ABDEMO and ABMENU -------------------------------------------------------

# The demo programs under the recorder, each walk with its key script
# (tests/dos/<walk>.key; "program:walk"), against build/<program> on the
# simulated PC with DOSBox-X's figures: every screen cell for cell.
# ABMENU's walks once it is built.
XKX_DEMOS=(abdemo:abdemo)
# REC's options a demo needs (ABMENU's walks record more screens than REC
# holds by default).
declare -A XKX_REC_OPTS=([abmenu]=/K:448)

# xkx_rec_sim <program> <walk> <ems> [options...]: sim_side for a session
# under REC, after it: DOSBox-X's figures and the free conventional memory
# that REC left there (DOSINFO's report after RECDUMP, marked XK-PROBE mem
# on the console).
xkx_rec_sim() {
  local prog=$1 walk=$2 ems=$3
  shift 3
  local out="$XK_RUN_DIR/x_${walk}_sim_ems_$ems"
  probe_section "$XK_RUN_DIR/x_${walk}_ems_$ems/console.txt" mem >"$out.mem"
  sim_side dosbox-x "$XKX_TIMEOUT" "$prog" "$XK_SRC/tests/dos/$walk.key" "$out.mem" "$out" \
    "$prog ($walk.key) ems=$ems on the simulated PC (--machine=dosbox-x)" "$@"
}

xkx_demo_run() {
  local prog=${1%%:*} walk=${1#*:} ems=$2 exe key
  exe=$(tr a-z A-Z <<<"$prog")
  key=$(tr a-z A-Z <<<"$walk").KEY
  XK_DOS_FILES="$XK_SRC/tests/dos/$walk.key" xkx_run "x_${walk}_ems_$ems" 1024 "$ems" \
    "REC ${XKX_REC_OPTS[$prog]:-}${XKX_REC_OPTS[$prog]:+ }$key" "$exe" "RECDUMP" "ECHO XK-PROBE mem" "DOSINFO"
}

xkx_demo_check() {
  local prog=${1%%:*} walk=${1#*:} ems=$2
  local name="x_${walk}_ems_$ems" d="$XK_RUN_DIR/x_${walk}_ems_$ems/c"
  local what="$prog ($walk.key) in DOSBox-X ems=$ems"
  xkx_session_ok "$name" "$what" || return
  tr -d '\r' <"$XK_RUN_DIR/$name/console.txt" 2>/dev/null | grep '^REC: resident' >/dev/null &&
    ok "$what: $(tr -d '\r' <"$XK_RUN_DIR/$name/console.txt" | grep '^REC: resident')" ||
    { not_ok "$what: REC did not stay resident"; sed 's/^/    /' "$XK_RUN_DIR/$name/console.txt"; }
  check_recinfo "$d/RECINFO.TXT" "$what"
  xkx_rec_sim "$prog" "$walk" "$ems"
  compare_screens "$d" "$XK_RUN_DIR/x_${walk}_sim_ems_$ems" "$what against the simulated PC (--machine=dosbox-x)"
}

# ---- ABMENU's time menu and its start logo ---------------------------------------
#
# The DOSBox harness's time walks (tests/dos/run_tests.sh, with its
# recorder options): abmenu3, the clock box (its digits masked, and checked
# against DOSBox-X's clock as INT 1Ah reports it, RTCZEIT.EXE just before
# ABMENU starts), the progress bar, the fast clock and the logo from the
# menu; abmenu4, "ABMENU /logo" ended by Alt+End; abmenu6, "ABMENU /logo"
# run to its end, its screens at each pass's end. Against build/abmenu
# --machine=dosbox-x. The logo waits its 70 seconds in the emulator's time,
# so these sessions start first and get a longer bound.
# walk|keys typed before ABMENU starts (KEYS.EXE)|REC's options|build/abmenu's|ABMENU's arguments
xkx_zeit_walks() {
  printf '%s\n' "abmenu3|-|$XK_MENU_ZEIT_REC|$XK_MENU_ZEIT_SIM|" \
    "abmenu4|9F00|$XK_MENU_LOGO_REC|$XK_MENU_LOGO_SIM|/logo" \
    "abmenu6|-|$XK_MENU_LOGO_RUN_REC|$XK_MENU_LOGO_RUN_SIM|/logo"
}
XKX_ZEIT_TIMEOUT=${XK_DOSBOX_X_ZEIT_TIMEOUT:-300}

xkx_zeit_run() {
  local walk=$1 ems=$2 typed rec args lines=()
  IFS='|' read -r _ typed rec _ args < <(xkx_zeit_walks | grep "^$walk|")
  [ "$walk" = abmenu3 ] && lines+=("ECHO XK-RTC" "RTCZEIT")
  [ "$typed" != - ] && lines+=("KEYS $typed")
  lines+=("REC $rec $(tr a-z A-Z <<<"$walk").KEY" "ABMENU${args:+ $args}" "RECDUMP" "ECHO XK-PROBE mem" "DOSINFO")
  XKX_TIMEOUT=$XKX_ZEIT_TIMEOUT XK_DOS_FILES="$XK_SRC/tests/dos/$walk.key" \
    xkx_run "x_${walk}_ems_$ems" 1024 "$ems" "${lines[@]}"
}

xkx_zeit_sim() {
  local walk=$1 ems=$2 sim args
  IFS='|' read -r _ _ _ sim args < <(xkx_zeit_walks | grep "^$walk|")
  # (the options split at blanks)
  xkx_rec_sim abmenu "$walk" "$ems" $sim $args
}

xkx_zeit_check() {
  local walk=$1 ems=$2
  local name="x_${walk}_ems_$ems" d="$XK_RUN_DIR/x_${walk}_ems_$ems/c" sim="$XK_RUN_DIR/x_${walk}_sim_ems_$ems"
  local con="$XK_RUN_DIR/x_${walk}_ems_$ems/console.txt"
  local what="abmenu ($walk.key) in DOSBox-X ems=$ems"
  xkx_session_ok "$name" "$what" || return
  tr -d '\r' <"$con" 2>/dev/null | grep '^REC: resident' >/dev/null ||
    { not_ok "$what: REC did not stay resident"; sed 's/^/    /' "$con"; }
  check_recinfo "$d/RECINFO.TXT" "$what"
  xkx_zeit_sim "$walk" "$ems"
  case $walk in
    abmenu3)
      zeit_screens "$d" "$sim" "$what" \
        "$(tr -d '\r' <"$con" | sed -n '/^XK-RTC$/,$p' | grep -m1 '^RTC ')" \
        "$XK_RUN_DIR/x_abmenu3_masked_$ems" ;;
    abmenu4) logo_alt_end_screens "$d" "$sim" "$what" ;;
    abmenu6)
      check_pass_ends "$d" "$what"
      compare_screens "$d" "$sim" "$what, DOSBox-X against the simulated PC" ;;
  esac
}

# ---- XMSKAPPE -----------------------------------------------------------------

XKX_SESSIONS=()   # session names in order
declare -A XKX_RUNS  # session -> "keys|free|args" lines, one a run
declare -A XKX_MEM XKX_EMS

xkx_load() {
  local line n=0 s mem ems keys free args
  while IFS= read -r line || [ -n "$line" ]; do
    n=$((n + 1))
    case "$line" in '#'* | '') continue ;; esac
    IFS='|' read -r s mem ems keys free args <<<"$line"
    s=$(trim "$s") mem=$(trim "$mem") ems=$(trim "$ems") keys=$(trim "$keys")
    free=$(trim "$free") args=$(trim "$args")
    if ! [[ "$s" =~ ^[a-z0-9_]+$ ]] || ! xkx_xms_free "$mem" "$ems" >/dev/null ||
      ! [[ "$keys" =~ ^(-|[0-9A-Fa-f]{1,4}( +[0-9A-Fa-f]{1,4})*)$ ]] || ! [[ "$free" =~ ^[0-9]+$ ]] ||
      { [ -n "${XKX_MEM[$s]:-}" ] && [ "${XKX_MEM[$s]}:${XKX_EMS[$s]}" != "$mem:$ems" ]; }; then
      echo "$XKX_SCENARIOS:$n: malformed run: $line" >&2
      return 1
    fi
    [[ "$s" =~ ${XK_DOS_SCENARIOS:-.} ]] || continue
    if [ -z "${XKX_MEM[$s]:-}" ]; then
      XKX_SESSIONS+=("$s")
      XKX_MEM[$s]=$mem XKX_EMS[$s]=$ems XKX_RUNS[$s]=
    fi
    XKX_RUNS[$s]+="$keys|$free|$args"$'\n'
  done <"$XKX_SCENARIOS"
  [ ${#XKX_SESSIONS[@]} -gt 0 ]
}

# The DOSBox-X side of a session: DOSINFO before, REC for all runs, then
# each run on a screen cleared by a mode set, its end screen, its exit
# code and DOSINFO after it.
xkx_dosbox_x() {
  local s=$1 dir="$XK_RUN_DIR/x_$s" keys free args k=0 all= lines=()
  mkdir -p "$dir"
  lines+=("ECHO XK-PROBE 0" "DOSINFO")
  while IFS='|' read -r keys free args; do
    [ -n "$keys" ] || continue
    k=$((k + 1))
    [ "$keys" != - ] && all="$all $keys"
    [ $k -eq 1 ] && lines+=("REC /W XK.KEY")
    lines+=("VMODE 3" "XMSKAPPE${args:+ $args}"
      "$(exit_code_lines "EXIT$k.TXT" | head -1)" "$(exit_code_lines "EXIT$k.TXT" | tail -1)"
      "SCRDUMP END$k.DMP" "ECHO XK-PROBE $k" "DOSINFO")
  done <<<"${XKX_RUNS[$s]}"
  lines+=("RECDUMP")
  if [ -n "$all" ]; then keys_file_text "${all# }" >"$dir/XK.KEY"; else : >"$dir/XK.KEY"; fi
  XK_DOS_FILES="$dir/XK.KEY" xkx_run "x_$s/dosbox_x" "${XKX_MEM[$s]}" "${XKX_EMS[$s]}" "${lines[@]}"
}

# The simulated PC's side: the runs one after another on one state file.
xkx_sim() {
  local s=$1 dir="$XK_RUN_DIR/x_$s" keys free args k=0 opts argv
  local xfree mem
  xfree=$(xkx_xms_free "${XKX_MEM[$s]}" "${XKX_EMS[$s]}")
  rm -f "$dir/sim.xms"
  while IFS='|' read -r keys free args; do
    [ -n "$keys" ] || continue
    k=$((k + 1))
    opts=(--machine=dosbox-x --xms-free="${xfree}K" --state="$dir/sim.xms" --screens=all
      --record="$dir/sim$k")
    # The free conventional memory that REC left (DOSINFO's report after the run).
    probe_section "$dir/dosbox_x/console.txt" $k >"$dir/sim$k.mem"
    mem=$(rec_dos_free "$dir/sim$k.mem" "$(program_paragraphs "$XK_DOS_BUILD/XMSKAPPE.EXE")")
    [ -n "$mem" ] && opts+=(--dos-free="$mem")
    [ "$keys" != - ] && opts+=("$(keys_option "$keys")")
    argv=()
    read -r -a argv <<<"$args"
    printf '%q ' "$XK_HOSTED_BUILD/xmskappe" "${opts[@]}" -- "${argv[@]}" >"$dir/sim$k.cmd"
    timeout "$XKX_TIMEOUT" "$XK_HOSTED_BUILD/xmskappe" "${opts[@]}" -- "${argv[@]}" \
      >"$dir/sim$k.out" 2>"$dir/sim$k.err"
    echo $? >"$dir/sim$k.rc"
  done <<<"${XKX_RUNS[$s]}"
}

# The runner's summary line: "free largest" after the run.
sim_after() {
  sed -n 's/.*| after: free \([0-9]*\) KB, largest \([0-9]*\) KB.*/\2 \1/p' "$1" 2>/dev/null | tail -1
}

xkx_check() {
  local s=$1 dir="$XK_RUN_DIR/x_$s" d="$XK_RUN_DIR/x_$s/dosbox_x/c"
  local con="$XK_RUN_DIR/x_$s/dosbox_x/console.txt"
  local label="xmskappe in DOSBox-X [$s: memsize=${XKX_MEM[$s]} ems=${XKX_EMS[$s]}]"
  xkx_session_ok "x_$s/dosbox_x" "$label" || return
  check_recinfo "$d/RECINFO.TXT" "$label"
  local before xfree
  xfree=$(xkx_xms_free "${XKX_MEM[$s]}" "${XKX_EMS[$s]}")
  before=$(xms88 "$(probe_section "$con" 0)")
  [ "$before" = "$xfree $xfree" ] && ok "$label: DOSBox-X's driver has $xfree KB free before the first run" ||
    not_ok "$label: DOSBox-X's driver before the first run: largest/total '$before', expected $xfree"
  local prev=${before%% *}

  # DOSBox-X's screens in the order of the runs: each run's recorded waits
  # (as many as the runner recorded before its end screen), then its end
  # screen from SCRDUMP. RECDUMP's own last screen shows DOSINFO's, not
  # the tool's, and is left out.
  local pick="$dir/dosbox_x_screens" simall="$dir/sim_screens"
  rm -rf "$pick" "$simall" && mkdir -p "$pick" "$simall"
  local keys free args k=0 i=0 j=0 n m what after want sum src
  while IFS='|' read -r keys free args; do
    [ -n "$keys" ] || continue
    k=$((k + 1))
    what="$label run $k: xmskappe ${args:-(no arguments)}"
    file_has "$d/EXIT$k.TXT" "EXIT 0" && ok "$what: exit code 0 in DOSBox-X" ||
      not_ok "$what: exit code in DOSBox-X not 0"
    after=$(xms88 "$(probe_section "$con" $k)")
    if [ "$after" = "$free $free" ]; then
      [ "$free" = "$prev" ] && want="as before the run" || want="the target left free"
      ok "$what: DOSBox-X's driver: $free KB free, largest block $free KB ($want)"
    else
      not_ok "$what: DOSBox-X's driver after the run: largest/total '${after:-none}', expected $free $free"
      probe_section "$con" $k | grep '^XMS' | sed 's/^/    /'
    fi
    src=$(cat "$dir/sim$k.rc" 2>/dev/null)
    sum=$(grep '^xmskappe: exit code' "$dir/sim$k.err" 2>/dev/null | tail -1)
    if [ "$src" = 0 ] && [[ "$sum" == "xmskappe: exit code 0 |"* ]] && [ "$(sim_after "$dir/sim$k.err")" = "$free $free" ]; then
      ok "$what: simulated PC: $sum"
    else
      not_ok "$what: the runner ended with ${src:-?}, expected $free KB free after: $(cat "$dir/sim$k.cmd" 2>/dev/null)"
      sed 's/^/    /' "$dir/sim$k.err" 2>/dev/null | tail -10
    fi
    prev=${after%% *}
    check_recinfo "$dir/sim$k/RECINFO.TXT" "$what on the simulated PC"
    n=$(find "$dir/sim$k" -maxdepth 1 -iname 'SCR[0-9][0-9][0-9].DMP' | wc -l)
    for ((m = 0; m < n; m++)); do
      cp "$(printf '%s/sim%d/SCR%03d.DMP' "$dir" $k $m)" "$(printf '%s/SCR%03d.DMP' "$simall" $j)"
      if [ $m -lt $((n - 1)) ]; then
        cp "$(printf '%s/SCR%03d.DMP' "$d" $i)" "$(printf '%s/SCR%03d.DMP' "$pick" $j)" 2>/dev/null
        i=$((i + 1))
      else
        cp "$d/END$k.DMP" "$(printf '%s/SCR%03d.DMP' "$pick" $j)" 2>/dev/null
      fi
      j=$((j + 1))
    done
  done <<<"${XKX_RUNS[$s]}"
  # Every wait DOSBox-X's recorder saw belongs to a run (RECDUMP adds one).
  local nrec
  nrec=$(find "$d" -maxdepth 1 -iname 'SCR[0-9][0-9][0-9].DMP' | wc -l)
  [ "$nrec" -eq $((i + 1)) ] && ok "$label: $i screens at waits in DOSBox-X, as many as on the simulated PC" ||
    not_ok "$label: $((nrec - 1)) screens at waits in DOSBox-X, $i on the simulated PC"
  compare_screens "$pick" "$simall" "$label, DOSBox-X against the simulated PC (--machine=dosbox-x)"
}

# The driver refuses what it does not know: a misspelt option would leave
# the emulator on its default (memsize 1024 for --memsiz=512, say).
xkx_driver_options() {
  local err
  err=$(node "$XKX_HERE/run_dosbox_x.js" --emulators="$XKX_EMULATORS" --drive=/nonexistent --memsiz=512 2>&1)
  [ $? -eq 2 ] && [[ "$err" == *"unexpected argument --memsiz=512"* ]] &&
    ok "run_dosbox_x.js refuses an option it does not know" ||
    not_ok "run_dosbox_x.js took --memsiz=512: $err"
}

# The machine's figures in DOSBox-X (report only).
xkx_report() {
  local s
  for s in "${XKX_SESSIONS[@]}"; do
    [ "${XKX_MEM[$s]}" = 1024 ] || continue
    case " ${XKX_SEEN:-} " in *" ${XKX_EMS[$s]} "*) continue ;; esac
    XKX_SEEN="${XKX_SEEN:-} ${XKX_EMS[$s]}"
    echo "--- DOSINFO.EXE in DOSBox-X, memsize=1024 ems=${XKX_EMS[$s]} (report only) ---"
    probe_section "$XK_RUN_DIR/x_$s/dosbox_x/console.txt" 0 | sed 's/^/  /'
    echo "--- end ---"
  done
}

xkx_main() {
  if [ $# -lt 1 ] || [ $# -gt 2 ] || [ ! -d "$1" ]; then
    echo "usage: $0 <dos-build-dir> [hosted-build-dir]" >&2
    exit 2
  fi
  XK_DOS_BUILD=$(cd "$1" && pwd)
  XK_HOSTED_BUILD=$(cd "${2:-$1/..}" && pwd)
  XKX_EMULATORS=${XK_DOSBOX_X_DIR:-$XK_SRC/.deps/dosbox-x}
  command -v node >/dev/null || { echo "node is not installed (make deps names it)" >&2; exit 2; }
  local want have
  want=$(cat "$XKX_HERE/emulators-version")
  have=$(node -p "require('$XKX_EMULATORS/node_modules/emulators/package.json').version" 2>/dev/null)
  [ "$have" = "$want" ] || {
    echo "the npm package emulators $want is not in $XKX_EMULATORS (found '${have:-none}'; make deps installs it)" >&2
    exit 2
  }
  local t
  for t in XMSKAPPE DOSINFO REC RECDUMP SCRDUMP VMODE ABDEMO; do
    [ -f "$XK_DOS_BUILD/$t.EXE" ] || { echo "missing $XK_DOS_BUILD/$t.EXE" >&2; exit 2; }
  done
  for t in xmskappe abdemo; do
    [ -x "$XK_HOSTED_BUILD/$t" ] || { echo "missing $XK_HOSTED_BUILD/$t" >&2; exit 2; }
  done
  xkx_load || { echo "no scenarios in $XKX_SCENARIOS" >&2; exit 2; }
  XK_RUN_DIR=$(mktemp -d /tmp/xk-dosbox-x.XXXXXX)
  local jobs=${XK_DOS_JOBS:-$(nproc 2>/dev/null || echo 2)}
  [ "$jobs" -gt 8 ] && [ -z "${XK_DOS_JOBS:-}" ] && jobs=8
  # A session at memsize 1024 holds about 1.3 GB: no more sessions at once
  # than the free memory holds, so that none is killed for memory.
  local mem_kb fit
  mem_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null)
  if [ -n "$mem_kb" ]; then
    fit=$((mem_kb / 1572864))
    [ $fit -lt 1 ] && fit=1
    [ "$jobs" -gt $fit ] && jobs=$fit
  fi
  local t0 s ems
  t0=$(date +%s)

  # Every DOSBox-X session at once (at most $jobs), the simulated PC after them.
  if [ -f "$XK_DOS_BUILD/ABMENU.EXE" ] && [ -x "$XK_HOSTED_BUILD/abmenu" ]; then
    for t in abmenu abmenu2; do [ -f "$XK_SRC/tests/dos/$t.key" ] && XKX_DEMOS+=("abmenu:$t"); done
  fi
  local prog walk zeit=()
  if [ -f "$XK_DOS_BUILD/ABMENU.EXE" ] && [ -f "$XK_DOS_BUILD/RTCZEIT.EXE" ] &&
    [ -f "$XK_DOS_BUILD/KEYS.EXE" ] && [ -x "$XK_HOSTED_BUILD/abmenu" ]; then
    while IFS='|' read -r walk _; do zeit+=("$walk"); done < <(xkx_zeit_walks)
  fi
  # The time walks first: they take longest. (A run: function and walk.)
  local run runs=()
  for walk in "${zeit[@]}"; do runs+=("xkx_zeit_run $walk"); done
  for prog in "${XKX_DEMOS[@]}"; do runs+=("xkx_demo_run $prog"); done
  for run in "${runs[@]}"; do
    for ems in false true; do
      while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
      $run $ems &
    done
  done
  for ems in false true; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    xkx_hello_selftest $ems &
  done
  for s in "${XKX_SESSIONS[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    xkx_dosbox_x "$s" &
  done
  wait
  # The simulated PC's sides, each with what its session measured.
  for s in "${XKX_SESSIONS[@]}"; do xkx_sim "$s"; done

  xkx_report
  xkx_driver_options
  for ems in false true; do xkx_hello_selftest_check $ems; done
  for prog in "${XKX_DEMOS[@]}"; do
    for ems in false true; do xkx_demo_check "$prog" $ems; done
  done
  for walk in "${zeit[@]}"; do
    for ems in false true; do xkx_zeit_check "$walk" $ems; done
  done
  for s in "${XKX_SESSIONS[@]}"; do xkx_check "$s"; done
  echo "DOSBox-X: $XKX_FAULTS emulator faults, each session that faulted run again${XKX_FAULT_LIST:+ (session:faults$XKX_FAULT_LIST)}; $(($(date +%s) - t0)) s"
  if [ -n "${XK_DOS_KEEP:-}" ]; then echo "runs kept in $XK_RUN_DIR"; else rm -rf "$XK_RUN_DIR"; fi
  echo "$PASSED passed, $FAILED failed"
  [ $FAILED -eq 0 ]
}

xkx_main "$@"
