#!/usr/bin/env bash
# Checks the floor check on a small source tree: an unlisted upward include fails with its file and line, a
# listed one passes, a listed one that is gone fails, includes that go down pass.
set -u

check="$(dirname "$0")/check-floors.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# tree: the rows of the map's list, then "file<TAB>include" pairs to write
tree() {
    rm -rf "$work/src" && mkdir -p "$work/src/docs"
    {
        echo '# map'
        echo '<!-- upward includes: begin -->'
        echo '| file | includes | why |'
        echo '|---|---|---|'
        printf '%b' "$1"
        echo '<!-- upward includes: end -->'
    } >"$work/src/docs/ARCHITECTURE.md"
    local file inc
    while IFS=$'\t' read -r file inc; do
        [[ -z $file ]] && continue
        mkdir -p "$work/src/$(dirname "$file")"
        printf '#pragma once\n\n#include "%s"\n' "$inc" >>"$work/src/$file"
    done <<<"$2"
}

# case name | expected exit code | text the output must hold
expect() {
    local name=$1 rc=$2 text=$3 out got
    out=$(bash "$check" "$work/src" 2>&1)
    got=$?
    if [[ $got != "$rc" ]] || ! grep -qF -- "$text" <<<"$out"; then
        echo "FAIL $name: exit $got (wanted $rc), output:"
        echo "$out"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

row='| `game/framework/cA.cpp` | `game/hud/cB.h` | why |\n'
tree "$row" $'game/framework/cA.cpp\tgame/hud/cB.h\ngame/boss/cC.cpp\tgame/enemy/cD.h\ngame/hud/cB.h\tengine/core/E.h'
expect "a listed upward include and downward ones pass" 0 "1 upward includes"

tree "$row" $'game/framework/cA.cpp\tgame/hud/cB.h\ngame/enemy/cF.h\tgame/gimmick/cG.h'
expect "an unlisted upward include fails with its file and line" 1 "game/enemy/cF.h:3: includes game/gimmick/cG.h"

tree "$row" $'engine/core/A.h\tengine/world/B.h\ngame/framework/cA.cpp\tgame/hud/cB.h'
expect "the engine's floors are ordered too" 1 "engine/core/A.h:3: includes engine/world/B.h"

tree "$row" $'engine/world/B.h\tgame/framework/cA.h\ngame/framework/cA.cpp\tgame/hud/cB.h'
expect "the engine never includes the game" 1 "engine/world/B.h:3: includes game/framework/cA.h"

tree "$row" $'game/hud/cB.cpp\tgame/framework/cA.h'
expect "a listed include that is gone fails" 1 "names game/framework/cA.cpp -> game/hud/cB.h"

tree "" $'game/hud/cB.cpp\tgame/framework/cA.h'
expect "a map without the list fails" 2 "no list of upward includes"

exit $((failures > 0))
