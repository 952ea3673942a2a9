/*
 * Runs boss 3's gold carpet, a row of platform columns that ripple out from an impact. The carpet
 * is a child of the boss. `buildChildren` places `kColumnCount` columns on a scene layer, aligned
 * to a `kColumnStep` grid near the boss's home. `startWave` stores an impact and a rise-and-fall
 * curve; `main` then enters `wave`. `wave` sends two fronts outward from the impact, and each
 * front starts one column every `kFrontInterval` frames. Each column rises and falls under its y
 * motion channel, picks its sprite motion from its speed and height, and ends after its last rise.
 */
#include "game/boss/boss03/cEffBs03GoldCarpet.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/boss/boss03/cBs03.h"
#include "game/boss/cBsKit.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace cBs03Names;

uint32_t partHashOf(cBs03* owner, int32_t index)
{
    // Without an owner, the hash comes straight from the boss's part name table.
    return owner != nullptr ? owner->getPartMotionHash(index) : partHash(static_cast<Part>(index));
}
} // namespace

// ---- The carpet ----

cEffBs03GoldCarpet* cEffBs03GoldCarpet::create(cBs03* owner)
{
    if (owner == nullptr)
    {
        return nullptr;
    }
    auto* carpet = new cEffBs03GoldCarpet(owner);
    // The carpet is a child of the boss, while its columns go under a scene layer.
    owner->addChildWork(carpet, nullptr);
    return carpet;
}

cEffBs03GoldCarpet::cEffBs03GoldCarpet(cBs03* owner)
    : cEffWork(owner != nullptr ? owner->getPlacement() : 0), mOwner(owner)
{
}

cEffBs03GoldCarpet::~cEffBs03GoldCarpet()
{
    // Ending the carpet ends every column still alive.
    endChildren();
}

void cEffBs03GoldCarpet::endChildren()
{
    for (auto& [index, link] : mColumns)
    {
        if (cEffBs03GoldCarpetChild* column = link.get())
        {
            column->requestEnd();
        }
    }
    mColumns.clear();
}

cEffBs03GoldCarpetChild* cEffBs03GoldCarpet::getColumn(int32_t index) const
{
    auto it = mColumns.find(index);
    return it != mColumns.end() ? it->second.get() : nullptr;
}

void cEffBs03GoldCarpet::buildChildren()
{
    cBs03* owner = mOwner.get();
    if (owner == nullptr)
    {
        return;
    }
    mOrigin = owner->getHomePos();
    // Snaps x to the grid line at or left of it, then adds one step and subtracts `kRowLeft`. For
    // example, with a step of 32, home x 100 gives 96, then 128 − `kRowLeft`.
    mOrigin.x = std::floor(mOrigin.x / kColumnStep) * kColumnStep + kColumnStep - kRowLeft;
    for (int32_t i = 0; i < kColumnCount; ++i)
    {
        auto* column = new cEffBs03GoldCarpetChild(
            owner, mOrigin + IceVector3(kColumnStep * static_cast<float>(i), 0.0f, 0.0f));
        if (!attachToLayerOrFree(column, cEffBs03GoldCarpetChild::kSceneLayer))
        {
            // A column that could not be attached drops any link left under its index from an
            // earlier build.
            mColumns.erase(i);
            continue;
        }
        // Keyed by position in the row, so the fronts can look columns up by index.
        mColumns[i] = column;
    }
}

void cEffBs03GoldCarpet::startWave(const IceVector3& impact, float height, float duration)
{
    mImpact = impact;
    mDuration = duration;
    mWaveRequest = 1;
    // Both fronts are counted as running until each has passed an end of the row.
    mFrontsRunning = 2;
    mColumnsStarted = 0;
    const float half = duration / 2.0f;
    // Picks a speed and deceleration so a column peaks at `height` after half the duration and is
    // back at its start at the end. For height 32 and duration 20: half = 10, start speed 6.4,
    // acceleration −0.64. A zero duration gives no movement.
    mAcceleration = half != 0.0f ? -2.0f * height / (half * half) : 0.0f;
    mStartSpeed = half != 0.0f ? 2.0f * height / half : 0.0f;
}

