#pragma once

// Boss 9's effects beside its shots: the stones a landing javelin throws up, the fragments of a javelin that
// breaks apart, the warm hole, a portal at the top of the view that opens, launches one disaster javelin
// and closes, the sparks that fly into the growing moon, the bursts of the wings at its death and the
// slash that cuts it in two.

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/actor/cEffWork.h"
#include "game/boss/boss09/cBs09.h"
#include "game/framework/TitleUtil.h"
#include "game/gimmick/cGmkDebris.h"

#include <cstdint>
#include <span>

class cHudScreenMask;
#include <vector>

/// The stone a landing javelin throws up: one "stone1" of "Bs_09_ef.osb", up to 16 px a frame straight up
/// within ± 45°, from within 8 px across, falling through everything.
class cEffBs09StonePiece : public cGmkBrokenPiece
{
public:
    static constexpr int32_t kDrawLayer = 19;
    static constexpr float kLaunchSpeed = 16.0f;
    static constexpr float kSpreadX = 8.0f;

    /// The burst's values at `position`.
    static cGmkDebris debris(const IceVector3& position);
    /// Makes the stone of `creator` (its owner index) under the effect layer of the current scene; null
    /// without one or without the sprite set.
    static cEffBs09StonePiece* create(const cWork& creator, const IceVector3& position);

    explicit cEffBs09StonePiece(uint32_t spawnParam) : cGmkBrokenPiece(spawnParam) {}
    ~cEffBs09StonePiece() override = default;

    IceObjSeq* setupPiece(const Desc& desc, uint32_t index) override;
};

/// The fragments of a breaking javelin: `count` pieces of "Bs_09_ef.osb", piece i playing entry i of the
/// javelin's fragment names, up to 8 px a frame straight up within ± 45°, mirrored when side is 1. It keeps
/// its own copy of the names, as the javelin that gave them may end first.
class cEffBs09JavelinPiece : public cGmkBrokenPiece
{
public:
    static constexpr int32_t kDrawLayer = 17;
    static constexpr float kLaunchSpeed = 8.0f;

    /// Makes the fragments of `creator` (its owner index) under the effect layer of the current scene; null
    /// without one or without the sprite set.
    static cEffBs09JavelinPiece* create(const cWork& creator, const IceVector3& position,
                                        std::span<const uint32_t> motions, uint32_t count, int32_t side);

    cEffBs09JavelinPiece(uint32_t spawnParam, std::span<const uint32_t> motions, int32_t side);
    ~cEffBs09JavelinPiece() override = default;

    IceObjSeq* setupPiece(const Desc& desc, uint32_t index) override;

    const std::vector<uint32_t>& getMotions() const { return mMotions; }
    int32_t getSide() const { return mSide; }

private:
    std::vector<uint32_t> mMotions;
    int32_t mSide = 0;
};

/// A warm hole: a portal whose back and front show at the top of the view (drawn mirrored on side 1). It
/// opens with a sound, launches one disaster javelin after its open wait, holds and closes after the hold
/// and close waits, then plays its closing and ends. It ends at once, javelin launched or not, when its boss
/// goes or clears its shots.
class cEffBs09WarmHole : public cEffWork
{
public:
    static constexpr int32_t kBackDrawLayer = 14;
    static constexpr int32_t kFrontDrawLayer = 17;
    static constexpr uint32_t kSoundOpen = 0x40158681u;
    static constexpr uint32_t kVoice3 = 0x8003;
    static constexpr float kDefaultWait = 60.0f;

    /// What the boss opens a warm hole with.
    struct Record
    {
        int32_t side = 0;
        IceVector3 position;
        float openWait = kDefaultWait;
        float holdWait = kDefaultWait;
        float closeWait = kDefaultWait;
        int32_t javelinKind = 0;
        int32_t javelinLayer = 16;
    };

    /// Makes a warm hole of `boss` under the effect layer of the current scene; null without one.
    static cEffBs09WarmHole* create(cBs09* boss, const Record& record);

