#!/usr/bin/env bash
# Whether the runner's seeds hold a command line for each preset of
# --machine that the runner offers (its --help): the short fuzz pass then
# starts on every machine.
#   tests/fuzz/seeds_cover_machines.sh build/xmskappe tests/fuzz/runner_corpus
set -uo pipefail
runner=$1 seeds=$2
words=$("$runner" --help | sed -n 's/^ *--machine=\([^ ]*\).*/\1/p' | tr '|' ' ')
[ -n "$words" ] || { echo "$0: no --machine line in $runner --help" >&2; exit 1; }
missing=""
for w in $words; do
  grep -lqx -- "--machine=$w" "$seeds"/* 2>/dev/null || missing="$missing $w"
done
if [ -n "$missing" ]; then
  echo "$0: no seed in $seeds has --machine= of:$missing" >&2
  exit 1
fi
echo "runner seeds: a command line for each --machine ($words)"