// A wave whose fronts both ended without reaching a column (an impact far outside the row) is over at once:
// the columns it never started would wait for ever, and the hammer with them.
bool cEffBs03GoldCarpet::isWaveFinished() const
{
    if (mWaveRequest == 0)
    {
        return true;
    }
    // Only columns whose link is still alive count.
    const bool anyColumn = std::any_of(mColumns.begin(), mColumns.end(),
                                       [](const auto& entry) { return entry.second.get() != nullptr; });
    return !anyColumn || (mFrontsRunning == 0 && mColumnsStarted == 0);
}

bool cEffBs03GoldCarpet::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Drops columns that have ended, so `getColumn` and the finish test see only live ones.
        std::erase_if(mColumns, [](const auto& entry) { return entry.second.get() == nullptr; });
        if (mWaveRequest != 0)
        {
            ICE_ENTER_STATE(&cEffBs03GoldCarpet::wave);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEffBs03GoldCarpet::wave(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        // The impact's column index plus one: the right front starts at k and the left at k − 1,
        // so the two fronts never share a column. An impact 100 pixels right of the origin with a
        // step of 32 gives 3 + 1 = 4, so the fronts start at columns 4 and 3.
        const int32_t k = static_cast<int32_t>((mImpact.x - mOrigin.x) / kColumnStep) + 1;
        launchCoroutine(&cEffBs03GoldCarpet::waveFunc,
                        new IceCoArgswaveFunc(k, 1, kFrontInterval, mWaveRequest), kGroupAction);
        launchCoroutine(&cEffBs03GoldCarpet::waveFunc,
                        new IceCoArgswaveFunc(k - 1, -1, kFrontInterval, mWaveRequest), kGroupAction);
    }
    while (!isWaveFinished())
    {
        ICE_CO_YIELD();
    }
    // Cleared before returning, so `main` does not start the same wave again.
    mWaveRequest = 0;
    ICE_ENTER_STATE(&cEffBs03GoldCarpet::main);
    ICE_CO_FINISH();
}

bool cEffBs03GoldCarpet::waveFunc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgswaveFunc);
    for (;;)
    {
        // Missing columns are skipped, but the front still advances and waits, keeping the
        // ripple's timing.
        if (cEffBs03GoldCarpetChild* column = getColumn(args->column))
        {
            column->startWave(args->repeat - 1, mDuration, mStartSpeed, mAcceleration);
            ++mColumnsStarted;
        }
        args->column += args->step;
        // The front stops once it passes either end of the range 0 to `kLastFrontIndex`.
        if (args->column < 0 || args->column > kLastFrontIndex)
        {
            break;
        }
        ICE_CO_CALL(&cEffBs03GoldCarpet::waitProc, new IceCoArgswaitProc(args->interval));
    }
    // Lets `isWaveFinished` see when both fronts are done.
    --mFrontsRunning;
    ICE_CO_FINISH();
}

// ---- A column ----

cEffBs03GoldCarpetChild::cEffBs03GoldCarpetChild(cBs03* owner, const IceVector3& base)
    : cEffWork(owner != nullptr ? owner->getPlacement() : 0), mOwner(owner), mMotionIndex(kWaveUp),
      mBase(base)
{
    // The column starts `kSunk` pixels below its base.
    setPos(base - IceVector3(0.0f, kSunk, 0.0f));
    TitleUtil::cObjSeq::cSetArgs args;
    args.osbName = owner != nullptr ? owner->getPartSpriteFile() : cBs03::kPartSpriteFile;
    args.owner = this;
    args.layer = kDrawLayer;
    args.bindHits = false;
    (void)mSprite.setWithHit(args);
    (void)mSprite.play(partHashOf(owner, kWaveUp), false);
    setObjAdjust(kPlatform, kPlatformAttr);
}

