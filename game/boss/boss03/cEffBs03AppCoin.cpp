/*
 * Raises a coin mountain from below while coins jump across it, then breaks it into debris when
 * told. The constructor makes one hidden sequence per coin plus the mountain. main shows the
 * mountain sunk and waits for kStart in mCommand; app then launches coinJump coroutines, raises
 * the mountain once coins begin their second jumps, waits until no coin is in flight, sets kDone,
 * and waits for kBreak before broken ends the effect. The coins' `ready` flags, mRising (read by
 * playSoundCoinRise) and mCommand are the state these coroutines share.
 */
#include "game/boss/boss03/cEffBs03AppCoin.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/boss03/cBs03.h"
#include "game/boss/boss03/cEffBs03CoinBrokenPiece.h"
#include "game/framework/sApplication.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace
{
/// setCoinPoint's table: four heights on the left, four on the right.
const IceVector3 kCoinPoints[] = {
    {-200.0f, 24.0f, 0.0f}, {-200.0f, 48.0f, 0.0f}, {-200.0f, 80.0f, 0.0f}, {-200.0f, 112.0f, 0.0f},
    {200.0f, 24.0f, 0.0f},  {200.0f, 48.0f, 0.0f},  {200.0f, 80.0f, 0.0f},  {200.0f, 112.0f, 0.0f},
};
// Used for any target outside 0 to 7.
const IceVector3 kDefaultCoinPoint(-200.0f, 32.0f, 0.0f);

uint32_t randomBelow(uint32_t n)
{
    sApplication* app = sApplication::instance();
    // Gives 0 when there is no application.
    return app != nullptr ? app->random(n) : 0;
}

float randomUnit()
{
    sApplication* app = sApplication::instance();
    return app != nullptr ? app->randomFloat() : 0.0f;
}

IceVector3 localPos(const IceObjSeq& seq)
{
    return seq.getLocalMatrix().getTranslation();
}
} // namespace

cEffBs03AppCoin* cEffBs03AppCoin::create(cBs03* owner)
{
    auto* effect = new cEffBs03AppCoin(owner);
    // Gives nullptr when the effect could not be attached to kLayer.
    return attachToLayerOrFree(effect, kLayer) ? effect : nullptr;
}

IceVector3 cEffBs03AppCoin::coinPoint(int32_t target)
{
    return target >= 0 && target < static_cast<int32_t>(std::size(kCoinPoints)) ? kCoinPoints[target]
                                                                                : kDefaultCoinPoint;
}

void cEffBs03AppCoin::setCoinPoint(IceObjSeq& seq, int32_t target)
{
    seq.getLocalMatrix().setTranslation(coinPoint(target));
}

cEffBs03AppCoin::cEffBs03AppCoin(cBs03* owner)
    : cEffWork(owner != nullptr ? owner->getPlacement() : 0), mOwner(owner), mLabel("main")
{
    setTypeIndex(kTypeIndex);
    if (owner != nullptr)
    {
        setPos(owner->getPos());
    }
    const char* spriteSet = owner != nullptr ? owner->getPartSpriteFile() : cBs03::kPartSpriteFile;
    // Keys run from 0 to kMountain inclusive, the mountain's own key being the last one built.
    for (int32_t key = 0; key <= kMountain; ++key)
    {
        // Without the sprite set nothing would show: the coins (and the mountain) are not made.
        if (!isResourceLoaded(spriteSet))
        {
            // Stops at the first key that cannot be built; sequenceOf gives nullptr for it and for
            // every key after it.
            break;
        }
        IceObjSeq* seq = createObjSeq(spriteSet);
        seq->setLayer(key == kMountain ? kMountainDrawLayer : kCoinDrawLayer);
        seq->setVisible(false);
        mCoins[key].seq = seq;
    }
}

cEffBs03AppCoin::~cEffBs03AppCoin()
{
    mCoins.clear();
    mOwner = nullptr;
}

IceObjSeq* cEffBs03AppCoin::sequenceOf(int32_t key) const
{
    auto it = mCoins.find(key);
    return it != mCoins.end() ? it->second.seq.get() : nullptr;
}

bool cEffBs03AppCoin::isInFlight(int32_t key) const
{
    auto it = mCoins.find(key);
    // ready 0 means a jump has been launched and not yet finished; coinJump sets it back to 1 when
    // the coin lands past the centre or its sequence is gone.
    return it != mCoins.end() && it->second.seq.get() != nullptr && it->second.ready == 0;
}

uint32_t cEffBs03AppCoin::partHash(int32_t index) const
{
    cBs03* owner = mOwner.get();
    // Without an owner the motion comes from cBs03Names' own table.
    return owner != nullptr ? owner->getPartMotionHash(index)
                            : cBs03Names::partHash(static_cast<cBs03Names::Part>(index));
}

