#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "game/actor/cEffWork.h"
#include "game/framework/TitleUtil.h"

#include <cstdint>
#include <map>

class cBs03;
class cEffBs03GoldCarpetChild;

/// Boss 3's gold carpet: a row of 23 gold columns, 16 pixels apart, laid under the boss's home position.
/// When the hammer strikes, a wave runs out from the point of impact both ways, one column every 4 frames,
/// each column rising out of the floor and sinking back; the columns are platforms, so the wave throws the
/// player. A child task of the boss for the whole fight; it reaches its columns only through weak links and
/// ends those that still exist when it goes.
class cEffBs03GoldCarpet : public cEffWork
{
public:
    static constexpr int32_t kColumnCount = 23;
    static constexpr float kColumnStep = 16.0f;
    /// Column 0 stands this far left of the home position's chip (plus one chip).
    static constexpr float kRowLeft = 184.0f;
    /// The fronts: one column every kFrontInterval frames; the + front runs on to index kLastFrontIndex.
    static constexpr float kFrontInterval = 4.0f;
    static constexpr int32_t kLastFrontIndex = 24;
    static_assert(kLastFrontIndex > kColumnCount - 1, "the + front runs past the last column");

    struct IceCoArgswaveFunc : IceCoArgs
    {
        IceCoArgswaveFunc(int32_t c, int32_t s, float i, int32_t r)
            : column(c), step(s), interval(i), repeat(r)
        {
        }
        int32_t column;
        int32_t step;
        float interval;
        int32_t repeat;
    };

    /// Makes the carpet as a child task of `owner` in its frame; null without an owner.
    static cEffBs03GoldCarpet* create(cBs03* owner);

    explicit cEffBs03GoldCarpet(cBs03* owner);
    /// Ends the columns that still exist.
    ~cEffBs03GoldCarpet() override;

    /// Idle: forgets columns that are gone, and starts the wave once one is asked for.
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Runs the two fronts from the impact point and returns to idle once the wave is over.
    bool wave(IceContext& ctx, IceContext::Stack& st);
    /// One front (IceCoArgswaveFunc): starts the column under its index, then moves on by its step.
    bool waveFunc(IceContext& ctx, IceContext::Stack& st);

    /// Lays the 23 columns under the boss's home position; a second build replaces the links.
    void buildChildren();
    /// Asks for a wave from `impact` (world): each column rises `height` pixels in `duration` / 2 frames and
    /// is back after `duration` frames.
    void startWave(const IceVector3& impact, float height, float duration);
    /// No wave asked for, no column left, or a wave whose fronts ended without reaching any column.
    bool isWaveFinished() const;
    void endChildren();

    cEffBs03GoldCarpetChild* getColumn(int32_t index) const;
    const IceVector3& getOrigin() const { return mOrigin; }
    const IceVector3& getImpact() const { return mImpact; }
    float getStartSpeed() const { return mStartSpeed; }
    float getAcceleration() const { return mAcceleration; }

private:
    std::map<int32_t, IceWeakLink<cEffBs03GoldCarpetChild>> mColumns;
    IceWeakLink<cBs03> mOwner;
    int32_t mWaveRequest = 0;
    IceVector3 mImpact;
    float mStartSpeed = 0.0f;
    float mAcceleration = 0.0f;
    float mDuration = 0.0f;
    IceVector3 mOrigin;
    /// The running wave's fronts that have not ended, and the columns they started.
    int32_t mFrontsRunning = 0;
    int32_t mColumnsStarted = 0;
};

/// One gold column of the carpet, in world coordinates under the gimmick layer: it waits 36 pixels below its
/// floor point until the wave starts it, rises and sinks back as a platform, and ends itself after its rise.
/// It has no hit boxes.
class cEffBs03GoldCarpetChild : public cEffWork
{
public:
    static constexpr int32_t kSceneLayer = 2;
    static constexpr int32_t kDrawLayer = 9;
    static constexpr float kSunk = 36.0f;
    static constexpr IceObjAdjust::Shape kPlatform = {0.0f, -32.0f, 16.0f, 128.0f};
    static constexpr uint32_t kPlatformAttr = 0x8000010u;
    /// The box it moves with: it passes through everything.
    static constexpr MoveBody kMoveBody = {16.0f, 34.0f, 2, 2, 0xFFFFFFFFu};
    static constexpr uint32_t kSoundRise = 0x05DDA811u;
    static constexpr uint32_t kVoice = 0x8001;

    cEffBs03GoldCarpetChild(cBs03* owner, const IceVector3& base);
    ~cEffBs03GoldCarpetChild() override;

    /// Starts seq and move.
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Moves by the animator, carrying riders, and ends the column once its rise is over.
    bool move(IceContext& ctx, IceContext::Stack& st);
    /// Between repeated rises.
    bool stay(IceContext& ctx, IceContext::Stack& st);
    /// The motion by the vertical speed; "wave_end" stays on the floor line while the column sinks.
    bool seq(IceContext& ctx, IceContext::Stack& st);

    /// A rise: `repeats` more after this one, each `duration` frames long.
    void startWave(int32_t repeats, float duration, float startSpeed, float acceleration);

    const IceVector3& getBase() const { return mBase; }
    int32_t getMotionIndex() const { return mMotionIndex; }
    IceObjSeq* getColumnSeq() const { return mSprite.getObjSeq(); }

private:
    void playIndex(int32_t index);

    TitleUtil::cObjSeq mSprite;
    IceWeakLink<cBs03> mOwner;
    int32_t mRepeats = 0;
    float mStartSpeed = 0.0f;
    float mAcceleration = 0.0f;
    float mDuration = 0.0f;
    int32_t mMotionIndex = 0;
    IceVector3 mBase;
    uint8_t mMoved = 0;
};
