#pragma once

// The ninth stage's member bosses as scripted stand-ins, for rooms and roads while the game's own do not
// write the defeat the member battles wait for.

#include "game/framework/cWork.h"

#include <cstdint>

/// A member's boss on a timetable: once the fight is on (bossState 5) it is defeated after `fightFrames`
/// frames and writes 9, as a member boss's death flow does on every defeat, then ends itself.
class cScriptedMemberBoss : public cWork
{
public:
    static inline int32_t fightFrames = 60;
    /// How many of them have written their 9.
    static inline int32_t defeats = 0;

    cScriptedMemberBoss() : cWork(0, 0, 0, 0) {}

    /// Makes one under the stand-ins' layer of the running scene at (x, y); null without a scene.
    static cScriptedMemberBoss* spawn(float x, float y);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool acceptsRemoveRequest() override { return false; }

    /// Whether it has written its 9.
    bool defeated = false;
};
