#!/usr/bin/env bash
# The FreeDOS package build/XMSKAPPE.ZIP: its layout and 8.3 upper-case
# names, CR LF line ends of its texts, the fields of the LSM record, the
# tool and the sources it holds; then BIN\XMSKAPPE.EXE /? run from the
# unpacked tree in DOSBox (through the harness's dos_run).
# Ends with "N passed, M failed".
#   tests/package/package_test.sh build/XMSKAPPE.ZIP build/dos
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
zipfile=$(cd "$(dirname "${1:-$root/build/XMSKAPPE.ZIP}")" && pwd)/$(basename "${1:-XMSKAPPE.ZIP}")
dosbuild=$(cd "${2:-$root/build/dos}" && pwd)

XK_DOS_LIB=1 source "$root/tests/dos/run_tests.sh"

XK_RUN_DIR=$(mktemp -d /tmp/xk-package.XXXXXX)
trap 'rm -rf "$XK_RUN_DIR"' EXIT
tree="$XK_RUN_DIR/tree"
mkdir -p "$tree"

[ -f "$zipfile" ] && unzip -tq "$zipfile" >/dev/null && ok "package: $zipfile is a sound zip archive" ||
  { not_ok "package: $zipfile missing or damaged"; echo "0 passed, 1 failed"; exit 1; }
unzip -q "$zipfile" -d "$tree"

# ---- layout and names ---------------------------------------------------------
want="APPINFO/XMSKAPPE.LSM
BIN/XMSKAPPE.EXE
DOC/XMSKAPPE/LICENSE.TXT
DOC/XMSKAPPE/XMSKAPPE.TXT
SOURCE/XMSKAPPE/SOURCES.ZIP"
got=$(unzip -Z1 "$zipfile" | grep -v '/$' | LC_ALL=C sort)
[ "$got" = "$want" ] && ok "package: the files of a FreeDOS package, nothing else" ||
  { not_ok "package: files differ from the layout"; diff <(echo "$want") <(echo "$got") | sed 's/^/    /'; }
bad=$(unzip -Z1 "$zipfile" | tr '/' '\n' | grep -v '^$' | sort -u | grep -Ev '^[A-Z0-9_-]{1,8}(\.[A-Z0-9_-]{1,3})?$')
[ -z "$bad" ] && ok "package: every name 8.3 and upper case" || not_ok "package: names not 8.3 upper case: $bad"

# ---- text files: CR LF throughout ------------------------------------------------
for t in APPINFO/XMSKAPPE.LSM DOC/XMSKAPPE/XMSKAPPE.TXT DOC/XMSKAPPE/LICENSE.TXT; do
  f="$tree/$t"
  lines=$(tr -cd '\n' <"$f" | wc -c)
  crlf=$(grep -c $'\r$' "$f")
  lone_cr=$(tr -d '\n' <"$f" | tr -cd '\r' | wc -c)
  if [ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] && [ "$lone_cr" -eq "$lines" ] &&
    [ "$(tail -c 2 "$f" | od -An -tx1 | tr -d ' ')" = 0d0a ]; then
    ok "package: $t has CR LF line ends ($lines lines)"
  else
    not_ok "package: $t: $lines lines, $crlf ending in CR LF, $lone_cr carriage returns"
  fi
done

# ---- the LSM record ---------------------------------------------------------------
lsm=$(tr -d '\r' <"$tree/APPINFO/XMSKAPPE.LSM")
field() { sed -n "s/^$1:[[:space:]]*//p" <<<"$lsm" | head -1; }
[ "$(head -1 <<<"$lsm")" = Begin3 ] && [ "$(tail -1 <<<"$lsm")" = End ] &&
  ok "package: the LSM record runs from Begin3 to End" || not_ok "package: LSM not framed by Begin3 ... End"
check_field() {
  local name=$1 pattern=$2 v
  v=$(field "$name")
  [[ "$v" =~ $pattern ]] && ok "package: LSM $name: $v" || not_ok "package: LSM $name is '$v'"
}
check_field Title '^XMSKAPPE$'
check_field Version '^1\.01$'
check_field Entered-date '^[0-9]{4}-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])$'
check_field Description 'Windows 9x'
check_field Keywords 'xms'
check_field Author '.'
check_field Maintained-by '.'
check_field Platforms '^DOS$'
check_field Copying-policy 'MIT'
lic=$(field Copying-policy | grep -o 'DOC\\[A-Z0-9\\]*\.TXT' | tr '\\' '/')
[ -n "$lic" ] && cmp -s <(tr -d '\r' <"$tree/$lic") "$root/LICENSE" &&
  ok "package: the licence the LSM names ($lic) is the project's LICENSE" ||
  not_ok "package: the LSM's licence file '$lic' is not LICENSE"
