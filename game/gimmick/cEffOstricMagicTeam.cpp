/*
 * Builds the finale's three Ostric effects: the chant circle, the flash that closes it, and the
 * ray an avatar fires. Each is made only while a layer host exists, is attached to the effect
 * layer and is kept out of all hit checks. The circle's main watches for removal while a coroutine
 * in its action group drives the motions: chant first, then avatar once startAvatar replaces it.
 * The closing flash takes over the circle's look by releasing the circle's sprite. The ray holds a
 * weak link to its circle and ends when that link empties.
 */
#include "game/gimmick/cEffOstricMagicTeam.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "game/enemy/cEmKit.h"
#include "game/gimmick/cGmkBs10Ostric.h"
#include "game/player/cPshOstric.h"
#include "game/player/cPshWork.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
// The largest float, given as the last argument of both motion channels the ray sets in its main.
constexpr float kEndless = std::numeric_limits<float>::max();

/// Attaches a new effect under the current scene's effect layer and answers it.
cEffWork* attachNew(cEffWork* effect)
{
    (void)effect->attachToEffectLayer();
    // The attach result is dropped, so the caller gets the effect back either way.
    return effect;
}

/// An effect ends itself: out of the hits, and gone at its next update.
void endEffect(cEffWork& effect)
{
    effect.clearHitFlags(cHitWork::kHitActive);
    effect.requestEnd();
}

/// Neither hits nor can be hit: the finale's effects only show.
void keepOutOfHits(cHitWork& work)
{
    work.clearHitFlags(cHitWork::kHitActive | cHitWork::kHitCanAttack | cHitWork::kHitCanBeHit);
}
} // namespace

const std::array<uint32_t, 4> cEffOstricMagicTeam::kMotions = {
    IceNameHash("demo_magicring_appear"), IceNameHash("demo_magicring"), IceNameHash("demo_magicring_max"),
    IceNameHash("demo_magicring_end")};

// ---- The magic circle ----

cEffOstricMagicTeam* cEffOstricMagicTeam::create(cGmkBs10Ostric* creator, IceObjSeq* mimicked,
                                                 const IceVector3& position)
{
    // Null when there is no layer host; nothing is allocated in that case.
    return IceWorkBase::getLayerHost() != nullptr ? static_cast<cEffOstricMagicTeam*>(attachNew(
                                                        new cEffOstricMagicTeam(creator, mimicked, position)))
                                                  : nullptr;
}

// Without a creator the placement given to cEffWork is 0. The circle starts on the shots' sprite
// set at kDrawLayer, playing its appear motion.
cEffOstricMagicTeam::cEffOstricMagicTeam(cGmkBs10Ostric* creator, IceObjSeq* mimicked,
                                         const IceVector3& position)
    : cEffWork(creator != nullptr ? creator->getPlacement() : 0), mCreator(creator), mMimicked(mimicked)
{
    keepOutOfHits(*this);
    setPos(position);
    (void)mSprite.set(cPshWork::kSpriteSet, this, kDrawLayer);
    playMotion(kMotionAppear);
}

cEffOstricMagicTeam::~cEffOstricMagicTeam()
{
    mSprite.release();
}

void cEffOstricMagicTeam::playMotion(int32_t index)
{
    // Only 0 to 3 are valid. For example, -1 or 4 prints to stderr and leaves the sprite on
    // whatever it was playing.
    if (index < 0 || static_cast<size_t>(index) >= kMotions.size())
    {
        std::fprintf(stderr, "cEffOstricMagicTeam: no circle motion %d; nothing played.\n", index);
        return;
    }
    (void)mSprite.play(kMotions[static_cast<size_t>(index)], true);
}

