#!/usr/bin/env bash
# The real-PC tier: the DOS build on FreeDOS with HimemX in QEMU and Bochs
# (tests/realpc/boot.sh, one boot a run, all at once up to $XK_REALPC_JOBS).
#  - XMSKAPPE's job (tests/realpc/cases.txt): RAM sizes, machine types,
#    drivers and their options, layouts of extended memory made by XMSLAGE;
#    the total free after each run checked against the driver's own
#    answers; the table printed with free before, after and expected.
#  - Screens: every scenario of tests/dos/xk_scenarios.txt (without EMS,
#    which FreeDOS does not offer) in QEMU and in Bochs, ABDEMO, the ABMENU
#    walks and the examples in QEMU, each under REC, cell for cell against
#    the simulated PC on --machine=qemu / --machine=bochs at the same RAM,
#    the cursor's shape after the program too.
# Ends with "N passed, M failed". Without fixtures it says so in one line
# and passes (tests/realpc/README.md).
#
#   tests/realpc/run_tests.sh build/dos build
#   XK_REALPC_CASES=REGEX        only the cases (and scenarios) whose names match
#   XK_REALPC_PARTS="cases qemu bochs programs"   the parts to run (default all)
#   XK_REALPC_JOBS=n             boots at once (default: processors, at most 12)
#   XK_REALPC_KEEP=1             keep the runs' folders
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The DOSBox harness's library: ok/not_ok, scr_to_text, compare_screens,
# check_recinfo, rec_dos_free, program_paragraphs, load_scenarios.
XK_DOS_LIB=1 . "$here/../dos/run_tests.sh"
# shellcheck source=tests/realpc/fixtures.sh
. "$here/fixtures.sh"

XK_REALPC_CASE_FILE="$here/cases.txt"
XK_REALPC_SIM_TIMEOUT=${XK_REALPC_SIM_TIMEOUT:-120}
# The screens are compared at this RAM, the presets' default; the
# scenarios that reserve also at 512 MB, where the warning comes.
XK_REALPC_COMPARE_RAM=2048
XK_REALPC_WARN_SCENARIOS='^(noargs|ra|max5_0)$'
XK_EMU_NAME=QEMU
# A walk's differing screens shown in full: the first three.
XK_COMPARE_SHOW=${XK_COMPARE_SHOW:-3}
# A boot on a loaded host takes many times its 3 seconds.
export XK_REALPC_TIMEOUT=${XK_REALPC_TIMEOUT:-240}

# ---- running boots at once -------------------------------------------------

# boot_bg <dir> <emu> <ram> <machine>: boot.sh in the background; its
# exit status and seconds into <dir>.rc.
boot_bg() {
  local dir=$1 emu=$2 ram=$3 machine=$4
  while [ "$(jobs -rp | wc -l)" -ge "$XK_REALPC_JOBS" ]; do wait -n; done
  (
    t0=$(date +%s%N)
    XK_REALPC_DOS_BUILD="$XK_DOS_BUILD" "$here/boot.sh" "$emu" "$ram" "$machine" "$dir" >"$dir.boot.log" 2>&1
    rc=$?
    echo "$rc $((($(date +%s%N) - t0) / 1000000))" >"$dir.rc"
  ) &
}

# boot_ok <dir> <label>: the boot powered off in time; otherwise what
# boot.sh said (the screen of a hang among it).
boot_ok() {
  local rc ms
  read -r rc ms <"$1.rc" 2>/dev/null
  if [ "${rc:-x}" = 0 ]; then
    ok "$2: DOS ran the batch and powered off (${ms} ms)"
    return 0
  fi
  not_ok "$2: boot.sh ended with ${rc:-?}"
  sed 's/^/    /' "$1.boot.log" 2>/dev/null | head -40
  return 1
}