cEffBs03GoldCarpetChild::~cEffBs03GoldCarpetChild()
{
    mSprite.release();
}

void cEffBs03GoldCarpetChild::startWave(int32_t repeats, float duration, float startSpeed, float acceleration)
{
    mRepeats = repeats;
    mDuration = duration;
    mStartSpeed = startSpeed;
    mAcceleration = acceleration;
    cBs03::playCue(*this, kSoundRise, kVoice);
    // One rise and fall over `duration` frames, from the curve the carpet computed.
    setMotionChannel(IceObjMotion::kPosY, startSpeed, acceleration, duration);
}

void cEffBs03GoldCarpetChild::playIndex(int32_t index)
{
    mMotionIndex = index;
    (void)mSprite.play(partHashOf(mOwner.get(), index), true);
}

bool cEffBs03GoldCarpetChild::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // `main` is re-entered after each repeat, so any earlier sprite coroutine is killed before a
    // new one starts; without this they would pile up.
    killTaskGroup(kGroupTablePostProc);
    launchCoroutine(&cEffBs03GoldCarpetChild::seq, new IceCoArgs, kGroupTablePostProc);
    ICE_ENTER_STATE(&cEffBs03GoldCarpetChild::move);
    ICE_CO_FINISH();
}

// The work's post-process steps the animator; the move it hands out is made here against nothing (the
// column passes through the map), carrying what rides the column.
bool cEffBs03GoldCarpetChild::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        movePosWithParams(getMotion().getDelta(), kMoveBody, false, false);
        // While the channel runs, the column counts as having moved. When it ends, a column with
        // repeats left waits in `stay`; otherwise one that has moved ends. A column that never
        // waved stays.
        if (hasMotionChannel(IceObjMotion::kPosY))
        {
            mMoved = 1;
        }
        else if (mRepeats > 0)
        {
            ICE_ENTER_STATE(&cEffBs03GoldCarpetChild::stay);
        }
        else if (mMoved != 0 && !isEndRequested())
        {
            requestEnd();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEffBs03GoldCarpetChild::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Waits out one duration, then starts the next rise and returns to `main`, which relaunches
    // the sprite coroutine.
    --mRepeats;
    ICE_CO_CALL(&cEffBs03GoldCarpetChild::waitProc, new IceCoArgswaitProc(mDuration));
    setMotionChannel(IceObjMotion::kPosY, mStartSpeed, mAcceleration, mDuration);
    ICE_ENTER_STATE(&cEffBs03GoldCarpetChild::main);
    ICE_CO_FINISH();
}

bool cEffBs03GoldCarpetChild::seq(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (hasMotionChannel(IceObjMotion::kPosY))
        {
            const float speed = getMotionVelocity(IceObjMotion::kPosY);
            int32_t next = mMotionIndex;
            // The wave's motion cycle: up until the speed turns non-positive; turn until its
            // motion ends; down until the column is at or below its base; end until the speed is
            // positive again.
            switch (mMotionIndex)
            {
                case kWaveUp:
                    next = speed <= 0.0f ? kWaveTurn : next;
                    break;
                case kWaveTurn:
                    next = cBsKit::isSeqEnded(mSprite) ? kWaveDown : next;
                    break;
                case kWaveDown:
                    next = mBase.y >= getPos().y ? kWaveEnd : next;
                    break;
                case kWaveEnd:
                    next = speed > 0.0f ? kWaveUp : next;
                    break;
                default:
                    break;
            }
            if (next != mMotionIndex)
            {
                playIndex(next);
            }
        }
        // During the end motion, the sprite is drawn at base height wherever the work is; with
        // base y 0 and the work at y −3, the offset is 3.
        mSprite.setPos(IceVector3(0.0f, mMotionIndex == kWaveEnd ? mBase.y - getPos().y : 0.0f, 0.0f));
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
