#!/usr/bin/env bash
# The FreeDOS package build/XMSKAPPE.ZIP: its layout and 8.3 upper-case
# names, CR LF line ends of its texts, the fields of the LSM record, the
# tool and the sources it holds; `make package` in those sources unzipped
# without git, and again as a git checkout with uncommitted changes; then
# BIN\XMSKAPPE.EXE /? run from the unpacked tree in DOSBox (through the
# harness's dos_run).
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
check_field Platforms '^DOS \(386\+, XMS driver\)$'
check_field Copying-policy 'MIT'
# Maintained-by only with a contact (an address or a site), none is made up.
if grep -q '^Maintained-by:' <<<"$lsm"; then
  check_field Maintained-by '@|://'
else
  ok "package: no Maintained-by without a contact"
fi
# Where the sources are: a file of this very package.
site=$(field Original-site)
site_file=$(grep -o '^[A-Z0-9\\]*\.ZIP' <<<"$site" | tr '\\' '/')
[ -n "$site_file" ] && [ -f "$tree/$site_file" ] &&
  ok "package: LSM Original-site names the sources in the package ($site)" ||
  not_ok "package: LSM Original-site '$site' names no file of the package"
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
  if [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$root" ]; then
    # The work tree as git sees it: tracked files still on disk, untracked
    # ones not ignored; on a clean checkout the files of HEAD.
    want_files=$(cd "$root" && git ls-files --cached --others --exclude-standard |
      while IFS= read -r f; do if [ -e "$f" ] || [ -L "$f" ]; then echo "$f"; fi; done | LC_ALL=C sort -u)
    [ "$files" = "$want_files" ] &&
      ok "package: SOURCES.ZIP holds the work tree's files as git has them ($(wc -l <<<"$files") files)" ||
      { not_ok "package: SOURCES.ZIP is not the work tree"; diff <(echo "$want_files") <(echo "$files") | head | sed 's/^/    /'; }
    if [ -z "$(git -C "$root" status --porcelain --untracked-files=all)" ]; then
      [ "$files" = "$(git -C "$root" ls-tree -r --name-only HEAD | LC_ALL=C sort)" ] &&
        ok "package: on a clean checkout SOURCES.ZIP is the tree of HEAD" ||
        not_ok "package: SOURCES.ZIP is not the tree of HEAD"
    fi
  fi
  for f in LICENSE Makefile a_basis/a_basis.h xmskappe/main.cpp platform/dos/mz.ld; do
    grep -qxF "$f" <<<"$files" || not_ok "package: SOURCES.ZIP lacks $f"
  done
else
  not_ok "package: SOURCES.ZIP is no zip archive"
fi

# ---- the package stands on its own: make package from its SOURCES.ZIP ------------------
# The sources unzipped into an empty folder outside any git checkout: their
# `make package` lists the sources from the tree itself and packs the same
# files. Then the same folder as a git checkout with an uncommitted change
# and a new file: both named, and packed as they are on disk.
own="$XK_RUN_DIR/own"
mkdir -p "$own"
inner_make() { (cd "$own" && env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL GIT_CEILING_DIRECTORIES="$XK_RUN_DIR" \
  make package JOBS="${XK_PACKAGE_JOBS:-4}") >"$XK_RUN_DIR/own.log" 2>&1; }
# The sources of the package that `make package` in $own wrote, unzipped into $1.
own_sources() {
  rm -rf "$1" && mkdir -p "$1/zip" "$1/tree" &&
    unzip -q "$own/build/XMSKAPPE.ZIP" SOURCE/XMSKAPPE/SOURCES.ZIP -d "$1/zip" &&
    unzip -q "$1/zip/SOURCE/XMSKAPPE/SOURCES.ZIP" -d "$1/tree"
}
# package_times <what> <date> <yyyymmdd.hhmmss>: the package that
# `make package` in $own wrote has that Entered-date, and every file in it
# and in its SOURCES.ZIP that time.
package_times() {
  local what=$1 date=$2 time=$3 zip="$own/build/XMSKAPPE.ZIP" d="$XK_RUN_DIR/times" entered odd
  rm -rf "$d" && mkdir -p "$d" && unzip -q "$zip" -d "$d" 2>/dev/null
  entered=$(tr -d '\r' <"$d/APPINFO/XMSKAPPE.LSM" 2>/dev/null | sed -n 's/^Entered-date:[[:space:]]*//p')
  [ "$entered" = "$date" ] && ok "package: $what the LSM's Entered-date is $date" ||
    not_ok "package: $what the LSM's Entered-date is '$entered', not $date"
  odd=$( { TZ=UTC zipinfo -T "$zip"; TZ=UTC zipinfo -T "$d/SOURCE/XMSKAPPE/SOURCES.ZIP"; } 2>/dev/null |
    awk -v t="$time" '$1 ~ /^[-dl]/ && $(NF-1) != t { print $NF " " $(NF-1) }')
  [ -z "$odd" ] && [ -f "$d/SOURCE/XMSKAPPE/SOURCES.ZIP" ] &&
    ok "package: $what every file of the package and of its sources carries $time" ||
    { not_ok "package: $what files with another time than $time:"; head -5 <<<"$odd" | sed 's/^/    /'; }
}

if [ -n "${files:-}" ] && unzip -q "$src" -d "$own" 2>/dev/null; then
  orig="$XK_RUN_DIR/orig"
  mkdir -p "$orig" && unzip -q "$src" -d "$orig"
  if [ -d "$own/.git" ] || (cd "$own" && GIT_CEILING_DIRECTORIES="$XK_RUN_DIR" git rev-parse --git-dir >/dev/null 2>&1); then
    not_ok "package: the unzipped sources are inside a git checkout"
  elif inner_make; then
    ok "package: make package runs in the unzipped sources, without git"
    own_sources "$XK_RUN_DIR/again"
    again=$(unzip -Z1 "$XK_RUN_DIR/again/zip/SOURCE/XMSKAPPE/SOURCES.ZIP" | grep -v '/$' | LC_ALL=C sort)
    [ "$again" = "$files" ] && ok "package: and packs the same $(wc -l <<<"$files") source files" ||
      { not_ok "package: its SOURCES.ZIP lists other files"; diff <(echo "$files") <(echo "$again") | head | sed 's/^/    /'; }
    diff -r "$orig" "$XK_RUN_DIR/again/tree" >/dev/null && ok "package: with the same contents" ||
      not_ok "package: its sources differ from the package's: $(diff -rq "$orig" "$XK_RUN_DIR/again/tree" | head -3)"
    grep -qi 'differs from the commit' "$XK_RUN_DIR/own.log" &&
      not_ok "package: without git, make package speaks of a commit" || true
  else
    not_ok "package: make package in the unzipped sources failed:"
    tail -15 "$XK_RUN_DIR/own.log" | sed 's/^/    /'
  fi

  if command -v git >/dev/null && [ -f "$own/build/XMSKAPPE.ZIP" ]; then
    # A clean checkout: the commit's date and time on everything.
    (cd "$own" && git init -q && git add -A &&
      GIT_COMMITTER_DATE=2029-03-04T05:06:08Z git -c user.name=test -c user.email=test@example.org \
        commit -qm sources) >/dev/null 2>&1
    if inner_make; then
      package_times "on a clean checkout" 2029-03-04 20290304.050608
    else
      not_ok "package: make package on a clean checkout failed:"
      tail -15 "$XK_RUN_DIR/own.log" | sed 's/^/    /'
    fi
    # A changed tree: the time of its newest source file, here the new one.
    echo "Changed after the commit." >>"$own/README.md"
    echo "A new file." >"$own/NOTIZ.TXT"
    touch -d 2030-01-02T03:04:06Z "$own/README.md"
    touch -d 2031-05-17T12:34:56Z "$own/NOTIZ.TXT"
    if inner_make; then
      package_times "on a changed tree" 2031-05-17 20310517.123456
      said=$(sed -n '/differs from the commit/,$p' "$XK_RUN_DIR/own.log")
      grep -q 'README.md' <<<"$said" && grep -q 'NOTIZ.TXT' <<<"$said" &&
        ok "package: with uncommitted changes make package names them (README.md, NOTIZ.TXT)" ||
        { not_ok "package: make package did not name the uncommitted changes"; sed 's/^/    /' "$XK_RUN_DIR/own.log" | tail -8; }
      own_sources "$XK_RUN_DIR/dirty"
      cmp -s "$own/README.md" "$XK_RUN_DIR/dirty/tree/README.md" &&
        cmp -s "$own/NOTIZ.TXT" "$XK_RUN_DIR/dirty/tree/NOTIZ.TXT" &&
        ok "package: and packs the work tree the EXE was built from" ||
        not_ok "package: SOURCES.ZIP does not hold the work tree's changes"
    else
      not_ok "package: make package with uncommitted changes failed:"
      tail -15 "$XK_RUN_DIR/own.log" | sed 's/^/    /'
    fi
  fi
else
  not_ok "package: SOURCES.ZIP could not be unzipped into an empty folder"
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
