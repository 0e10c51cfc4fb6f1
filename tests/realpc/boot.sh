#!/usr/bin/env bash
# One boot of the real PC stack: FreeDOS from a floppy image built for the
# run (a copy of the fixture boot disk) in QEMU or Bochs, the batch lines
# of <dir>/autoexec.txt run from AUTOEXEC.BAT, the machine powered off
# from DOS, and the floppy's files copied back.
#
#   tests/realpc/boot.sh <qemu|bochs> <ram-MB> <machine> <dir>
#
# <machine>   QEMU: pc (i440fx) or q35 (or any QEMU machine name);
#             Bochs: i440fx or i430fx (the PCI chipset); '-' the first
# <dir>       autoexec.txt  the batch lines (run after @ECHO OFF), required
#             config.txt    the driver lines of CONFIG.SYS (default:
#                           DEVICE=A:\HIMEMX.EXE; empty: no XMS driver)
#             every other file of <dir> goes onto A:\ as it is named
# On A:\ besides: KERNEL.SYS and COMMAND.COM of the boot disk, HIMEMX.EXE
# and HIMEMX2.EXE of the HimemX archive, every EXE of the DOS build
# ($XK_REALPC_DOS_BUILD, default build/dos of this tree).
# Afterwards, in <dir>:
#   out/        every file of A:\ after the run (names as DOS wrote them)
#   e9.log      what went to the debug port E9h (RPCTOOL MARK), in order
#   run.log     the emulator's own output
#   screen.txt  on a hang or a failed boot: the text page as the emulator
#               held it when the run was stopped (QEMU's monitor pmemsave,
#               Bochs' debugger writemem of B800:0000, 4000 bytes)
# Exit status: 0 when DOS powered the machine off (RPCTOOL OFF), 124 when
# the run took longer than $XK_REALPC_TIMEOUT seconds (default 120), 3
# when the fixtures are missing or differ, 2 on wrong usage, 1 when the
# emulator ended otherwise (boot failure). $XK_REALPC_FIXTURES: where the
# fixtures are (tests/realpc/fixtures.sh).
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/realpc/fixtures.sh
. "$here/fixtures.sh"

usage() {
  echo "usage: $0 <qemu|bochs> <ram-MB> <machine> <dir>" >&2
  exit 2
}
[ $# -eq 4 ] || usage
emu=$1 ram=$2 machine=$3 dir=$4
case "$emu" in qemu | bochs) ;; *) usage ;; esac
[[ "$ram" =~ ^[1-9][0-9]*$ ]] || usage
[ -d "$dir" ] && [ -f "$dir/autoexec.txt" ] || { echo "$0: $dir/autoexec.txt missing" >&2; exit 2; }
dir=$(cd "$dir" && pwd)
if [ "$emu" = bochs ] && [ "$ram" -gt 2048 ]; then
  echo "$0: Bochs takes at most 2048 MB" >&2
  exit 2
fi
if ! realpc_find_fixtures; then
  echo "$0: real-PC fixtures not found (looked in $XK_REALPC_LOOKED)" >&2
  exit 3
fi
realpc_check_fixtures || exit 3
dosb=${XK_REALPC_DOS_BUILD:-$XK_REALPC_TREE/build/dos}
[ -f "$dosb/RPCTOOL.EXE" ] || { echo "$0: $dosb/RPCTOOL.EXE not built (make dos)" >&2; exit 2; }
limit=${XK_REALPC_TIMEOUT:-120}

w="$dir/.boot"
rm -rf "$w" "$dir/out" "$dir/screen.txt" "$dir/e9.log" "$dir/run.log"
mkdir -p "$w" "$dir/out"
img="$w/a.img"
cp "$XK_REALPC_FIX/$XK_REALPC_FLOPPY" "$img"
chmod u+w "$img"
unzip -p "$XK_REALPC_FIX/$XK_REALPC_HIMEMX" HimemX.exe >"$w/HIMEMX.EXE" &&
  unzip -p "$XK_REALPC_FIX/$XK_REALPC_HIMEMX" HimemX2.exe >"$w/HIMEMX2.EXE" || exit 3

# CONFIG.SYS as the boot disk's, the driver lines first; no F5/F8 prompt,
# no boot delay.
{
  printf 'SWITCHES=/N /F\r\n'
  if [ -f "$dir/config.txt" ]; then
    tr -d '\r' <"$dir/config.txt" | sed '/^$/d' | sed 's/$/\r/'
  else
    printf 'DEVICE=A:\\HIMEMX.EXE\r\n'
  fi
  printf 'DOS=HIGH\r\nFILES=20\r\nBUFFERS=20\r\nSHELL=A:\\COMMAND.COM /E:512 /MSG /P\r\n'
} >"$w/CONFIG.SYS"
{
  printf '@ECHO OFF\r\n'
  tr -d '\r' <"$dir/autoexec.txt" | sed 's/$/\r/'
  printf 'RPCTOOL OFF\r\n'
} >"$w/AUTOEXEC.BAT"