# The value of "key value" lines of a text file of DOS's (CR LF).
field() { tr -d '\r' <"$1" 2>/dev/null | awk -v k="$2" '$0 ~ "^" k " " { sub("^" k " ", ""); print; exit }'; }
# 88h's total free KB in an XMSLAGE INFO report; "none" without a driver.
xms_total() {
  if tr -d '\r' <"$1" 2>/dev/null | grep -qx 'XMS none'; then echo none; return; fi
  field "$1" "XMS 88h" | awk '{ print $4 }'
}

# ---- XMSKAPPE's job: the case table --------------------------------------------

XK_REALPC_CASE_LIST=()

load_cases() {
  local line n=0 name mach driver layout keys args expect checks
  XK_REALPC_CASE_LIST=()
  while IFS= read -r line || [ -n "$line" ]; do
    n=$((n + 1))
    case "$line" in '#'* | '') continue ;; esac
    IFS='|' read -r name mach driver layout keys args expect checks <<<"$line"
    name=$(trim "$name") mach=$(trim "$mach") driver=$(trim "$driver") layout=$(trim "$layout")
    keys=$(trim "$keys") args=$(trim "$args") expect=$(trim "$expect") checks=$(trim "$checks")
    if ! [[ "$name" =~ ^[a-z0-9_]+$ ]] || ! [[ "$mach" =~ ^(qemu|bochs)\ [0-9]+\ [-a-z0-9]+$ ]] ||
      ! [[ "$keys" =~ ^(-|[0-9A-Fa-f]{1,4}( +[0-9A-Fa-f]{1,4})*)$ ]] ||
      ! [[ "$expect" =~ ^(target|before|blocks|none)!?(\;(target|before|blocks|none)!?)*$ ]] ||
      ! [[ "$checks" =~ ^(-|(row25|cursor|wait15|handles=[0-9]+)!?(,(row25|cursor|wait15|handles=[0-9]+)!?)*)$ ]]; then
      echo "$XK_REALPC_CASE_FILE:$n: malformed case: $line" >&2
      return 1
    fi
    [[ "$name" =~ ${XK_REALPC_CASES:-.} ]] || continue
    XK_REALPC_CASE_LIST+=("$name|$mach|$driver|$layout|$keys|$args|$expect|$checks")
  done <"$XK_REALPC_CASE_FILE"
}

# The runs of an arguments field, one a line ("a ; b" is two runs).
case_runs() {
  awk -v s="$1" 'BEGIN { n = split(s, r, ";"); if (n == 0) print ""
                         for (i = 1; i <= n; i++) { gsub(/^ +| +$/, "", r[i]); print r[i] } }'
}

