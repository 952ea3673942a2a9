#pragma once

// Boss 8's fight by input alone: the script that plays Torhaven through it in a boss room (cRoomFight), on
// the shared moves of cFightMoves (cFightScript.h).

#include "tests/game/support/cFightScript.h"

#include <vector>

class cBs08;
class cEshBs08Camel;

/// Boss 8's script: he keeps to the boss's left at striking distance and jump-slashes it.
class cBs08Script final : public cBossScript
{
public:
    static constexpr float kStrikeOffset = 64.0f;
    static constexpr float kSlashHeight = 24.0f;

    void play(cFightMoves& moves) override;

    /// The shells of a ring that stand on the screen (the camera's view), not yet on their way out.
    static std::vector<cEshBs08Camel*> ringOnScreen();
    /// Whether a whole ring (its count in the game type) stands on the screen around the boss.
    static bool isRingOnScreen();
    static cBs08* findBoss();
};