m() { MTOOLS_NO_VFAT=0 "$@" 2>>"$w/mtools.log"; }
m mcopy -o -i "$img" "$w/CONFIG.SYS" "$w/AUTOEXEC.BAT" "$w/HIMEMX.EXE" "$w/HIMEMX2.EXE" "$dosb"/*.EXE ::/ || {
  echo "$0: the floppy image takes not all files (mtools: $(tail -1 "$w/mtools.log"))" >&2
  exit 1
}
for f in "$dir"/*; do
  [ -f "$f" ] || continue
  case "$(basename "$f")" in autoexec.txt | config.txt | run.log | e9.log | screen.txt) continue ;; esac
  m mcopy -o -i "$img" "$f" ::/ || { echo "$0: $f does not fit onto the floppy" >&2; exit 1; }
done

mkfifo "$w/ctl"
case "$emu" in
qemu)
  qemu=qemu-system-i386
  [ "$machine" = - ] && machine=pc
  # The monitor on standard input: pmemsave when the run hangs.
  $qemu -M "$machine" -m "$ram" -accel tcg -display none -nic none -no-reboot \
    -drive file="$img",if=floppy,format=raw -boot a \
    -device isa-debug-exit,iobase=0xf4,iosize=0x04 -debugcon file:"$dir/e9.log" \
    -monitor stdio <"$w/ctl" >"$dir/run.log" 2>&1 &
  ;;
bochs)
  chipset=$machine
  [ "$chipset" = - ] && chipset=i440fx
  cat >"$w/bochsrc" <<EOF
megs: $ram
romimage: file=/usr/share/bochs/BIOS-bochs-latest
vgaromimage: file=/usr/share/vgabios/vgabios.bin
pci: enabled=1, chipset=$chipset
floppya: 1_44="$img", status=inserted
boot: floppy
display_library: sdl2
log: $w/bochs.log
panic: action=fatal
error: action=report
info: action=ignore
port_e9_hack: enabled=1
mouse: enabled=0
speaker: enabled=0
sound: driver=dummy
EOF
  # Bochs' debugger reads standard input: "c" runs, writemem on a hang;
  # what goes to port E9h comes on its standard output.
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy bochs -q -f "$w/bochsrc" <"$w/ctl" >"$dir/run.log" 2>&1 &
  ;;
esac
pid=$!
exec {ctl}>"$w/ctl"
[ "$emu" = bochs ] && echo c >&"$ctl"

# Wait for the end, at most $limit seconds.
ticks=0
while kill -0 "$pid" 2>/dev/null && [ $ticks -lt $((limit * 5)) ]; do
  sleep 0.2
  ticks=$((ticks + 1))
done
timed_out=0
if kill -0 "$pid" 2>/dev/null; then
  timed_out=1
  if [ "$emu" = qemu ]; then
    echo "pmemsave 0xb8000 4000 \"$w/screen.raw\"" >&"$ctl"
    sleep 1
    echo quit >&"$ctl"
  else
    kill -INT "$pid" 2>/dev/null
    sleep 1
    printf 'writemem "%s" 0xb8000 4000\nquit\n' "$w/screen.raw" >&"$ctl"
  fi
  for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
  kill -KILL "$pid" 2>/dev/null
fi
wait "$pid" 2>/dev/null
exec {ctl}>&-
# Bochs' E9 output stands in its standard output: the marks are the lines
# between the debugger's "c" and its exit message.
if [ "$emu" = bochs ]; then
  tr -d '\r' <"$dir/run.log" | awk '
    /^<bochs:1> c$/ { on = 1; next }
    /^=====/ { on = 0 }
    on' >"$dir/e9.log"
fi

m mcopy -n -s -i "$img" ::/ "$dir/out/"
powered_off=0
grep -qx 'XK-OFF' "$dir/e9.log" 2>/dev/null && powered_off=1

# screen_text <raw page>: the 80 x 25 page as text.
screen_text() {
  od -An -v -tu1 "$1" | awk '
    { for (i = 1; i <= NF; i++) b[n++] = $i }
    END {
      for (y = 0; y < 25 && 2 * 80 * y < n; y++) {
        line = ""
        for (x = 0; x < 80; x++) {
          c = b[2 * (80 * y + x)]
          line = line ((c >= 32 && c < 127) ? sprintf("%c", c) : (c == 0 ? " " : "."))
        }
        printf "%02d|%s|\n", y + 1, line
      }
    }'
}

if [ $powered_off = 1 ] && [ $timed_out = 0 ]; then
  rm -rf "$w"
  exit 0
fi
if [ -f "$w/screen.raw" ]; then
  screen_text "$w/screen.raw" >"$dir/screen.txt"
else
  echo "(the screen could not be read)" >"$dir/screen.txt"
fi
if [ $timed_out = 1 ]; then
  echo "$emu $ram MB $machine: no power-off within ${limit}s; the screen then:" >&2
else
  echo "$emu $ram MB $machine: the emulator ended before DOS powered it off; its last words:" >&2
  tail -5 "$dir/run.log" | sed 's/^/  /' >&2
fi
sed 's/^/  /' "$dir/screen.txt" >&2
echo "  (marks: $(tr '\n' ' ' <"$dir/e9.log" 2>/dev/null))" >&2
[ $timed_out = 1 ] && exit 124
exit 1
