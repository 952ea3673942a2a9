/*
 * Drives the copy of Ostric through its spell actions, on top of the base copy's move requests. A
 * held sphere, reached through a weak link, swaps in the spell's stay and walk motions while it
 * lives and is let go on cancel. The chant is a move action that the caller advances through
 * chantStep. Each step makes one of six circles around the copy, and one more step after the sixth
 * releases them. A hit at any point breaks the chant into a knock-back fall and signals the
 * circles. magicChantSuccess then sends the circles out in pairs, flashes the screen white and
 * fires a ray from each circle at the target.
 */
#include "game/gimmick/cGmkBs10Ostric.h"

#include "engine/core/IceColor.h"
#include "engine/core/IceCoroutine.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cEffOstricMagicTeam.h"
#include "game/hud/cHudScreenMask.h"
#include "game/player/cPlOstric.h"
#include "game/player/cPshOstric.h"

#include <cstdio>

namespace
{
// The two ends of each flash fade: white, fully clear and fully opaque.
constexpr IceColor kFlashClear = {1.0f, 1.0f, 1.0f, 0.0f};
constexpr IceColor kFlashWhite = {1.0f, 1.0f, 1.0f, 1.0f};

/// How the chant ended.
enum class cChantEnd : int32_t
{
    // kReleased: the caller's step ended a complete chant; kBroken: a hit ended it.
    kReleased,
    kBroken,
};
} // namespace

// The circles' offsets from a point kCircleRise above the copy, in chant order: the corners of a
// hexagon about 40 pixels across its radius, starting at the top and going clockwise with y up.
const std::array<IceVector3, cGmkBs10Ostric::kCircleCount> cGmkBs10Ostric::kRing = {{
    {0.0f, 40.0f, 0.0f},
    {34.0f, 20.0f, 0.0f},
    {34.0f, -20.0f, 0.0f},
    {0.0f, -40.0f, 0.0f},
    {-34.0f, -20.0f, 0.0f},
    {-34.0f, 20.0f, 0.0f},
}};

// Where magicChantSuccess puts the circles, as offsets from the camera position. It takes them two
// at a time, so each pair is mirrored about x: ±48 at -72, then ±112 at -56, then ±160 at -24.
const std::array<IceVector3, cGmkBs10Ostric::kCircleCount> cGmkBs10Ostric::kArc = {{
    {48.0f, -72.0f, 0.0f},
    {-48.0f, -72.0f, 0.0f},
    {112.0f, -56.0f, 0.0f},
    {-112.0f, -56.0f, 0.0f},
    {160.0f, -24.0f, 0.0f},
    {-160.0f, -24.0f, 0.0f},
}};

cGmkBs10Ostric* cGmkBs10Ostric::create(const IceVector3& position, uint32_t hitGroup)
{
    return canCreate() ? static_cast<cGmkBs10Ostric*>(attachToScene(new cGmkBs10Ostric(position, hitGroup)))
                       : nullptr;
}

cGmkBs10Ostric::cGmkBs10Ostric(const IceVector3& position, uint32_t hitGroup)
    : cGmkBs10Character(position, hitGroup, kCharacter)
{
}

// While the held sphere lives, the spell's own stay motion plays; once the weak link empties, the
// character's row applies again.
int32_t cGmkBs10Ostric::getStayMotion() const
{
    return mSpell.get() != nullptr ? kSpellStayMotion : cGmkBs10Character::getStayMotion();
}

int32_t cGmkBs10Ostric::getWalkMotion() const
{
    return mSpell.get() != nullptr ? kSpellWalkMotion : cGmkBs10Character::getWalkMotion();
}

// The sphere is let go before the base stops the running action, so a cancelled copy does not keep
// holding it.
void cGmkBs10Ostric::reqCancel()
{
    endSpell();
    cGmkBs10Character::reqCancel();
}

void cGmkBs10Ostric::reqMagicBurningSphiaBoot()
{
    (void)request(kMoveRequest, toBody(&cGmkBs10Ostric::magicBurningSphiaBoot), new IceCoArgs);
}

void cGmkBs10Ostric::reqMagicChant()
{
    // The chant's shared counters reset only when the request is accepted; a refused request
    // leaves a running chant's counters untouched.
    if (request(kMoveRequest, toBody(&cGmkBs10Ostric::magicChant), new IceCoArgs))
    {
        chantStep = 0;
        chantComplete = 0;
        chantReleased = 0;
        chantBroken = 0;
    }
}