bool cEffBs03AppCoin::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (IceObjSeq* mountain = sequenceOf(kMountain))
    {
        mountain->setVisible(true);
        (void)mountain->play(partHash(cBs03Names::kCoinMountain), mLabel, 0.0f);
        // The mountain starts kMountainDepth below its rest point; app raises it to 0.
        mountain->getLocalMatrix().setTranslation(IceVector3(0.0f, -kMountainDepth, 0.0f));
    }
    if (sequenceOf(kMountain) == nullptr)
    {
        // Nothing to raise or break: the boss may go on at once, and the break ends the effect.
        mCommand.set(kDone);
        // Without a mountain the boss is released at once, and kBreak only ends the effect.
        while (!mCommand.has(kBreak))
        {
            ICE_CO_YIELD();
        }
        requestEnd();
        ICE_CO_END();
    }
    while (!mCommand.has(kStart))
    {
        ICE_CO_YIELD();
    }
    startState(&cEffBs03AppCoin::app);
    ICE_CO_FINISH();
}

bool cEffBs03AppCoin::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceVector3 mountain;
        IceVector3 riseVelocity;
        // Each launch adds 1, so after all kCoinCount coins have been launched once, jumps is 0,
        // and the next launch, a coin's second, makes it positive.
        int32_t jumps = -kCoinCount;
        float shake = 0.0f;
        float delayA = kFirstDelay;
        float delayB = kFirstDelay;
        uint32_t targetA = 0;
        uint32_t targetB = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (const IceObjSeq* mountain = sequenceOf(kMountain))
    {
        lo->mountain = localPos(*mountain);
    }
    // The mountain starts at a negative y, so this rise is upward and covers the depth in
    // kRiseDivisor units of time.
    lo->riseVelocity = IceVector3(0.0f, -lo->mountain.y / kRiseDivisor, 0.0f);
    lo->targetA = randomBelow(4);
    lo->targetB = randomBelow(4);
    launchCoroutine(&cEffBs03AppCoin::playSoundCoinRise, new IceCoArgs, kGroupActionHelpers);
    mRising = 0;
    while (lo->mountain.y < 0.0f)
    {
        for (int32_t key = 0; key < kCoinCount; ++key)
        {
            // A coin still in flight is skipped; its next jump is launched only after it lands.
            if (sequenceOf(key) == nullptr || mCoins[key].ready == 0)
            {
                continue;
            }
            int32_t target = 0;
            float delay = 0.0f;
            if (key > kLastLeftCoin)
            {
                // The target moves on by 0, 1 or 2 places mod 4, so it may repeat; right-side keys
                // use targets 4 to 7.
                lo->targetA = (lo->targetA + randomBelow(3)) % 4;
                target = static_cast<int32_t>(lo->targetA) + 4;
                delay = lo->delayA;
                // Each launch waits kDelayStep less than the one before, down to 0.
                lo->delayA = std::max(lo->delayA - kDelayStep, 0.0f);
            }
            else
            {
                lo->targetB = (lo->targetB + randomBelow(3)) % 4;
                target = static_cast<int32_t>(lo->targetB);
                delay = lo->delayB;
                lo->delayB = std::max(lo->delayB - kDelayStep, 0.0f);
            }
            launchCoroutine(&cEffBs03AppCoin::coinJump, new IceCoArgscoinJump(key, target, delay),
                            kGroupActionHelpers);
            ++lo->jumps;
        }
        // The mountain waits for the first coin that jumps a second time.
        if (lo->jumps > 0)
        {
            mRising = 1;
            lo->shake += kShakeStep;
            lo->mountain = lo->mountain + lo->riseVelocity * getTimeStep();
            // x is set, not added: a sway of at most 1 unit around 0 as `shake` advances in
            // degrees.
            lo->mountain.x = std::sin(lo->shake * std::numbers::pi_v<float> / 180.0f);
            // Clamped to rest at 0, which ends the loop.
            if (lo->mountain.y >= 0.0f)
            {
                lo->mountain = IceVector3();
            }
            if (IceObjSeq* mountain = sequenceOf(kMountain))
            {
                mountain->getLocalMatrix().setTranslation(lo->mountain);
            }
        }
        ICE_CO_YIELD();
    }
    mRising = 0;
    for (;;)
    {
        {
            bool flying = false;
            // The loop moves on only once no coin is still jumping.
            for (int32_t key = 0; key < kCoinCount; ++key)
            {
                flying = flying || isInFlight(key);
            }
            if (!flying)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    mCommand.set(kDone);
    while (!mCommand.has(kBreak))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cEffBs03AppCoin::broken);
    ICE_CO_FINISH();
}