    cEffBs09WarmHole(cBs09* boss, const Record& record);
    ~cEffBs09WarmHole() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Ends the hole once its boss is gone or clears its shots (group 96).
    bool check(IceContext& ctx, IceContext::Stack& st);
    /// Launches the javelin from the hole, falling away from the hole's side.
    void spawnJavelin();

    const Record& getRecord() const { return mRecord; }
    /// The javelin launched; null before, or once it has gone.
    cWork* getJavelin() const { return mJavelin.get(); }
    bool isLaunched() const { return mLaunched; }

private:
    TitleUtil::cObjSeq mFront;
    TitleUtil::cObjSeq mBack;
    IceWeakLink<cWork> mBoss;
    Record mRecord;
    IceWeakLink<cWork> mJavelin;
    bool mLaunched = false;
};

/// A spark of the growing moon: it appears at a random x across the view, 96 px below its top, and flies
/// into the centre of its creator (the moon, as it stood at the spark's start) in 30 frames, slowing to
/// rest, then ends. It shows "moon_chargeeff1" for stage 0 and "moon_chargeeff2" for stage 1.
class cEffBs09MoonCharge : public cEffWork
{
public:
    static constexpr int32_t kDrawLayer = 14;
    static constexpr float kFlightFrames = 30.0f;
    static constexpr float kBelowTop = 96.0f;
    static constexpr uint32_t kSpreadX = 400;
    static constexpr uint32_t kGroupMove = 256;

    /// Makes a spark flying into `creator` under the effect layer of the current scene; null without one.
    static cEffBs09MoonCharge* create(cHitWork& creator, int32_t stage);

    cEffBs09MoonCharge(cHitWork& creator, int32_t stage);
    ~cEffBs09MoonCharge() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Adds the animator's move to the position each frame (group 256).
    bool moveProc(IceContext& ctx, IceContext::Stack& st);

    int32_t getStage() const { return mStage; }

private:
    TitleUtil::cObjSeq mSeq;
    IceWeakLink<cWork> mCreator;
    int32_t mStage = 0;
};

/// A burst of the wings at the boss's normal death: 4 to 7 pieces of "Bs_09.osb", each one of the seven wing
/// fragments at random, up to 8 px a frame straight up within ± 45°, from within 32 px across and up.
class cEffBs09WingPiece : public cGmkBrokenPiece
{
public:
    static constexpr int32_t kDrawLayer = 19;
    static constexpr float kLaunchSpeed = 8.0f;
    static constexpr float kSpread = 32.0f;
    static constexpr uint32_t kLeastPieces = 4;
    static constexpr uint32_t kMorePieces = 4;
    static constexpr uint32_t kFragments = 7;

    /// Makes a burst of `creator` (its owner index) at `position` under the effect layer of the current
    /// scene; null without one or without the sprite set.
    static cEffBs09WingPiece* create(const cWork& creator, const IceVector3& position);

    explicit cEffBs09WingPiece(uint32_t spawnParam);
    ~cEffBs09WingPiece() override = default;

    IceObjSeq* setupPiece(const Desc& desc, uint32_t index) override;

    /// The fragment (boss motion hash) each piece shows, drawn at the making.
    const std::vector<uint32_t>& getMotions() const { return mMotions; }

private:
    std::vector<uint32_t> mMotions;
};

/// The slash that cuts the boss in two at its special death: "slasheff" at the camera's centre while a
/// black veil darkens the screen to 0.75 in 4 frames and clears in 4; it ends when the slash has played.
class cEffBs09Cutting : public cEffWork
{
public:
    static constexpr int32_t kDrawLayer = 26;
    static constexpr int32_t kMaskSceneLayer = 19;
    static constexpr float kFadeFrames = 4.0f;
    static constexpr float kDarkness = 0.75f;

    /// Makes the slash of `boss` under the effect layer of the current scene; null without one.
    static cEffBs09Cutting* create(cBs09* boss);

    explicit cEffBs09Cutting(cBs09* boss);
    ~cEffBs09Cutting() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    cHudScreenMask* getMask() const;

private:
    TitleUtil::cObjSeq mSeq;
    IceWeakLink<cWork> mBoss;
    IceWeakLink<cWork> mMask;
};