void cGmkBs10Ostric::reqMagicChantSuccess(const IceVector3& target)
{
    IceTSharedPointer<IceCoArgsmagicChantSuccess> args(new IceCoArgsmagicChantSuccess);
    args->target = target;
    (void)request(kMoveRequest, toBody(&cGmkBs10Ostric::magicChantSuccess), args);
}

// One sphere per copy: while the link still holds one, that sphere is answered. A failed create
// answers null and leaves the link empty.
cPshOstric* cGmkBs10Ostric::castSpell()
{
    if (cPshOstric* spell = mSpell.get())
    {
        return spell;
    }
    cPlOstric::cCreateParam record;
    record.owner = this;
    record.holder = nullptr;
    record.position = getPos();
    record.kind = cPshOstric::kKindSphere;
    record.direction = getDirection();
    // Held: the sphere lives until the copy lets it go.
    record.held = 1;
    cPshOstric* spell = cPshOstric::create(record);
    if (spell != nullptr)
    {
        mSpell = spell;
    }
    return spell;
}

void cGmkBs10Ostric::endSpell()
{
    cPshOstric* spell = mSpell.get();
    // Only a sphere still held is touched: its release bit is set and its keep bit cleared.
    if (spell != nullptr && (spell->controlBits & cPshOstric::kControlHeld) != 0)
    {
        spell->controlBits |= cPshOstric::kControlRelease;
        spell->controlBits &= ~cPshOstric::kControlKeep;
    }
}

cEffOstricMagicTeam* cGmkBs10Ostric::getAvatar(int32_t i) const
{
    return i >= 0 && i < kCircleCount ? mAvatars[static_cast<size_t>(i)].get() : nullptr;
}

// Answers the live circle at `i`, or else makes one there. For example, i = 1 lands at the copy's
// position plus (34, kCircleRise + 20).
cEffOstricMagicTeam* cGmkBs10Ostric::makeAvatar(int32_t i)
{
    if (i < 0 || i >= kCircleCount)
    {
        std::fprintf(stderr, "cGmkBs10Ostric: no circle %d in the ring; none made.\n", i);
        return nullptr;
    }
    IceWeakLink<cEffOstricMagicTeam>& link = mAvatars[static_cast<size_t>(i)];
    if (cEffOstricMagicTeam* circle = link.get())
    {
        return circle;
    }
    const IceVector3 at = getPos() + IceVector3(0.0f, kCircleRise, 0.0f) + kRing[static_cast<size_t>(i)];
    cEffOstricMagicTeam* circle = cEffOstricMagicTeam::create(this, getSeq().getObjSeq(), at);
    if (circle != nullptr)
    {
        link = circle;
    }
    return circle;
}

void cGmkBs10Ostric::signalAvatars(int32_t bit)
{
    // The circles' flags are eight bits wide. The chant sends bit 0 when it is released and bit 1
    // when it is broken.
    if (bit < 0 || bit > 7)
    {
        std::fprintf(stderr, "cGmkBs10Ostric: no circle flag bit %d; nothing signalled.\n", bit);
        return;
    }
    for (const IceWeakLink<cEffOstricMagicTeam>& link : mAvatars)
    {
        if (cEffOstricMagicTeam* circle = link.get())
        {
            circle->flags |= static_cast<uint8_t>(1u << bit);
        }
    }
}

bool cGmkBs10Ostric::magicBurningSphiaBoot(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setMotion(kWeaponStandMotion, true);
    playCopySound(kSoundSphere, kSoundChannel1);
    // The cast waits kSphereLead frames into the stand motion. Once it succeeds, getStayMotion
    // answers the spell's stay motion for the switch that follows.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kSphereLead));
    (void)castSpell();
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kSphereRecover));
    setMotion(getStayMotion(), true);
    flags &= static_cast<uint8_t>(~kBusy);
    ICE_CO_FINISH();
}

