#pragma once

#include "engine/core/IceShared.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "game/actor/cEffWork.h"

#include <cstdint>
#include <span>

class cEffVfxBase;

/// The handle of a sprite-animation effect. The effect holds one reference for as long as it lives; a holder
/// of another reference keeps a looping effect running until it lets go, and reads a null effect once the
/// effect has gone.
class cEffVfxPlayer : public IceTSharedInstance<cEffVfxPlayer>
{
public:
    using SPtr = IceTSharedPointer<cEffVfxPlayer>;

    explicit cEffVfxPlayer(cEffVfxBase* effect) : mEffect(effect) {}

    cEffVfxBase* getEffect() const { return mEffect; }

private:
    friend class cEffVfxBase;

    cEffVfxBase* mEffect;
};

/// An effect that plays one motion of one sprite set, with sequences nested on named nodes, for as long as
/// its motion runs or someone holds its handle.
class cEffVfxBase : public cEffWork
{
public:
    /// A sequence attached to a node of the effect's sequence.
    struct NestedSeq
    {
        uint32_t node;
        uint32_t resource;
        uint32_t sequence;
    };

    /// One row of a kind table.
    struct Kind
    {
        /// Becomes the work's type index.
        int32_t typeValue;
        uint32_t motion;
        /// Inherit bits taken away from the sequence's transform (0: it follows the effect in everything).
        uint16_t inheritMask;
        std::span<const NestedSeq> nested;
    };

    /// Builds the sequence of `spriteSet` on draw layer `drawLayer` and starts the row's motion from its
    /// beginning. A motion that does not start (the sprite set is not loaded) ends the effect in its first
    /// frame.
    cEffVfxBase(const char* spriteSet, const Kind& kind, int32_t drawLayer, uint32_t spawnParam);
    /// The handle reads a null effect from now on.
    ~cEffVfxBase() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    /// Ends the effect at its next update.
    void requestStop() { mStopRequest = 1; }

    cEffVfxPlayer* getHandle() const { return mHandle.get(); }
    IceObjSeq* getSeq() const { return mSeq; }
    IceObjSeq::IcePlayer* getPlayer() const { return mPlayer.get(); }
    /// Frames left of the motion's length; negative once it has run out.
    float getRemainingTime() const { return mRemaining; }

private:
    /// Created under the work, which owns it as a child task.
    IceObjSeq* mSeq = nullptr;
    IceObjSeq::IcePlayer::SPtr mPlayer;
    float mRemaining = 0.0f;
    cEffVfxPlayer::SPtr mHandle;
    uint8_t mStopRequest = 0;
};
