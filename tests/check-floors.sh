#!/usr/bin/env bash
# Checks the floor order of the sources: a file in engine/ or game/ includes only files of its own floor or
# the floors below it, unless the include is named in the list of upward includes in docs/ARCHITECTURE.md
# (the table between the "upward includes" markers). A named include that is gone fails too, so the list
# stays true. Every include of a project file in engine/, game/ and app/ is written in quotes from the
# repository root ("game/framework/cWork.h"): an include written beside its file ("../event/cEventBase.h",
# "cWork.h") or in angle brackets (<game/framework/cWork.h>) would slip past the order, so it fails too.
#
#   check-floors.sh [source folder]      (default: the folder above this script's)
set -u

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
map=$root/docs/ARCHITECTURE.md
if [[ ! -f $map ]]; then
  echo "check-floors: $map is missing" >&2
  exit 2
fi

# "file -> include" for every pair the map allows.
allowed=$(awk '
  /<!-- upward includes: begin -->/ { inside = 1; next }
  /<!-- upward includes: end -->/ { inside = 0 }
  inside && /^\| `/ {
    n = split($0, cell, "|")
    file = cell[2]; gsub(/[` ]/, "", file)
    rest = cell[3]
    while (match(rest, /`[^`]+`/)) {
      print file " -> " substr(rest, RSTART + 1, RLENGTH - 2)
      rest = substr(rest, RSTART + RLENGTH)
    }
  }' "$map" | sort -u)
if [[ -z $allowed ]]; then
  echo "check-floors: $map has no list of upward includes between its markers" >&2
  exit 2
fi

# The folders whose includes are read; a tree may lack some of them.
folders=()
for folder in engine game app; do
  [[ -d $root/$folder ]] && folders+=("$folder")
done

# One awk pass over every include of the folders, after the list of their files. It prints two kinds of line:
#   "R file:line: text"        an include not written from the root, with what is wrong
#   "U file:line -> include"   an include that goes up the floor order
# The order is the map's: the engine's floors, then the game's folders lowest first; a file at the game's top
# (game/cObjectTypeTable.cpp) is above every folder, and the program (app/) above the game.
readings=$( (( ${#folders[@]} )) && cd "$root" && {
  find "${folders[@]}" -type f
  echo "--"
  grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${folders[@]}"
} | awk '
  function rank(p,    i) {
    if (p ~ /^engine\/core\//) return 0
    if (p ~ /^engine\/platform\//) return 1
    if (p ~ /^engine\/render\//) return 2
    if (p ~ /^engine\/world\//) return 3
    for (i = 1; i <= nGame; ++i) if (index(p, "game/" game[i] "/") == 1) return 9 + i
    if (p ~ /^game\//) return 99
    if (p ~ /^app\//) return 100
    return -1
  }
  function fromRoot(p) { return p ~ /^(engine|game|app)\// && p !~ /(^|\/)\.\.?(\/|$)/ }
  BEGIN { nGame = split("framework hud sub actor item player enemy gimmick effect boss event scene", game, " ") }
  !listed { if ($0 == "--") listed = 1; else isFile[$0] = 1; next }
  {
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
    dir = file; sub(/\/[^\/]*$/, "", dir)
    spelled = rest; sub(/^[^<"]*/, "", spelled)
    quoted = substr(spelled, 1, 1) == "\""
    inc = substr(spelled, 2)
    if (quoted) sub(/".*/, "", inc); else sub(/>.*/, "", inc)
    spelled = quoted ? "\"" inc "\"" : "<" inc ">"
    where = file ":" line
    if (quoted && !fromRoot(inc))
      print "R " where ": includes " spelled ", which is not written from the repository root (\"engine/...\", \"game/...\", \"app/...\")"
    else if (!quoted && (inc ~ /^(engine|game|app)\// || isFile[inc] || isFile[dir "/" inc]))
      print "R " where ": includes " spelled ", a file of this project in angle brackets; write it in quotes from the repository root"
    else if (quoted && rank(inc) > rank(file))
      print "U " where " -> " inc
  }')
found=$(sed -n 's/^U //p' <<<"$readings" | sort)

status=0
while IFS= read -r wrong; do
  [[ -n $wrong ]] && echo "$wrong" && status=1
done < <(sed -n 's/^R //p' <<<"$readings" | sort)

while IFS= read -r entry; do
  [[ -z $entry ]] && continue
  pair="${entry%%:*} -> ${entry#* -> }"
  if ! grep -qxF -- "$pair" <<<"$allowed"; then
    echo "${entry%% -> *}: includes ${entry#* -> }, above its own floor, and the list of upward includes in docs/ARCHITECTURE.md does not name it"
    status=1
  fi
done <<<"$found"

pairs=$(sed -E 's/:[0-9]+ -> / -> /' <<<"$found" | sort -u)
while IFS= read -r pair; do
  if ! grep -qxF -- "$pair" <<<"$pairs"; then
    echo "docs/ARCHITECTURE.md: the list of upward includes names ${pair%% -> *} -> ${pair#* -> }, which is no upward include of the sources"
    status=1
  fi
done <<<"$allowed"

if (( status == 0 )); then
  echo "check-floors: every project include written from the root; $(wc -l <<<"$pairs") upward includes, each named in the map's list"
fi
exit $status
