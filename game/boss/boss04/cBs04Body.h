#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/boss/boss04/cBs04Base.h"
#include "game/boss/boss04/cBs04BodyRoot.h"

#include <cstdint>

/// One segment of boss 4's long body. It has no states of its own: every frame it places itself on the
/// root's line (64 pixels apart, its wave 0.8 radians ahead of its predecessor's), takes over the root's
/// hit state, and follows the root's form change and wave attack. Each segment builds its successor in its
/// first update, up to segment 20; those from 7 on end once the body lies in place.
class cBs04Body : public cBs04Base
{
public:
    static constexpr uint32_t kLastIndex = 20;
    /// Segments with this index or more end when the body is in place.
    static constexpr uint32_t kFirstDropped = 7;
    static constexpr float kSpacing = 64.0f;
    static constexpr float kPhaseStep = 0.8f;

    /// Segment `index` at `pos`, linked to `root`; unattached.
    static cBs04Body* create(const IceVector3& pos, uint32_t index, cBs04BodyRoot& root, uint32_t layerData);

    cBs04Body(cBs04BodyRoot& root, const IceVector3& pos, uint32_t index, uint32_t layerData);
    /// Ends the next segment.
    ~cBs04Body() override;

    bool isHitActive() override { return false; }
    void onKilled(const LastHit& lastHit) override;
    /// Places the segment from the root; stays where it is once the root is gone.
    void posUpdate() override;

    bool app(IceContext& ctx, IceContext::Stack& st) override;
    bool nomal(IceContext& ctx, IceContext::Stack& st);

    /// The wave phase of segment `index` when the root's is `rootPhase`: wrapped once only above a full turn.
    static float phaseOf(uint32_t index, float rootPhase);

    uint32_t getIndex() const { return mIndex; }
    cBs04Body* getNext() const { return mNextLink.get(); }
    bool isThirdForm() const { return mThirdForm != 0; }
    bool hasBigWave() const { return mBigWave != 0; }

private:
    /// The root while it runs; null once it is gone or has asked to go.
    cBs04BodyRoot* root() const;

    uint32_t mIndex;
    IceWeakLink<cBs04BodyRoot> mRootLink;
    IceWeakLink<cBs04Body> mNextLink;
    float mLastWavePhase = 0.0f;
    uint8_t mThirdForm = 0;
    uint8_t mBigWave = 0;
    uint8_t mKilled = 0;
};