# The target of a run's arguments in KB: 1020 MB, or /max= with three
# digits (the cases give no other form).
run_target() {
  if [[ "$1" =~ /max=([0-9]{3}) ]]; then echo $((10#${BASH_REMATCH[1]} * 1024)); else echo 1044480; fi
}

has_check() { [[ ",$1," == *",$2,"* || ",$1," == *",$2!,"* ]]; }
pending() { [[ ",$1," == *",$2!,"* ]]; }

case_boot() {
  local name=$1 mach=$2 driver=$3 layout=$4 keys=$5 args=$6 checks=$8
  local dir="$XK_RUN_DIR/case_$name" emu ram machine i=0 run
  read -r emu ram machine <<<"$mach"
  mkdir -p "$dir"
  if [ "$driver" = - ]; then : >"$dir/config.txt"; else printf '%s\r\n' "$driver" >"$dir/config.txt"; fi
  keys_file_text "$keys" >"$dir/XK.KEY"
  [ "$layout" = - ] && layout=
  {
    echo "XMSLAGE $layout INFO > BEFORE.TXT"
    echo "REC /W XK.KEY > REC.TXT"
    echo "CLS"
    has_check "$checks" row25 && echo "RPCTOOL ROW25 XK-ROW25"
    while IFS= read -r run; do
      i=$((i + 1))
      echo "RPCTOOL MARK run $i"
      echo "RPCTOOL TICKS > T$i.TXT"
      echo "XMSKAPPE${run:+ $run}"
      echo "RPCTOOL TICKS > U$i.TXT"
      echo "RPCTOOL CURSOR > CURSOR$i.TXT"
      echo "XMSLAGE INFO > AFTER$i.TXT"
    done < <(case_runs "$args")
    # The screens of every run; the cursor is checked after the last.
    echo "RECDUMP"
    echo "RPCTOOL CURSOR > CURSOR.TXT"
  } >"$dir/autoexec.txt"
  boot_bg "$dir" "$emu" "$ram" "$machine"
}

# best_blocks <target> <free block KB...>: the largest sum of whole blocks
# not above the target (the sizes come in few distinct values: each
# distinct value is taken 0..count times).
best_blocks() {
  local target=$1
  shift
  printf '%s\n' "$@" | sort -n | uniq -c | awk -v t="$target" '
    BEGIN { n = 0 }
    { size[n] = $2; cnt[n] = $1; n++ }
    function best(i, sum,   k, b, r) {
      if (sum > t) return -1
      if (i == n) return sum
      b = -1
      for (k = 0; k <= cnt[i]; k++) {
        r = best(i + 1, sum + k * size[i])
        if (r > b) b = r
        if (sum + k * size[i] > t) break
      }
      return b
    }
    END { print best(0, 0) }'
}

# The case table's rows, printed after the checks.
XK_REALPC_TABLE=()

case_check() {
  local name=$1 mach=$2 driver=$3 layout=$4 keys=$5 args=$6 expect=$7 checks=$8
  local dir="$XK_RUN_DIR/case_$name" o="$XK_RUN_DIR/case_$name/out"
  local what="case $name [$mach, ${driver#DEVICE=A:\\}, layout ${layout}, XMSKAPPE ${args:-(no arguments)}]"
  boot_ok "$dir" "$what" || { XK_REALPC_TABLE+=("$name|$mach|$driver|$layout|$args|?|?|?|boot failed"); return; }
  tr -d '\r' <"$o/REC.TXT" 2>/dev/null | grep '^REC: resident' >/dev/null ||
    not_ok "$what: REC did not stay resident"
  check_recinfo "$o/RECINFO.TXT" "$what"

  local before after want e i=0 run target verdict free_blocks exps=()
  before=$(xms_total "$o/BEFORE.TXT")
  IFS=';' read -r -a exps <<<"$expect"
  while IFS= read -r run; do
    i=$((i + 1))
    e=${exps[$((i - 1))]:-}
    target=$(run_target "$run")
    after=$(xms_total "$o/AFTER$i.TXT")
    case "${e%!}" in
    target) want=$target ;;
    before) want=$before ;;
    none) want=none ;;
    blocks)
      read -r -a free_blocks <<<"$(field "$o/BEFORE.TXT" "XMS free blocks [0-9]*:")"
      want=$(best_blocks "$target" "${free_blocks[@]}")
      ;;
    esac
    local label="$what, run $i: free before ${before:-?} KB, after ${after:-?} KB, expected ${want:-?} KB (${e})"
    if [ -n "$after" ] && [ "$after" = "$want" ]; then
      ok "$label"
      verdict=ok
    elif [[ "$e" == *! ]]; then
      not_ok "$label - awaits the mend of the full handle table"
      verdict="FAIL, awaits the handle-table mend"
    else
      not_ok "$label"
      verdict=FAIL
      tr -d '\r' <"$o/AFTER$i.TXT" 2>/dev/null | sed 's/^/    /'
    fi
    XK_REALPC_TABLE+=("$name|$mach|$driver|$layout|${run:-(none)}|${before:-?}|${after:-?}|${want:-?}|$verdict")
    before=$after
  done < <(case_runs "$args")

  local c awaits
  IFS=',' read -r -a cs <<<"$checks"
  for c in "${cs[@]}"; do
    [ "$c" = - ] && continue
    awaits=
    case "${c%!}" in
    row25) awaits="the row-count mend" ;;
    cursor) awaits="the cursor mend" ;;
    wait15) awaits="the wait mend" ;;
    esac
    if case_extra_check "${c%!}" "$o" "${mach%% *}"; then
      ok "$what: ${c%!}: $XK_CHECK_SAYS"
    elif [[ "$c" == *! ]]; then
      not_ok "$what: ${c%!}: $XK_CHECK_SAYS - awaits $awaits"
    else
      not_ok "$what: ${c%!}: $XK_CHECK_SAYS"
    fi
  done
}

