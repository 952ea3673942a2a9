#pragma once

#include "engine/core/IceShared.h"
#include "game/actor/cActWork.h"

#include <cstdint>

/// The player's identity as a hittable actor: object kind 0, the player's hit groups, the player's gauge
/// offset, its shell counter and an idle main coroutine. The character bases derive from it.
class cPlWork : public cActWork
{
public:
    /// The player's attack and body hit group.
    static constexpr uint8_t kHitGroup = 0;
    /// Height of the mini-vital gauge above the feet (the actors' default is 48).
    static constexpr float kGaugeOffsetY = 38.0f;
    /// The shell counter's timer never goes below this many frames.
    static constexpr float kShellTimerFloor = -6000.0f;

    /// A timer lowered by the work's frame step and a word; only the player's post-process touches them.
    class cShellCounter : public IceTSharedInstance<cShellCounter>
    {
    public:
        using SPtr = IceTSharedPointer<cShellCounter>;
        /// Frames.
        float timer = 0.0f;
        uint32_t word = 0;
    };

    cPlWork(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3);
    ~cPlWork() override;

    /// Idle: yields every frame. The player base replaces it.
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Loads the player's parameter record of `index` (kind 0) and moves the gauge to the player's offset.
    void setTypeIndex(int32_t index) override;
    /// Both visible, this work may be hit, the partner may attack, and the partner is not a harmless gimmick.
    bool canHitTarget(cHitWork* attacker, const IceHitRecord& record) override;

    /// Lowers the shell counter's timer every frame (task group 512).
    bool postProc(IceContext& ctx, IceContext::Stack& st);

    cShellCounter* getShellCounter() const { return mShellCounter.get(); }

private:
    cShellCounter::SPtr mShellCounter;
};
