# The real-PC tier's fixtures (sourced by boot.sh and run_tests.sh): the
# FreeDOS boot floppy and the HimemX archive, found in $XK_REALPC_FIXTURES,
# else .deps/realpc of the tree, else realpc/ of the shared folder beside
# the tree (../shared, which CI gets too), else
# ${XDG_CACHE_HOME:-$HOME/.cache}/xmskappe/realpc, each checked against
# tests/realpc/fixtures.sha256.

XK_REALPC_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
XK_REALPC_TREE=$(cd "$XK_REALPC_DIR/../.." && pwd)
XK_REALPC_FLOPPY=freedos.boot.disk.1.4MB.img
XK_REALPC_HIMEMX=HimemX_v335.zip

# The places looked at, in order, one a line.
realpc_fixture_places() {
  if [ -n "${XK_REALPC_FIXTURES:-}" ]; then
    echo "$XK_REALPC_FIXTURES"
    return
  fi
  echo "$XK_REALPC_TREE/.deps/realpc"
  echo "$XK_REALPC_TREE/../shared/realpc"
  echo "${XDG_CACHE_HOME:-$HOME/.cache}/xmskappe/realpc"
}

# Sets XK_REALPC_FIX to the first place that holds a fixture; 1 when none
# does (XK_REALPC_LOOKED names the places).
realpc_find_fixtures() {
  local d
  XK_REALPC_FIX= XK_REALPC_LOOKED=
  while IFS= read -r d; do
    XK_REALPC_LOOKED="${XK_REALPC_LOOKED:+$XK_REALPC_LOOKED, }$d"
    if [ -f "$d/$XK_REALPC_FLOPPY" ] || [ -f "$d/$XK_REALPC_HIMEMX" ]; then
      XK_REALPC_FIX=$(cd "$d" && pwd)
      return 0
    fi
  done < <(realpc_fixture_places)
  return 1
}

# 0 when every fixture is in $XK_REALPC_FIX with its checksum; otherwise
# says which is missing or differs.
realpc_check_fixtures() {
  local sum name have bad=0
  while read -r sum name; do
    [ -n "$name" ] || continue
    if [ ! -f "$XK_REALPC_FIX/$name" ]; then
      echo "real-PC fixture missing: $XK_REALPC_FIX/$name" >&2
      bad=1
      continue
    fi
    have=$(sha256sum "$XK_REALPC_FIX/$name" | awk '{ print $1 }')
    if [ "$have" != "$sum" ]; then
      echo "real-PC fixture $XK_REALPC_FIX/$name has the checksum $have, not $sum (tests/realpc/fixtures.sha256)" >&2
      bad=1
    fi
  done <"$XK_REALPC_DIR/fixtures.sha256"
  return $bad
}