# case_extra_check <check> <out-dir> <emulator>: 0 when it holds; says what
# it found in XK_CHECK_SAYS.
case_extra_check() {
  local c=$1 o=$2 emu=$3 line t0 t1 dt
  case "$c" in
  row25)
    local scr="$o/SCR000.DMP"
    if [ ! -f "$scr" ]; then XK_CHECK_SAYS="no screen recorded"; return 1; fi
    if dump_text "$scr" 25 1 8 | grep -qF 'XK-ROW25'; then
      XK_CHECK_SAYS="the first screen still shows row 25's old text 'XK-ROW25'"
      return 1
    fi
    XK_CHECK_SAYS="the first screen cleared row 25"
    ;;
  cursor)
    line=$(tr -d '\r' <"$o/CURSOR.TXT" 2>/dev/null)
    local type crtc_a crtc_b
    read -r _ _ type _ crtc_a crtc_b _ <<<"$line"
    if [ -z "$crtc_b" ]; then XK_CHECK_SAYS="no cursor report ('$line')"; return 1; fi
    XK_CHECK_SAYS="after the run: $line"
    # Hidden: bit 5 of the start line (BIOS data area, CRTC 0Ah), or a start below the end.
    (((0x$type >> 8) & 0x20)) && return 1
    ((0x$crtc_a & 0x20)) && return 1
    (((0x$crtc_a & 0x1F) > (0x$crtc_b & 0x1F))) && return 1
    XK_CHECK_SAYS="visible after the run ($line)"
    ;;
  wait15)
    t0=$(field "$o/T1.TXT" ticks) t1=$(field "$o/U1.TXT" ticks)
    if [ -z "$t0" ] || [ -z "$t1" ]; then XK_CHECK_SAYS="no tick counts"; return 1; fi
    dt=$(((t1 - t0 + 1573040) % 1573040))
    XK_CHECK_SAYS="the run took $dt BIOS ticks ($(awk -v t="$dt" 'BEGIN { printf "%.1f", t / 18.2065 }') s)"
    # Bochs' time is the emulated processor's, so its count holds under
    # any load; SeaBIOS times AH=86h by the TSC it calibrated at boot,
    # which a loaded host skews (up to three times as long seen): there
    # only the countdown's least length is checked.
    [ "$dt" -ge 255 ] && { [ "$emu" != bochs ] || [ "$dt" -le 400 ]; }
    ;;
  handles=*)
    local have
    have=$(field "$o/BEFORE.TXT" "XMS handles free")
    XK_CHECK_SAYS="the driver reports ${have:-?} free handles before the run"
    [ "$have" = "${c#handles=}" ]
    ;;
  esac
}

