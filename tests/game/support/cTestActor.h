#pragma once

// Actors for game tests: an actor on the actor base that loads a parameter record and logs what happens to
// it, and an attacker that hits its victims on scripted frames through the hit flow, as the scene's hit pass
// does for an overlap of its attack box with their body box.

#include "engine/core/IceShared.h"
#include "engine/world/IceSHitEng.h"
#include "engine/world/IceSSetEng.h"
#include "game/actor/cActWork.h"

#include <cstdint>
#include <string>
#include <vector>

class cTestActor : public cActWork
{
public:
    /// Enemy 7: vital 10, score 150, drop tables 63 and 64.
    static constexpr uint32_t kDefaultKind = kKindEnemy;
    static constexpr int32_t kDefaultIndex = 7;
    /// The placement type the rooms place it by, and its registration row.
    static constexpr uint32_t kType = kDefaultKind << 16 | 0x7F00;
    static IceSetObjInfo typeRow();

    explicit cTestActor(uint32_t kind = kDefaultKind, int32_t index = kDefaultIndex, uint32_t p3 = 0);

    void onKilled(const LastHit& lastHit) override;
    bool isBreakableWhenFrozen() override { return breakable; }
    float getFrozenTime() override { return frozenTime; }
    float getThawTime() override { return thawTime; }
    void makeFreezeInfo(FreezeParams& record) override;
    void makeWinceInfo(FreezeParams& record) override;

    /// Counts the frames its action group runs, to watch the pauses.
    bool countProc(IceContext& ctx, IceContext::Stack& st);

    bool breakable = false;
    float frozenTime = kFrozenTime;
    float thawTime = kThawTime;
    /// When set, the freeze and the wince are asked with these requests.
    bool describeFreeze = false;
    FreezeBlock freezeRequest;
    FreezeBlock winceRequest;
    int32_t kills = 0;
    LastHit lastKill;
    int32_t actionFrames = 0;
};

/// Hits its victims on the frames it is told, counted from its first update, with the attack values of its
/// hit-parameter record.
class cScriptedAttacker : public cActWork
{
public:
    explicit cScriptedAttacker(int32_t paramId);

    /// Hits `victim` on frame `frame` (1 = the attacker's first update); a first touch counts as a new
    /// contact, a touch that goes on does not.
    void hitAt(int32_t frame, cHitWork* victim, bool newContact = true, bool onGuardBox = false);

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    /// The victim's record of `attacker`'s attack box touching `victim`'s body (or guard) box, both boxes
    /// 16 × 16 around the works' positions.
    static IceSHitEng::IceHitRecord makeRecord(cHitWork& victim, cHitWork& attacker, bool newContact,
                                               bool onGuardBox = false);
    /// Runs one record through the victim's hit flow, as the hit pass would.
    static void deliver(cHitWork& victim, cHitWork& attacker, bool newContact, bool onGuardBox = false);

    int32_t frames() const { return mFrames; }

private:
    struct Blow
    {
        int32_t frame;
        IceWeakLink<cHitWork> victim;
        bool newContact;
        bool onGuardBox;
    };
    std::vector<Blow> mBlows;
    int32_t mFrames = 0;
};