# Every field line is "Name: value" or a continuation indented by blanks.
odd=$(sed '1d;$d' <<<"$lsm" | grep -Ev '^[A-Z][A-Za-z-]*:[[:space:]]|^[[:space:]]+[^[:space:]]')
[ -z "$odd" ] && ok "package: LSM lines are fields or their continuations" || not_ok "package: LSM lines: $odd"
# FreeDOS's package tools read a field from its own line only: no continuations.
cont=$(grep -E '^[[:space:]]' <<<"$lsm" || true)
[ -z "$cont" ] && ok "package: every LSM field on one line" || not_ok "package: LSM continuation lines: $cont"
check_field Summary 'Windows 9x'

# ---- help page, tool and sources ------------------------------------------------------
help=$(tr -d '\r' <"$tree/DOC/XMSKAPPE/XMSKAPPE.TXT")
missing=""
for s in '^Syntax:' '^Options:' '^Comments:' '^Examples:' 'AUTOEXEC.BAT' 'Windows 9x' 'reboot' \
  'case-sensitive' '/max=nnn' '/ra' '/a ' '/\?'; do
  grep -Eq -- "$s" <<<"$help" || missing="$missing '$s'"
done
[ -z "$missing" ] && ok "package: the help page has its sections and says what the tool does" ||
  not_ok "package: the help page lacks$missing"
cmp -s "$tree/BIN/XMSKAPPE.EXE" "$dosbuild/XMSKAPPE.EXE" && [ "$(head -c 2 "$tree/BIN/XMSKAPPE.EXE")" = MZ ] &&
  ok "package: BIN/XMSKAPPE.EXE is the build's MZ executable" || not_ok "package: BIN/XMSKAPPE.EXE differs from the build's"
src="$tree/SOURCE/XMSKAPPE/SOURCES.ZIP"
if unzip -tq "$src" >/dev/null 2>&1; then
  files=$(unzip -Z1 "$src" | grep -v '/$' | LC_ALL=C sort)
  if git -C "$root" rev-parse --verify -q HEAD >/dev/null; then
    [ "$files" = "$(git -C "$root" ls-tree -r --name-only HEAD | LC_ALL=C sort)" ] &&
      ok "package: SOURCES.ZIP holds the repository's tree ($(wc -l <<<"$files") files)" ||
      not_ok "package: SOURCES.ZIP is not the tree of HEAD"
  fi
  for f in LICENSE Makefile a_basis/a_basis.h xmskappe/main.cpp platform/dos/mz.ld; do
    grep -qxF "$f" <<<"$files" || not_ok "package: SOURCES.ZIP lacks $f"
  done
else
  not_ok "package: SOURCES.ZIP is no zip archive"
fi

# ---- BIN\XMSKAPPE.EXE /? from the unpacked tree in DOSBox ---------------------------------
if command -v dosbox >/dev/null; then
  tools="$XK_RUN_DIR/tools"
  mkdir -p "$tools"
  cp "$dosbuild/KEYS.EXE" "$dosbuild/SCRDUMP.EXE" "$tools/"
  XK_DOS_BUILD=$tools XK_DOS_TREE=$tree dos_run package false \
    "KEYS 1C0D" \
    "BIN\\XMSKAPPE.EXE /?" \
    "$(exit_code_lines EXIT.TXT | head -1)" \
    "$(exit_code_lines EXIT.TXT | tail -1)" \
    "SCRDUMP SCREEN.DMP"
  rc=$?
  d="$XK_RUN_DIR/package"
  [ $rc -eq 0 ] && ok "package: DOSBox ran BIN\\XMSKAPPE.EXE in time" || not_ok "package: DOSBox rc=$rc"
  [ ! -f "$d/c/XMSKAPPE.EXE" ] && file_has "$d/c/EXIT.TXT" "EXIT 0" &&
    ok "package: BIN\\XMSKAPPE.EXE /? ended with exit code 0" || not_ok "package: exit code of BIN\\XMSKAPPE.EXE /?"
  if grep -q 'HILFE fuer XMSKAPPE  V1.01' "$d/screen.txt" 2>/dev/null &&
    grep -q 'XMSKAPPE  /ra  = Speicher resevieren' "$d/screen.txt"; then
    ok "package: its help screen stands on the display"
  else
    not_ok "package: no help screen after BIN\\XMSKAPPE.EXE /?"
    sed 's/^/    /' "$d/screen.txt" 2>/dev/null | head -30
  fi
else
  not_ok "package: dosbox is not installed"
fi

echo "$PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
