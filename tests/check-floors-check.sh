#!/usr/bin/env bash
# Checks the floor check on a small source tree: an unlisted upward include fails with its file and line, a
# listed one passes, a listed one that is gone fails, includes that go down pass; a project include not written
# in quotes from the repository root fails with its file and line, wherever it points.
set -u

check="$(dirname "$0")/check-floors.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# tree: the rows of the map's list, then "file<TAB>include" pairs to write; an include already in quotes or
# angle brackets is written as it stands, any other in quotes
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
        [[ $inc == [\"\<]* ]] || inc="\"$inc\""
        printf '#pragma once\n\n#include %s\n' "$inc" >>"$work/src/$file"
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

# Each a project include written another way than from the root, beside includes that are right: a system
# header in angle brackets, and the listed upward include.
# case name | file | include as written | text the output must hold
while IFS='|' read -r name file inc text; do
    tree "$row" "game/framework/cA.cpp"$'\t'"game/hud/cB.h"$'\n'"game/event/cEventBase.h"$'\t'"game/framework/cA.h"$'\n'"game/framework/cWork.h"$'\t'"<vector>"$'\n'"$file"$'\t'"$inc"
    expect "$name" 1 "$text"
done <<'EOF'
a way up written beside its file|game/enemy/cEm01.cpp|"../event/cEventBase.h"|game/enemy/cEm01.cpp:3: includes "../event/cEventBase.h", which is not written from the repository root
a way down written beside its file|game/event/cEvent01.cpp|"../framework/cWork.h"|game/event/cEvent01.cpp:3: includes "../framework/cWork.h", which is not written from the repository root
a file of its own folder by its name alone|game/framework/cWork.cpp|"cWork.h"|game/framework/cWork.cpp:3: includes "cWork.h", which is not written from the repository root
a root path that steps back|game/enemy/cEm01.cpp|"game/enemy/../event/cEventBase.h"|game/enemy/cEm01.cpp:3: includes "game/enemy/../event/cEventBase.h", which is not written from the repository root
the game in angle brackets in the engine|engine/world/B.cpp|<game/framework/cWork.h>|engine/world/B.cpp:3: includes <game/framework/cWork.h>, a file of this project in angle brackets
a file beside it in angle brackets|game/framework/cWork.cpp|<cWork.h>|game/framework/cWork.cpp:3: includes <cWork.h>, a file of this project in angle brackets
the program written beside its file|app/main.cpp|"IceGameMain.h"|app/main.cpp:3: includes "IceGameMain.h", which is not written from the repository root
EOF

tree "$row" $'game/framework/cA.cpp\tgame/hud/cB.h\napp/main.cpp\tapp/IceGameMain.h\napp/IceGameMain.h\tgame/framework/cA.h\ngame/framework/cA.h\t<vector>'
expect "the program includes from the root, and the game a system header in angle brackets" 0 "1 upward includes"

tree "$row" $'game/framework/cA.cpp\tgame/hud/cB.h\ngame/scene/cS.cpp\tapp/IceGameMain.h'
expect "the game never includes the program" 1 "game/scene/cS.cpp:3: includes app/IceGameMain.h, above its own floor"

exit $((failures > 0))
