#pragma once

#include "engine/core/IceVector3.h"
#include "engine/world/IceSHitEng.h"
#include "game/gimmick/cGmkWork.h"

#include <cstdint>
#include <vector>

/// The cell-hit detector of the flooding stages: an invisible work that follows the camera with one body
/// box the size of the screen in hit group 4, which every on-screen attack of the groups that attack group 4
/// (the player's side) touches. It turns the attack boxes that touched it into points on a 16-pixel grid
/// and, in the next frame, reports to the stage event the first point where a freezing attack reached a
/// water chip, or else the first where another attack reached an ice chip: at most one report a frame. It
/// takes no damage, never freezes, and neither it nor the attacks that cross it react to the touch: it
/// collects its partners without applying any hit, so no spark, recoil or spent shot comes of it.
class cGmk15 : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 40;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    /// Its own hit group, attack and body.
    static constexpr int32_t kHitGroup = 4;
    /// The screen box's size.
    static constexpr int32_t kScreenWidth = 400;
    static constexpr int32_t kScreenHeight = 240;
    /// The sampling grid's step, pixels.
    static constexpr float kGrid = 16.0f;
    /// The most columns or rows one attack box is sampled in: a box wider or higher than this many steps
    /// (far beyond the screen) has its far part left out, so a box of any size costs a bounded list.
    static constexpr int32_t kMaxGridSteps = 256;
    /// The chips the reports look for.
    static constexpr uint32_t kAttrWater = 0x200000u;
    static constexpr uint32_t kAttrIce = 0x400000u;
    /// Sample kinds: a point of a freezing attack, of any other.
    static constexpr uint8_t kKindStrike = 1;
    static constexpr uint8_t kKindFreeze = 2;

    struct cSample
    {
        IceVector3 point;
        uint8_t kind = 0;
    };

    cGmk15();
    ~cGmk15() override;

    /// Makes the detector at the camera and attaches it under the gimmick layer of the current scene; null
    /// (nothing made) without one.
    static cGmk15* create();

    /// Every frame, on the points the last hit pass left: at most one report to the stage event, then the
    /// points are dropped.
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Every frame after the base post-process: the screen box moved to the camera and entered into the
    /// hit pass.
    bool hitProc(IceContext& ctx, IceContext::Stack& st);
    /// Collects the partners that touched the screen box and samples the boxes of each one's first record;
    /// no hit is applied to either side.
    void updateHits(HitMap& records) override;
    /// A detector never freezes.
    void startFrozen() override {}

    /// Appends the grid points of one attack box (centre, size) of attack flags `flags`.
    void addSamples(float centerX, float centerY, float width, float height, uint32_t flags);
    /// The first point of a freezing attack on a water chip; false when there is none.
    bool findFreezeContact();
    /// The first point on an ice chip among the leading points of other attacks (the scan stops at the
    /// first point of a freezing attack); false when there is none.
    bool findStrikeContact();

    const std::vector<cSample>& getSamples() const { return mSamples; }
    const IceVector3& getReportPos() const { return mReportPos; }
    const IceSHitEng::IceHitBox& getScreenBox() const { return mScreenBox; }

private:
    /// Position and screen box on the camera.
    void followCamera();
    /// The screen box as the only body box, registered with the hit engine.
    void registerScreenBox();

    IceSHitEng::IceHitBox mScreenBox;
    IceVector3 mReportPos;
    IceSHitEng::IceBoxSet mScreenBoxSet;
    std::vector<cSample> mSamples;
};