bool cEffOstricMagicTeam::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Clearing both action groups first means a restarted main never leaves an older chant or
    // avatar running beside the new chant.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cEffOstricMagicTeam::chant, new IceCoArgs, kGroupAction);
    for (;;)
    {
        // This is checked before the yield. A kRemove set by outside code ends the circle at once,
        // and one set below is seen in the same step after looping back.
        if ((flags & kRemove) != 0)
        {
            endEffect(*this);
            ICE_CO_END();
        }
        ICE_CO_YIELD();
        // A vanished copy or a broken chant both end the circle.
        if (mCreator.get() == nullptr || (flags & kChantBroken) != 0)
        {
            flags |= kRemove;
        }
    }
    ICE_CO_FINISH();
}

bool cEffOstricMagicTeam::chant(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A missing player counts as finished, so the wait passes when no sprite is set.
    while (mSprite.getPlayer() != nullptr && !mSprite.getPlayer()->isEnded())
    {
        ICE_CO_YIELD();
    }
    playMotion(kMotionTurn);
    // If the release came during the appear motion, the turn motion is replaced by the max motion
    // in the same step.
    while ((flags & kChantReleased) == 0)
    {
        ICE_CO_YIELD();
    }
    playMotion(kMotionMax);
    ICE_CO_FINISH();
}

void cEffOstricMagicTeam::startAvatar()
{
    // Killing the action group stops chant wherever it was, so its later motion changes cannot
    // overwrite the avatar sprite.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cEffOstricMagicTeam::avatar, new IceCoArgs, kGroupAction);
}