bool cEffBs03AppCoin::coinJump(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceVector3 velocity;
        IceVector3 position;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgscoinJump);
    // Marked before the delay, so the coin counts as in flight while waiting and app launches it
    // only once.
    mCoins[args->key].ready = 0;
    ICE_CO_CALL(&cEffBs03AppCoin::waitProc, new IceCoArgswaitProc(args->delay));
    {
        IceObjSeq* seq = sequenceOf(args->key);
        if (seq == nullptr)
        {
            mCoins[args->key].ready = 1;
            ICE_CO_END();
        }
        (void)seq->play(partHash(cBs03Names::kStartCoin), mLabel, 0.0f);
        setCoinPoint(*seq, args->target);
        // An angle in [0, π/4) and a speed in [1, 2).
        const float angle = randomUnit() * std::numbers::pi_v<float> / 4.0f;
        const float speed = randomUnit() + 1.0f;
        lo->velocity = IceVector3(std::cos(angle), std::sin(angle), 0.0f) * speed;
        lo->position = localPos(*seq);
        // Towards the centre line.
        lo->velocity.x = lo->position.x >= 0.0f ? -std::fabs(lo->velocity.x) : std::fabs(lo->velocity.x);
        seq->setVisible(true);
    }
    for (;;)
    {
        {
            IceObjSeq* seq = sequenceOf(args->key);
            if (seq == nullptr)
            {
                mCoins[args->key].ready = 1;
                break;
            }
            IceVector3& v = lo->velocity;
            IceVector3& p = lo->position;
            v.y -= kGravity * getTimeStep();
            // The velocity is added once a frame, whatever the time step.
            p = p + v;
            // A bounce at y 0 reverses y and damps x.
            if (p.y <= 0.0f)
            {
                cBs03::playCue(*this, kSoundBounce, cBs03::kVoice3);
                p.y = 0.0f;
                v.y = -v.y;
                v.x *= kBounceDamping;
                // Every coin keeps at least a pixel a frame towards the other side, so each one gets there.
                if (v.x > 0.0f && v.x < kLeastSpeedX)
                {
                    v.x = kLeastSpeedX;
                }
                else if (v.x < 0.0f && v.x > -kLeastSpeedX)
                {
                    v.x = -kLeastSpeedX;
                }
            }
            seq->getLocalMatrix().setTranslation(p);
            const IceObjSeq* mountain = sequenceOf(kMountain);
            // The pile's height is kPileHeight less the mountain's remaining depth, so it grows to
            // kPileHeight as the mountain rises.
            const float pile = kPileHeight - (mountain != nullptr ? std::fabs(localPos(*mountain).y) : 0.0f);
            // A coin finishes once it is past the centre line in the direction it travels and no
            // higher than the pile.
            const bool crossed = v.x > 0.0f ? p.x > 0.0f : p.x < 0.0f;
            if (pile >= std::fabs(p.y) && crossed)
            {
                seq->setVisible(false);
                mCoins[args->key].ready = 1;
                break;
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEffBs03AppCoin::playSoundCoinRise(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Never ends by itself: while mRising is 1 the cue plays once every kRiseSoundPeriod, and
    // otherwise the loop checks again each frame.
    for (;;)
    {
        if (mRising == 1)
        {
            cBs03::playCue(*this, kSoundRise, cBs03::kVoice1);
            ICE_CO_CALL(&cEffBs03AppCoin::waitProc, new IceCoArgswaitProc(kRiseSoundPeriod));
        }
        else
        {
            ICE_CO_YIELD();
        }
    }
    ICE_CO_FINISH();
}

bool cEffBs03AppCoin::broken(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float remaining = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    cBs03::playCue(*this, kSoundBreakA, cBs03::kVoice3);
    cBs03::playCue(*this, kSoundBreakB, cBs03::kVoice1);
    if (IceObjSeq* mountain = sequenceOf(kMountain))
    {
        if (const IceObjSeq::IcePlayer* player =
                mountain->play(partHash(cBs03Names::kCoinMountainEnd), mLabel, 0.0f))
        {
            // The wait is the end motion's remaining time, or 0 when there is no mountain or no
            // player.
            lo->remaining = player->getLength() - player->getPlayTime();
        }
    }
    ICE_CO_CALL(&cEffBs03AppCoin::waitProc, new IceCoArgswaitProc(lo->remaining));
    // The debris starts kDebrisRaise above the effect's position, after which the effect asks to
    // end.
    spawnBreakPieces(getPos() + IceVector3(0.0f, kDebrisRaise, 0.0f));
    requestEnd();
    ICE_CO_FINISH();
}

void cEffBs03AppCoin::spawnBreakPieces(const IceVector3& position)
{
    (void)cEffBs03CoinBrokenPiece::create(mOwner.get(), position, kDebrisSpeed, kDebrisPieces, kDebrisSpread,
                                          kDebrisSpread);
}
