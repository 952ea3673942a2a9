#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/boss/boss04/cBs04Base.h"

#include <cstdint>

class cBs04Head;

/// One segment of a boss-4 head's neck. Segment k lies k × 48 px behind its head along the heading, with
/// its bob and sway k × 0.8 rad late; each segment makes the next one nearer the head (the head holds the
/// outermost, the nearest is k = 1). Every frame it copies its head's visibility and hit state, changes its
/// pose when its head takes or leaves an attack pose or breathes fire, and freezes and thaws with it; in
/// the merged head's death it explodes on its cue. The variant (0 lower, 1 upper, 2 merged head) is its
/// placement word.
class cBs04HeadBody : public cBs04Base
{
public:
    static constexpr float kSpacing = 48.0f;
    static constexpr float kLagPerStep = 0.8f;
    static constexpr float kSwayAmp = 4.0f;
    static constexpr int32_t kBodyDrawPriority = 16;
    static constexpr int32_t kHitParamContact = 133;
    static constexpr int32_t kTypeIndex = 5;
    static constexpr uint32_t kVariantCount = 3;
    /// The explosion: frames after the cue, one large bomb at the segment.
    static constexpr float kExplosionDelay = 20.0f;

    /// The poses of a segment: holding, attack pose on and off, fire on and off, the two frozen motions;
    /// `watchesAttack` when it follows the head's attack pose at all.
    struct cPoses
    {
        int32_t stay;
        int32_t attackOn;
        int32_t attackOff;
        int32_t fireOn;
        int32_t fireOff;
        int32_t frozen[2];
        bool watchesAttack;
    };
    /// A variant: the nearest segment's poses, the others', and the facing.
    struct cVariant
    {
        cPoses nearest;
        cPoses farther;
        int32_t facing;
    };
    static const cVariant kVariants[kVariantCount];
    /// Every segment's row: it faces right, its variant's poses turn it.
    static const cParamRow kParams;

    /// A segment k of a neck of `variant`, unattached; its owner is the head's controller.
    static cBs04HeadBody* create(const IceVector3& pos, uint32_t k, const IceWeakLink<cBs04Head>& head,
                                 uint32_t layerData, uint32_t variant);

    cBs04HeadBody(const IceWeakLink<cBs04Head>& head, const IceVector3& pos, uint32_t k, uint32_t variant,
                  uint32_t layerData);
    /// Ends the next segment, which ends the one after it.
    ~cBs04HeadBody() override;

    /// Segments hurt on contact but are never found by searches for hit-active works.
    bool isHitActive() override { return false; }

    void makeFreezeInfo(FreezeParams& record) override;
    void endFreeze(FreezeParams& record) override;

    /// The first pose, the next segment, then nomal.
    bool app(IceContext& ctx, IceContext::Stack& st) override;
    /// Every frame: placement, the head's visibility and hit state, poses, freeze following, explosion.
    bool nomal(IceContext& ctx, IceContext::Stack& st);
    /// The segment's place behind its head; a segment whose head is gone ends itself.
    void posUpdate() override;

    /// Clears the frozen flag: the segment thaws (its head's or the previous segment's thaw).
    void thaw() { setFrozen(false); }

    uint32_t getIndex() const { return mIndex; }
    uint32_t getVariant() const { return getFlags(); }
    cBs04Head* getHead() const;
    cBs04HeadBody* getNext() const { return mNextLink.get(); }

private:
    /// The head for this frame; null (and the segment asked to end) once it is gone.
    cBs04Head* liveHead();
    /// Ends the segment in the first frame its head is gone, frozen or not.
    bool watchHead(IceContext& ctx, IceContext::Stack& st);
    /// The explosion on the segment's cue: the bomb, then its done bit, and it is hidden.
    bool explode(IceContext& ctx, IceContext::Stack& st);
    const cPoses& poses() const;
    /// The variant is one this class knows.
    bool isKnownVariant() const { return getFlags() < kVariantCount; }
    /// Follows the head's attack and fire bytes, playing only on a change.
    void followPose(const cBs04Head& head);
    /// Freezes with the head's frozen pulse and thaws with its thawed pulse; a thaw in the same frame wins.
    void followFreeze(const cBs04Head& head);

    uint32_t mIndex;
    IceWeakLink<cBs04Head> mHeadLink;
    IceWeakLink<cBs04HeadBody> mNextLink;
    uint8_t mLastAttacking = 0;
    uint8_t mLastBreathing = 0;
};