bool cEffOstricMagicTeam::avatar(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The circle's sprite is dropped before the avatar set is loaded. If loading fails, no appear
    // plays and the wait below passes at once.
    mSprite.release();
    if (mSprite.set(kAvatarSpriteSet, this, kDrawLayer))
    {
        (void)mSprite.play(IceNameHash(kAvatarAppear), true);
    }
    while (mSprite.getPlayer() != nullptr && !mSprite.getPlayer()->isEnded())
    {
        ICE_CO_YIELD();
    }
    for (;;)
    {
        if (cGmkBs10Ostric* copy = mCreator.get())
        {
            // Only the horizontal scale is copied, so the avatar faces the way the copy faces.
            getMotion().setValue(IceObjMotion::kScaleX, copy->getMotion().getValue(IceObjMotion::kScaleX));
            getMotion().apply();
        }
        // Frame for frame what the copy shows; once its sprite is gone the avatar's own player runs on.
        if (const IceObjSeq* mimicked = mMimicked.get())
        {
            const IceObjSeq::IcePlayer* from = mimicked->getPlayer();
            // The copy's current motion is replayed every frame and its play time copied, so both
            // show the same frame.
            IceObjSeq::IcePlayer* to = mSprite.play(mimicked->getCurrentHash(), true);
            if (from != nullptr && to != nullptr)
            {
                to->setTime(from->getPlayTime());
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

cEffOstricVolatileRay* cEffOstricMagicTeam::fireVolatileRay(const IceVector3& target)
{
    // A circle has only one ray while that ray lives; a second call returns it and ignores the new
    // target.
    if (cEffOstricVolatileRay* ray = mRay.get())
    {
        return ray;
    }
    const IceVector3 p = getPos();
    // A circle at (100, 50, 0) gives the start (100, 90, 0); the target is used as given.
    cEffOstricVolatileRay* ray = cEffOstricVolatileRay::create(*this, {p.x, p.y + kRayRise, p.z}, target);
    if (ray != nullptr)
    {
        mRay = ray;
    }
    return ray;
}

// ---- The closing flash ----

cEffOstricChantEnd* cEffOstricChantEnd::create(cEffOstricMagicTeam& circle)
{
    if (IceWorkBase::getLayerHost() == nullptr)
    {
        return nullptr;
    }
    auto* flash = new cEffOstricChantEnd(circle.getPos(), circle.getPlacement());
    (void)flash->attachToEffectLayer();
    // Releasing the circle's sprite hides the circle, so the flash replaces it on screen.
    circle.getSprite().release();
    return flash;
}

cEffOstricChantEnd::cEffOstricChantEnd(const IceVector3& position, uint32_t spawnParam) : cEffWork(spawnParam)
{
    keepOutOfHits(*this);
    setPos(position);
    if (mSprite.set(cPshWork::kSpriteSet, this, cEffOstricMagicTeam::kDrawLayer))
    {
        (void)mSprite.play(cEffOstricMagicTeam::kMotions[cEffOstricMagicTeam::kMotionEnd], true);
    }
}

cEffOstricChantEnd::~cEffOstricChantEnd()
{
    mSprite.release();
}

bool cEffOstricChantEnd::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Ends once its animation finishes, or at once when no sprite could be set.
    while (mSprite.getPlayer() != nullptr && !mSprite.getPlayer()->isEnded())
    {
        ICE_CO_YIELD();
    }
    requestEnd();
    ICE_CO_FINISH();
}

// ---- The volatile ray ----

cEffOstricVolatileRay* cEffOstricVolatileRay::create(cEffOstricMagicTeam& circle, const IceVector3& start,
                                                     const IceVector3& target)
{
    return IceWorkBase::getLayerHost() != nullptr ? static_cast<cEffOstricVolatileRay*>(attachNew(
                                                        new cEffOstricVolatileRay(circle, start, target)))
                                                  : nullptr;
}

cEffOstricVolatileRay::cEffOstricVolatileRay(cEffOstricMagicTeam& circle, const IceVector3& start,
                                             const IceVector3& target)
    : cEffWork(circle.getPlacement()), mCreator(&circle), mStart(start)
{
    keepOutOfHits(*this);
    setPos(start);
    mTrail = start;
    // For target − start = (30, 40, 0) the length is 50 and the direction is (0.6, 0.8, 0).
    const IceVector3 d = target - start;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A ray aimed at its own start has no way to go: it stays, and ends with its circle.
    mDirection = length > 0.0f ? d / length : IceVector3(0.0f, 0.0f, 0.0f);
    // If the set is missing, the ray still moves but has no body or hits.
    if (IceObjSeq* body = createObjSeq(cPshWork::kSpriteSet))
    {
        mBody = body;
        bindObjSeqHits(*body);
        body->setLayer(kDrawLayer);
        (void)body->play(cPshOstric::kMotions[cPshOstric::kMotionRay], IceObjSeq::defaultLabel());
    }
    startChkDieScreenOut();
}

cEffOstricVolatileRay::~cEffOstricVolatileRay() = default;

bool cEffOstricVolatileRay::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Only x and y move. With direction (0.6, 0.8, 0) the speeds are 4.8 and 6.4 pixels a frame;
    // any z part is ignored.
    setMotionChannel(IceObjMotion::kPosX, kSpeed * mDirection.x, 0.0f, kEndless);
    setMotionChannel(IceObjMotion::kPosY, kSpeed * mDirection.y, 0.0f, kEndless);
    (void)cPshOstric::cEffect::create(kStartSpark, getPos(), false);
    for (;;)
    {
        if ((flags & kRemove) != 0)
        {
            endEffect(*this);
            ICE_CO_END();
        }
        ICE_CO_YIELD();
        // Once out of view the ray neither steps nor moves again, so it rests at the edge.
        if (!isOutOfView())
        {
            cEmKit::stepByMotion(*this);
            if (isOutOfView())
            {
                getMotion().stopMove();
            }
        }
        {
            const IceVector3 behind = getPos() - mTrail;
            const float gap = std::sqrt(behind.x * behind.x + behind.y * behind.y + behind.z * behind.z);
            // The trail point advances exactly kTrailStep towards the ray, at most once per step.
            // At 8 pixels a frame, a spark falls every second frame.
            if (gap >= kTrailStep)
            {
                mTrail = mTrail + behind * (kTrailStep / gap);
                (void)cPshOstric::cEffect::create(kTrailSpark, mTrail, false);
            }
        }
        // Here only the circle's link removes the ray; a ray resting at the edge stays until then.
        if (mCreator.get() == nullptr)
        {
            flags |= kRemove;
        }
    }
    ICE_CO_FINISH();
}
