#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "game/boss/cBsWork.h"

#include <cstdint>
#include <map>

class cBs03;

/// Boss 3's body and two hands: three sprite sequences of the part sprite set that follow the boss, each at
/// an offset of its own, with the hit boxes their motions key. The manager owns the three hit sets those
/// boxes fill and enters them into the hit pass; attacks that reach them count for the attacker, but the
/// manager never takes damage. The boss drives the parts (cBs03's part coroutines).
class cBs03BodyManager : public cBsWork
{
public:
    /// Part keys.
    static constexpr int32_t kBody = 0;
    static constexpr int32_t kHandR = 1;
    static constexpr int32_t kHandL = 2;
    /// The scene layer it runs under.
    static constexpr int32_t kLayer = 6;

    /// One part: its sequence and the player of its current motion, the label its motions are played with,
    /// the motion table it plays from, and its offset from the boss (y up).
    struct Part
    {
        Part() = default;
        Part(const Part& other) = default;
        Part& operator=(const Part& other) = default;
        /// Links cleared, label emptied.
        void reset();

        IceWeakLink<IceObjSeq> seq;
        IceWeakLink<IceObjSeq::IcePlayer> player;
        IceVariant label;
        const uint32_t* motions = nullptr;
        IceVector3 offset;
    };
    using PartMap = std::map<int32_t, Part>;

    /// Makes the manager for `boss` under scene layer 6; null without a current scene.
    static cBs03BodyManager* create(cBs03* boss);

    explicit cBs03BodyManager(cBs03* boss);
    /// Removes the parts' sequences that still exist.
    ~cBs03BodyManager() override;

    /// Follows the boss; it runs no actor set-up of its own.
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Empties the three hit sets (the sequences refill them) and enters them into the hit pass.
    bool hitProc(IceContext& ctx, IceContext::Stack& st);

    PartMap& parts() { return mParts; }
    const PartMap& parts() const { return mParts; }
    cHitParams& bodySet() { return mBodySet; }
    cHitParams& handLSet() { return mHandLSet; }
    cHitParams& handRSet() { return mHandRSet; }
    /// The hit set the part of `key` fills: body, R hand or L hand; null for another key.
    cHitParams* setOf(int32_t key);
    cBs03* getOwner() const { return mOwner.get(); }

private:
    IceWeakLink<cBs03> mOwner;
    PartMap mParts;
    cHitParams mBodySet;
    cHitParams mHandLSet;
    cHitParams mHandRSet;
};