bool cGmkBs10Ostric::magicChant(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t count = 0;
        cChantEnd end = cChantEnd::kReleased;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The chanting copy can be hit.
    bindSeqHits(true);
    setDirection(0);
    setMotion(kChantMotion, true);
    // The hit is tested before the step, so on a frame that brings both, the hit wins. Each step
    // is consumed and makes the circle at lo->count; the sixth step marks the chant complete.
    for (;;)
    {
        if ((flags & kHit) != 0)
        {
            lo->end = cChantEnd::kBroken;
            break;
        }
        if (chantStep != 0)
        {
            chantStep = 0;
            (void)makeAvatar(lo->count);
            playCopySound(kSoundCircle, kSoundChannel3);
            if (++lo->count == kCircleCount)
            {
                chantComplete = 1;
                break;
            }
        }
        ICE_CO_YIELD();
    }
    // Complete: the next step releases the chant, a hit still breaks it.
    while (chantComplete != 0 && lo->end == cChantEnd::kReleased)
    {
        // This loop only runs on completion, since the first loop leaves either complete or
        // broken. A step here releases the chant and is not consumed.
        if (chantStep != 0)
        {
            break;
        }
        if ((flags & kHit) != 0)
        {
            lo->end = cChantEnd::kBroken;
            break;
        }
        ICE_CO_YIELD();
    }
    if (lo->end == cChantEnd::kReleased)
    {
        // The hit boxes come off first, so a hit during kReleaseWait can no longer break a chant
        // that has been released.
        chantReleased = 1;
        bindSeqHits(false);
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kReleaseWait));
        signalAvatars(0);
        flags &= static_cast<uint8_t>(~kBusy);
        ICE_CO_END();
    }
    // The broken path keeps any circles already made; they only get bit 1.
    playHitVoice();
    chantBroken = 1;
    signalAvatars(1);
    faceKnockDir();
    // The fall replaces this action; kBusy stays set until it lands.
    startKnockBackFall(false);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cGmkBs10Ostric::magicChantSuccess(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t i = 0;
        int32_t flash = 0;
        int32_t half = 0;
        IceWeakLink<cHudScreenMask> mask;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsmagicChantSuccess);
    setMotion(kWeaponStandMotion, true);
    // Each pass moves two circles and then waits kPairWait. For example, the first pass sends
    // circles 0 and 1 to the camera plus (±48, -72). A missing circle is skipped, but lo->i still
    // advances past it.
    while (lo->i < kCircleCount)
    {
        playCopySound(kSoundPair, kSoundChannel3);
        for (int32_t k = 0; k < 2; ++k, ++lo->i)
        {
            if (cEffOstricMagicTeam* circle = mAvatars[static_cast<size_t>(lo->i)].get())
            {
                (void)cEffOstricChantEnd::create(*circle);
                circle->startAvatar();
                const sApplication* app = sApplication::instance();
                // Without an application the circles are placed relative to the origin.
                const IceVector3 camera = app != nullptr ? app->getCameraPos() : IceVector3(0.0f, 0.0f, 0.0f);
                circle->setPos(camera + kArc[static_cast<size_t>(lo->i)]);
            }
        }
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kPairWait));
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kFlashLead));
    // Without a layer host no mask is made, but the flash loop still keeps its waits and sounds.
    if (IceWorkBase::getLayerHost() != nullptr)
    {
        auto* mask = new cHudScreenMask(kMaskDrawLayer);
        mask->attachToLayer(kMaskSceneLayer, nullptr, true);
        lo->mask = mask;
    }
    // Each of the kFlashCount flashes waits kFlashGap, fades clear to white, holds for kFlashHold
    // and fades back. Every fade is waited out, unless the mask vanishes first.
    for (lo->flash = 0; lo->flash < kFlashCount; ++lo->flash)
    {
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kFlashGap));
        playCopySound(kSoundFlash, kSoundChannel1);
        for (lo->half = 0; lo->half < 2; ++lo->half)
        {
            if (cHudScreenMask* mask = lo->mask.get())
            {
                mask->startFade(lo->half == 0 ? kFlashClear : kFlashWhite,
                                lo->half == 0 ? kFlashWhite : kFlashClear, kFlashFade);
            }
            while (lo->mask.get() != nullptr && lo->mask.get()->isFading())
            {
                ICE_CO_YIELD();
            }
            if (lo->half == 0)
            {
                ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kFlashHold));
            }
        }
    }
    if (cHudScreenMask* mask = lo->mask.get())
    {
        mask->detach();
    }
    playCopySound(kSoundRay1, kSoundChannel2);
    playCopySound(kSoundRay2, kSoundChannel3);
    playCopySound(kSoundRay3, kSoundChannel1);
    // Every circle still alive fires at the target given with the request.
    for (const IceWeakLink<cEffOstricMagicTeam>& link : mAvatars)
    {
        if (cEffOstricMagicTeam* circle = link.get())
        {
            (void)circle->fireVolatileRay(args->target);
        }
    }
    flags &= static_cast<uint8_t>(~kBusy);
    ICE_CO_END();
    ICE_CO_CLEANUP();
    // Cut off mid-flash, the mask goes with it rather than leave the screen white.
    if (cHudScreenMask* mask = lo->mask.get())
    {
        mask->detach();
    }
    ICE_CO_FINISH();
}