print_case_table() {
  local r name mach driver layout run before after want verdict
  [ ${#XK_REALPC_TABLE[@]} -gt 0 ] || return
  echo "--- XMSKAPPE on the real PC stack: total free (88h EDX) in KB ---"
  printf '%-15s %-16s %-28s %-28s %-20s %10s %10s %10s  %s\n' case machine driver layout run before after expected result
  for r in "${XK_REALPC_TABLE[@]}"; do
    IFS='|' read -r name mach driver layout run before after want verdict <<<"$r"
    printf '%-15s %-16s %-28s %-28s %-20s %10s %10s %10s  %s\n' "$name" "$mach" "${driver#DEVICE=A:\\}" \
      "$layout" "$run" "$before" "$after" "$want" "$verdict"
  done
  echo "--- end of the table ---"
}

# ---- screens against the simulated PC ---------------------------------------------

# The simulated PC's machine for an emulator: its --machine word, or
# nothing when the runner has no such preset (then the comparisons are
# skipped, saying so).
XK_REALPC_SIM_MISSING= XK_REALPC_SIM_HAS=
sim_machine_ok() {
  local m=$1
  [[ " $XK_REALPC_SIM_HAS " == *" $m "* ]] && return 0
  [[ " $XK_REALPC_SIM_MISSING " == *" $m "* ]] && return 1
  if "$XK_HOSTED_BUILD/xmskappe" --machine="$m" --keys= --screens=none -- /? >/dev/null 2>&1 ||
    [ $? = 3 ]; then
    XK_REALPC_SIM_HAS="$XK_REALPC_SIM_HAS $m"
    return 0
  fi
  XK_REALPC_SIM_MISSING="$XK_REALPC_SIM_MISSING $m"
  return 1
}

# An XMSKAPPE scenario of the DOSBox harness in an emulator: the batch of
# tests/dos/run_tests.sh's xk_dosbox, with XMSLAGE's report of the driver
# around it and the cursor after the program. The arguments are those of
# scenario_sim and scenario_check; the preset ($7) is the simulated PC's.
scenario_boot() {
  local emu=$1 name=$2 xms=$4 keys=$5 args=$6 ram=$8
  local dir="$XK_RUN_DIR/xk_${emu}_${ram}_$name" machine=pc
  [ "$emu" = bochs ] && machine=i440fx
  mkdir -p "$dir"
  if [ "$xms" = false ]; then : >"$dir/config.txt"; fi
  keys_file_text "$keys" >"$dir/XK.KEY"
  cat >"$dir/autoexec.txt" <<EOF
XMSLAGE INFO > BEFORE.TXT
REC /W XK.KEY > REC.TXT
CLS
XMSKAPPE${args:+ $args}
RECDUMP
RPCTOOL CURSOR > CURSOR.TXT
DOSINFO > AFTER.TXT
EOF
  boot_bg "$dir" "$emu" "$ram" "$machine"
}

# recinfo_same <emulator's out dir> <sim's record dir> <label>: both sides
# took as many keys of the script, none waited beyond it, nothing lost (the
# scenarios' keys were written for DOSBox's 63 MB, where every reservation
# run is the warning: here a run may take fewer).
recinfo_same() {
  local a=$1/RECINFO.TXT b=$2/RECINFO.TXT k
  local ka kb
  ka=$(info_value "$a" keys) kb=$(info_value "$b" keys)
  if [ ! -f "$a" ] || [ ! -f "$b" ]; then
    not_ok "$3: no recorder counts ($a, $b)"
    return
  fi
  for k in lost extra; do
    if [ "$(info_value "$a" $k)" != 0 ] || [ "$(info_value "$b" $k)" != 0 ]; then
      not_ok "$3: $k: $(info_value "$a" $k) in $XK_EMU_NAME, $(info_value "$b" $k) on the simulated PC"
      return
    fi
  done
  if [ -n "$ka" ] && [ "$ka" = "$kb" ]; then
    ok "$3: $ka of $(info_value "$a" script) keys taken on both, none lost, no extra wait"
  else
    not_ok "$3: ${ka:-?} keys taken in $XK_EMU_NAME, ${kb:-?} on the simulated PC"
  fi
}

# cursor_compare <emulator's out dir> <sim's record dir> <label>: the
# cursor's shape after the program, RECDUMP's "cursor" line against the
# runner's.
cursor_compare() {
  local e s
  e=$(info_value "$1/RECINFO.TXT" cursor) s=$(info_value "$2/RECINFO.TXT" cursor)
  if [ -n "$e" ] && [ "$e" = "$s" ]; then
    ok "$3: the cursor's shape after the program is $e on both"
  else
    not_ok "$3: the cursor's shape after the program: ${e:-?} in $XK_EMU_NAME, ${s:-?} on the simulated PC"
  fi
}

# sim_bg <record-dir> <program> <options...>: build/<program> on the
# simulated PC in the background (at most $XK_REALPC_JOBS at once), its
# output, messages and exit status beside <record-dir>.
sim_bg() {
  local sim=$1 prog=$2
  shift 2
  rm -rf "$sim" && mkdir -p "$sim"
  printf '%q ' "$XK_HOSTED_BUILD/$prog" --record="$sim" "$@" >"$sim.cmd"
  while [ "$(jobs -rp | wc -l)" -ge "$XK_REALPC_JOBS" ]; do wait -n; done
  (
    timeout "$XK_REALPC_SIM_TIMEOUT" "$XK_HOSTED_BUILD/$prog" --record="$sim" "$@" >"$sim.out" 2>"$sim.err"
    echo $? >"$sim.rc"
  ) &
}

# sim_ran <record-dir> <program> <label>: the runner's exit status 0.
sim_ran() {
  local rc
  rc=$(cat "$1.rc" 2>/dev/null)
  if [ "$rc" = 0 ]; then
    ok "$3: the simulated PC ran it ($(grep "^$2: exit code" "$1.err" | tail -1))"
    return 0
  fi
  not_ok "$3: the runner ended with ${rc:-?}: $(cat "$1.cmd")"
  tail -5 "$1.err" 2>/dev/null | sed 's/^/    /'
  return 1
}

# The simulated PC's side of a scenario, with the free conventional memory
# that REC left in the emulator.
scenario_sim() {
  local emu=$1 name=$2 xms=$4 keys=$5 args=$6 machine=$7 ram=$8
  local dir="$XK_RUN_DIR/xk_${emu}_${ram}_$name" o="$XK_RUN_DIR/xk_${emu}_${ram}_$name/out"
  local opts=(--machine="$machine" --ram="${ram}M") free
  [ -f "$o/AFTER.TXT" ] || return
  free=$(rec_dos_free "$o/AFTER.TXT" "$(program_paragraphs "$XK_DOS_BUILD/XMSKAPPE.EXE")")
  [ -n "$free" ] && opts+=(--dos-free="$free")
  [ "$xms" = false ] && opts+=(--xms=none)
  opts+=(--screens=all)
  [ "$keys" != - ] && opts+=("$(keys_option "$keys")")
  local argv=()
  read -r -a argv <<<"$args"
  sim_bg "$dir.sim" xmskappe "${opts[@]}" -- "${argv[@]}"
}

scenario_check() {
  local emu=$1 name=$2 xms=$4 keys=$5 args=$6 machine=$7 ram=$8
  local dir="$XK_RUN_DIR/xk_${emu}_${ram}_$name" o="$XK_RUN_DIR/xk_${emu}_${ram}_$name/out"
  local what="xmskappe ${args:-(no arguments)} [$name] in $emu at $ram MB"
  local XK_EMU_NAME=QEMU sim="$dir.sim"
  [ "$emu" = bochs ] && XK_EMU_NAME=Bochs
  boot_ok "$dir" "$what" || return
  sim_ran "$sim" xmskappe "$what"
  # As in the DOSBox harness: the runner's recording has no screens of
  # timed waits; those of the emulator's are left out of the comparison.
  local kinds ndelay nemu nrec
  kinds=$(sim_kinds "$sim.out")
  ndelay=$(grep -c '^delay$' <<<"$kinds")
  nemu=$(find "$o" -maxdepth 1 -iname 'SCR[0-9][0-9][0-9].DMP' | wc -l)
  nrec=$(find "$sim" -maxdepth 1 -iname 'SCR[0-9][0-9][0-9].DMP' | wc -l)
  if [ "$ndelay" -gt 0 ] && [ $((nrec + ndelay)) -eq "$nemu" ]; then
    local i=0 j=0 k pick="$dir.keys"
    rm -rf "$pick" && mkdir -p "$pick"
    while read -r k; do
      if [ "$k" != delay ]; then
        cp "$(printf '%s/SCR%03d.DMP' "$o" $i)" "$(printf '%s/SCR%03d.DMP' "$pick" $j)" 2>/dev/null
        j=$((j + 1))
      fi
      i=$((i + 1))
    done <<<"$kinds"
    compare_screens "$pick" "$sim" "$what against the simulated PC --machine=$machine (waits for keys and the end)"
  else
    compare_screens "$o" "$sim" "$what against the simulated PC --machine=$machine"
  fi
  recinfo_same "$o" "$sim" "$what"
  cursor_compare "$o" "$sim" "$what"
}

# A program with a key file under REC in QEMU (the DOSBox harness's
# test_abdemo), against build/<program> --machine=qemu.
program_boot() {
  local prog=$1 keys=$2 recopt=$3 run dir exe key
  run=$(basename "$keys" .key)
  dir="$XK_RUN_DIR/prog_$run"
  exe=$(tr a-z A-Z <<<"$prog")
  key=$(basename "$keys" | tr a-z A-Z)
  mkdir -p "$dir"
  cp "$keys" "$dir/$key"
  cat >"$dir/autoexec.txt" <<EOF
REC $recopt $key > REC.TXT
$exe
RECDUMP
RPCTOOL CURSOR > CURSOR.TXT
DOSINFO > MEM.TXT
EOF
  boot_bg "$dir" qemu "$XK_REALPC_COMPARE_RAM" pc
}

program_sim() {
  local prog=$1 keys=$2 run dir o free
  run=$(basename "$keys" .key)
  dir="$XK_RUN_DIR/prog_$run" o="$XK_RUN_DIR/prog_$run/out"
  [ -f "$o/MEM.TXT" ] || return
  free=$(rec_dos_free "$o/MEM.TXT" "$(program_paragraphs "$XK_DOS_BUILD/$(tr a-z A-Z <<<"$prog").EXE")")
  sim_bg "$dir.sim" "$prog" --machine=qemu --ram="${XK_REALPC_COMPARE_RAM}M" ${free:+--dos-free="$free"} \
    --keys=@"$keys"
}

program_check() {
  local prog=$1 keys=$2 run dir o
  run=$(basename "$keys" .key)
  dir="$XK_RUN_DIR/prog_$run" o="$XK_RUN_DIR/prog_$run/out"
  local what="$run ($prog) in QEMU"
  boot_ok "$dir" "$what" || return
  check_recinfo "$o/RECINFO.TXT" "$what"
  sim_ran "$dir.sim" "$prog" "$what" && check_recinfo "$dir.sim/RECINFO.TXT" "$what on the simulated PC"
  compare_screens "$o" "$dir.sim" "$what against the simulated PC --machine=qemu"
  cursor_compare "$o" "$dir.sim" "$what"
}

XK_REALPC_PROGRAMS=(
  "abdemo|$XK_DEMO_KEYS|"
  "abmenu|$XK_MENU_KEYS|/K:448"
  "abmenu|$XK_MENU_DIAG_KEYS|/K:448"
  "abmenu|$XK_MENU_ROWS_KEYS|/K:448"
  "hellobox|$XK_SRC/examples/hellobox.key|"
  "menus|$XK_SRC/examples/menus.key|"
)

part() { [[ " ${XK_REALPC_PARTS:-cases qemu bochs programs} " == *" $1 "* ]]; }

# each_run <boot|sim|check>: that stage of every scenario run of main's
# `runs` ("emulator|RAM|scenario"), then of every program of its `programs`.
each_run() {
  local stage=$1 s c e ram name ems xms keys expect args
  for s in "${runs[@]}"; do
    IFS='|' read -r e ram name ems xms keys expect args <<<"$s"
    "scenario_$stage" "$e" "$name" "$ems" "$xms" "$keys" "$args" "$e" "$ram"
  done
  for c in "${programs[@]}"; do
    IFS='|' read -r name keys args <<<"$c"
    "program_$stage" "$name" "$keys" "$args"
  done
}

main() {
  if [ $# -ne 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
    echo "usage: $0 <dos-build-dir> <hosted-build-dir>" >&2
    exit 2
  fi
  XK_DOS_BUILD=$(cd "$1" && pwd)
  XK_HOSTED_BUILD=$(cd "$2" && pwd)
  if ! realpc_find_fixtures; then
    echo "real-PC tier skipped: no fixtures (FreeDOS boot disk, HimemX) in $XK_REALPC_LOOKED; tests/realpc/README.md says how to provision them"
    exit 0
  fi
  if ! realpc_check_fixtures; then
    echo "0 passed, 1 failed"
    exit 1
  fi
  local t
  for t in qemu-system-i386 bochs mcopy unzip; do
    command -v "$t" >/dev/null || { echo "$t is not installed (tools/ensure-deps)" >&2; exit 2; }
  done
  for t in XMSKAPPE REC RECDUMP DOSINFO RPCTOOL XMSLAGE ABDEMO ABMENU HELLOBOX MENUS; do
    [ -f "$XK_DOS_BUILD/$t.EXE" ] || { echo "missing $XK_DOS_BUILD/$t.EXE" >&2; exit 2; }
  done
  XK_REALPC_JOBS=${XK_REALPC_JOBS:-$(nproc 2>/dev/null || echo 2)}
  [ "$XK_REALPC_JOBS" -gt 12 ] && XK_REALPC_JOBS=12
  XK_RUN_DIR=$(mktemp -d /tmp/xk-realpc.XXXXXX)
  local t0 s c name ems xms keys expect args
  t0=$(date +%s)
  echo "real-PC tier: fixtures from $XK_REALPC_FIX, $XK_REALPC_JOBS boots at once"

  load_cases || { not_ok "malformed case table $XK_REALPC_CASE_FILE"; XK_REALPC_CASE_LIST=(); }
  part cases || XK_REALPC_CASE_LIST=()
  local emus=()
  part qemu && sim_machine_ok qemu && emus+=(qemu)
  part bochs && sim_machine_ok bochs && emus+=(bochs)
  XK_DOS_SCENARIOS=${XK_REALPC_CASES:-.}
  XK_SCENARIO_LIST=()
  if [ ${#emus[@]} -gt 0 ] && ! load_scenarios; then XK_SCENARIO_LIST=(); fi
  local programs=()
  part programs && sim_machine_ok qemu && programs=("${XK_REALPC_PROGRAMS[@]}")

  # Every boot at once (the slow ones, the warnings' countdowns, first).
  for c in "${XK_REALPC_CASE_LIST[@]}"; do
    IFS='|' read -r -a f <<<"$c"
    case_boot "${f[@]}"
  done
  # Each scenario at the presets' RAM; those that reserve also at 512 MB,
  # less than the target: the warning and its countdown.
  local e runs=()
  for e in "${emus[@]}"; do
    for s in "${XK_SCENARIO_LIST[@]}"; do
      IFS='|' read -r name ems xms keys expect args <<<"$s"
      [ "$ems" = true ] && continue
      runs+=("$e|$XK_REALPC_COMPARE_RAM|$s")
      [[ "$name" =~ $XK_REALPC_WARN_SCENARIOS ]] && runs+=("$e|512|$s")
    done
  done
  each_run boot
  wait
  # The simulated PC's sides, with what the boots left.
  each_run sim
  wait

  for c in "${XK_REALPC_CASE_LIST[@]}"; do
    IFS='|' read -r -a f <<<"$c"
    case_check "${f[@]}"
  done
  each_run check
  print_case_table
  if [ -n "$XK_REALPC_SIM_MISSING" ]; then
    echo "note - the simulated PC has no preset$XK_REALPC_SIM_MISSING (build/xmskappe --machine=...):" \
      "those screen comparisons were skipped"
  fi
  echo "real-PC tier: $(($(date +%s) - t0)) s"
  if [ -n "${XK_REALPC_KEEP:-}" ]; then echo "runs kept in $XK_RUN_DIR"; else rm -rf "$XK_RUN_DIR"; fi
  echo "$PASSED passed, $FAILED failed"
  [ $FAILED -eq 0 ]
}

main "$@"
exit $?
