#pragma once

// The two scripted backdrops of boss 9's room on top of the risen tower: the star field with the moon, and
// the tower whose top is the room's floor. The stage-8 event makes both when the second battle starts; boss 9
// links itself to them in its entrance, and from then on they follow bits of its flag word.

#include "engine/core/IceNameHash.h"
#include "engine/core/IceObject.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "game/actor/cEffWork.h"
#include "game/boss/cBsKit.h"
#include "game/framework/TitleUtil.h"

#include <array>
#include <cstdint>

class cBs09;

namespace cEffBs09ScrNames
{
/// The backdrops' motions: the tower reads "Tower_Left" ("Tower_Right" is not shown), the star field "Star".
inline constexpr const char* kSetNames[] = {"Tower_Left", "Tower_Right", "Star"};
inline constexpr auto kSet = cBsKit::hashNames(kSetNames);
inline constexpr size_t kTowerLeft = 0;
inline constexpr size_t kStar = 2;
/// The moon of the star field, in a set of its own.
inline constexpr const char* kMoonNames[] = {"Moon"};
inline constexpr auto kMoon = cBsKit::hashNames(kMoonNames);
} // namespace cEffBs09ScrNames

/// What both backdrops share: the link to boss 9 and the wait for its travel.
class cEffBs09Backdrop : public cEffWork
{
public:
    using cEffWork::cEffWork;
    ~cEffBs09Backdrop() override;

    void setBoss(cBs09* boss);
    cBs09* getBoss() const;

protected:
    /// Sub-coroutine: yields until the boss travels; returns at once without a boss, and as soon as it goes.
    bool waitTravelling(IceContext& ctx, IceContext::Stack& st);
    /// Whether the linked boss has `flag` set; false without a boss.
    bool bossHas(uint16_t flag) const;

    IceWeakLink<cWork> mBoss;
};

/// The star field: two star panels 1200 px apart and the moon, a far layer that keeps 80 % of the camera's
/// travel from its anchor. Once linked to boss 9 the panels slide while the boss travels (a 1000-px slide
/// from 25 px a frame, braking; a panel that passes x 800 wraps 2400 back) and the moon goes for good once
/// the boss has taken it.
class cEffBs09ScrStar : public cEffBs09Backdrop
{
    ICE_DECLARE_DTI(cEffBs09ScrStar)

public:
    static constexpr const char* kStarSet = "Set36_01.osb";
    static constexpr const char* kMoonSet = "Set37_01.osb";
    static constexpr int32_t kStarDrawLayer = 3;
    static constexpr int32_t kMoonDrawLayer = 1;
    static constexpr float kPanelGap = -1200.0f;
    static constexpr float kMoonHeight = 52.0f;
    /// The share of the camera's travel the layer follows, and the distance within which it rests on its
    /// anchor.
    static constexpr float kParallax = 0.8f;
    static constexpr float kRestDistance = 1.0f;
    /// The slide: 2000 / 80 px a frame, braking to rest in 80 frames; the wrap.
    static constexpr float kSlideFrames = 80.0f;
    static constexpr float kSlideSpeed = 2000.0f / kSlideFrames;
    static constexpr float kSlideBrake = -kSlideSpeed / kSlideFrames;
    static constexpr float kWrapAt = 800.0f;
    static constexpr float kWrap = 2400.0f;
    static constexpr int32_t kPanelCount = 2;

    /// Makes the star field at `position` (its anchor) with the owner index `spawnParam` and attaches it under
    /// the effect layer of the current scene; null without one.
    static cEffBs09ScrStar* create(const IceVector3& position, uint32_t spawnParam);

    /// The class record's instance: no sprites, anchor at the origin, no boss.
    cEffBs09ScrStar();
    cEffBs09ScrStar(const IceVector3& position, uint32_t spawnParam);
    ~cEffBs09ScrStar() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// The parallax, every frame (group 128).
    bool move(IceContext& ctx, IceContext::Stack& st);
    /// The slides while the boss travels (group 128).
    bool moveStar(IceContext& ctx, IceContext::Stack& st);
    /// Hides the moon once the boss has taken it (group 128).
    bool moon(IceContext& ctx, IceContext::Stack& st);

    const IceVector3& getAnchor() const { return mAnchor; }
    /// Panel i's x relative to the layer.
    float getPanelX(int32_t i) const { return mPanelX[static_cast<size_t>(i & 1)]; }
    bool isMoonShown() const { return mMoonShown; }

private:
    /// Writes the panels' positions to their sequences.
    void placePanels();

    std::array<TitleUtil::cObjSeq, kPanelCount> mPanels;
    TitleUtil::cObjSeq mMoon;
    IceVector3 mAnchor;
    std::array<float, kPanelCount> mPanelX{0.0f, kPanelGap};
    bool mMoonShown = false;
};

/// The tower: its top is a 240 x 16 solid centred 96 px below its origin. Once linked to boss 9 it plays
/// "Tower_Left" three times, ever slower, each time the boss starts to travel; after the boss's normal death
/// it sinks from rest, ever faster, carrying whoever stands on it.
class cEffBs09ScrTower : public cEffBs09Backdrop
{
    ICE_DECLARE_DTI(cEffBs09ScrTower)

public:
    static constexpr const char* kSpriteSet = "Set36_01.osb";
    static constexpr int32_t kDrawLayer = 22;
    static constexpr IceObjAdjust::Shape kBody = {0.0f, -96.0f, 240.0f, 16.0f};
    static constexpr uint32_t kBodyAttribute = 16;
    /// A burst: its plays, the frames they take together, and the slowest rate.
    static constexpr int32_t kBurstPlays = 3;
    static constexpr float kBurstFrames = 80.0f;
    static constexpr float kSlowestRate = 0.1f;
    /// The sink: 32 px from rest in 60 frames, accelerating on.
    static constexpr float kSinkDistance = -32.0f;
    static constexpr float kSinkFrames = 60.0f;

    /// Makes the tower at `position` with the owner index `spawnParam` and attaches it under the effect
    /// layer of the current scene; null without one.
    static cEffBs09ScrTower* create(const IceVector3& position, uint32_t spawnParam);

    /// The class record's instance: no sprite, no body, no boss.
    cEffBs09ScrTower();
    cEffBs09ScrTower(const IceVector3& position, uint32_t spawnParam);
    ~cEffBs09ScrTower() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// The animation bursts while the boss travels (group 128).
    bool moveTower(IceContext& ctx, IceContext::Stack& st);

    /// Bursts begun, and plays of "Tower_Left" begun, so far.
    int32_t getBursts() const { return mBursts; }
    int32_t getPlays() const { return mPlays; }
    /// The rate the last burst frame gave the sequence.
    float getRate() const { return mRate; }
    bool isSinking() const { return mSinking; }
    const TitleUtil::cObjSeq& getSeq() const { return mSeq; }

private:
    TitleUtil::cObjSeq mSeq;
    int32_t mBursts = 0;
    int32_t mPlays = 0;
    float mRate = 0.0f;
    bool mSinking = false;
};
