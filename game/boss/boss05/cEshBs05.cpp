/*
 * Builds and runs boss 5's shots. At construction each kind takes its draw layer, hit parameters,
 * body, view and first motion from one table row. main then starts the kind's movement coroutine
 * from a second table, indexed the same way. Each movement ends in die, which hands the shot to
 * actionDead: that switches hits off, breaks a feather into fragments and ends its thunder, stops
 * the afterimages behind a broken one, and marks the shot finished. Shots reach their thunder,
 * back half or next afterimage through weak links read by liveShot, and the boss's requests are
 * bytes that each coroutine checks once a frame.
 */
#include "game/boss/boss05/cEshBs05.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/actor/cEffWork.h"
#include "game/boss/boss05/cBs05ShotNames.h"
#include "game/boss/boss05/cEffBs05.h"
#include "game/boss/cBsKit.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlBase.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
// This is passed as a motion channel's duration so that the move runs until stopMove stops it.
constexpr float kEndless = std::numeric_limits<float>::max();
constexpr cActWork::ViewRect kWideView = {0, 0, 1024, 0};

using namespace cBs05ShotNames;

// The rows are indexed by Kind, so their order must follow the enum. For example, rows 3 and 4,
// the tornado's halves, share hit parameter 145 and the wide view, and only the afterimage row
// plays no motion.
constexpr std::array<cEshBs05::KindRow, cEshBs05::kKindCount> kKindRows = {{
    {kFeatherRise, 16, true, 142, 26, false},
    {kThunderS, 15, false, 143, 25, false},
    {kShockwave, 15, false, 144, 25, false},
    {kTornadoFront, 19, true, 145, 25, true},
    {kTornadoBack, 14, true, 145, 25, true},
    {kBigThunder, 14, true, 146, 25, false},
    {kThunderS, 14, true, 147, 25, false},
    {-1, 15, false, 145, 25, false},
}};

/// The movement coroutine of each kind.
using MoveFn = bool (cEshBs05::*)(IceTask::IceContext&, IceTask::IceContext::Stack&);
// This table is indexed by Kind like kKindRows, and main starts entry getShotKind(). Both tornado
// halves share tornadoStorm, and kinds 1, 5 and 6 share thunder.
constexpr std::array<MoveFn, cEshBs05::kKindCount> kMoves = {
    &cEshBs05::feather,          &cEshBs05::thunder,      &cEshBs05::walhallaThunder, &cEshBs05::tornadoStorm,
    &cEshBs05::tornadoStorm,     &cEshBs05::thunder,      &cEshBs05::thunder,         &cEshBs05::afterimage,
};

/// What the three thunders differ in: their sound period and sounds, the motion they end with and the sounds
/// of their end.
struct ThunderRow
{
    float period;
    std::span<const cEshBs05::cSound> sounds;
    int32_t endMotion;
    std::span<const cEshBs05::cSound> endSounds;
};

// Returns null for any kind without a thunder row. Through kMoves, thunder runs only for kinds 1,
// 5 and 6, and each of those has a row. Only the big thunder plays sounds at its end, and they are
// the feather thunder's pair.
const ThunderRow* thunderRow(uint32_t kind)
{
    static const ThunderRow kFeatherThunder = {cEshBs05::kFeatherThunderPeriod, cEshBs05::kThunderSounds,
                                               kThunderSEnd, {}};
    static const ThunderRow kBig = {cEshBs05::kBigThunderPeriod, cEshBs05::kBigThunderSounds, kBigThunderEnd,
                                    cEshBs05::kThunderSounds};
    static const ThunderRow kSmall = {cEshBs05::kSmallThunderPeriod, cEshBs05::kSmallThunderSounds,
                                      kThunderSEnd, {}};
    switch (kind)
    {
        case cEshBs05::kFeatherThunder:
            return &kFeatherThunder;
        case cEshBs05::kBigThunder:
            return &kBig;
        case cEshBs05::kSmallThunder:
            return &kSmall;
        default:
            return nullptr;
    }
}

/// A thunder's sound timer: it sounds in its first frame and then every period, the part of a frame past the
/// period counting toward the next.
constexpr cBsTimer soundTimer(float period)
{
    // The period is passed twice, with a reach test and the remainder kept, which gives the
    // first-frame sound. For example, with a period of 15 and a step of 1, the timer sounds at
    // frames 0, 15 and 30.
    return cBsTimer{period, period, cBsTimer::cCompare::kReach, cBsTimer::cAdd::kAfterTest,
                    cBsTimer::cReset::kKeepRemainder};
}

/// The work on the side of a hit record that is not `self`.
cHitWork* otherSide(const cHitWork::IceHitRecord& record, const cHitWork* self)
{
    const auto* own = static_cast<const cHitParams*>(record.own.params);
    const auto* other = static_cast<const cHitParams*>(record.other.params);
    // If the own side's work is this shot, the other side's work is returned; otherwise the own
    // side's is. If the own side has no params, the result is null.
    const cHitParams* side = own != nullptr && own->getWork() == self ? other : own;
    return side != nullptr ? side->getWork() : nullptr;
}
} // namespace

const cEshBs05::KindRow* cEshBs05::kindRow(int32_t kind)
{
    // A negative kind fails the first test, so both ends of the range give null.
    return kind >= 0 && kind < kKindCount ? &kKindRows[static_cast<size_t>(kind)] : nullptr;
}

cEshBs05* cEshBs05::create(const cCreateParam& rec, int kind, int direction)
{
    // The back half is made only when the front half was made. It is built from a record that
    // keeps only the spawn parameter, so it has no owner and sits at the origin of its parent's
    // transform.
    cEshBs05* shot = cBsShotFrame::create<cEshBs05>(rec, kind, direction);
    if (shot != nullptr && kind == kTornadoFront)
    {
        // The back half rides on the front half: a child of it, placed by its transform.
        cCreateParam back;
        back.spawnParam = rec.spawnParam;
        auto* half = new cEshBs05(back, kTornadoBack, direction);
        shot->addChildWork(half, nullptr);
        shot->mPartner.set(half);
    }
    return shot;
}

cEshBs05* cEshBs05::createAfterimage(const IceVector3& pos, int index, int direction, uint32_t spawnParam)
{
    cCreateParam rec;
    rec.pos = pos;
    rec.spawnParam = spawnParam;
    // The chain index travels as the float parameter, and the constructor truncates it into
    // mIndex.
    rec.parameter = static_cast<float>(index);
    auto* shot = new cEshBs05(rec, kAfterimage, direction);
    // The constructor has already built and attached the afterimages behind this one, so index 2
    // is attached first and index 0 last. The result is null when this one could not be attached.
    return attachToLayerOrFree(shot, cEffWork::kLayer) ? shot : nullptr;
}

cEshBs05::cEshBs05(const cCreateParam& rec, int kind, int direction)
    : cBsShotFrame(static_cast<uint32_t>(kind), rec.spawnParam, 0, rec.owner, iBs05Owner::kSpriteFile,
                   kDrawLayer),
      mParameter(rec.parameter), mIndex(static_cast<int32_t>(rec.parameter)),
      mFollowsOwner(rec.owner != nullptr ? 1 : 0)
{
    setPos(rec.pos);
    setFlipOnTurn(true);
    setDirection(direction);
    // For an unknown kind the shot keeps only its position, turn flip and facing; it gets no hit
    // parameters, layer or motion.
    const KindRow* row = kindRow(kind);
    if (row == nullptr)
    {
        // main ends it in its first frame.
        return;
    }
    setTypeIndex(row->objectIndex);
    setParamId(row->hitParamId);
    getSeq()->setLayer(row->drawLayer);
    if (row->body16)
    {
        setMoveBody(kBody16);
    }
    // Only the feather and the tornado's front half move; the back half stays where its parent puts it.
    setMoveOnMap(kind == kFeather || kind == kTornadoFront);
    if (row->wideView)
    {
        setViewRect(&kWideView);
    }
    if (row->motion >= 0)
    {
        play(row->motion);
    }
    // Giving the feather its own attack and body group keeps the enemies' shots off it.
    if (kind == kFeather)
    {
        getHitParams().attackGroup = kFeatherHitGroup;
        getHitParams().bodyGroup = kFeatherHitGroup;
    }
    else if (kind == kShockWave)
    {
        // It can neither hit nor be hit until it strikes.
        setHitSwitch(false);
        clearHitFlags(kHitActive);
    }
    else if (kind == kAfterimage && mIndex < kChainLength - 1)
    {
        // The chain recursion stops at index kChainLength − 1, that is 2, so afterimage 0 makes 1
        // and 1 makes 2.
        mNext.set(createAfterimage(rec.pos, mIndex + 1, direction, rec.spawnParam));
    }
}

cEshBs05* cEshBs05::liveShot(const IceWeakLink<cEshBs05>& link)
{
    cEshBs05* shot = link.get();
    // A link to a shot that has been asked to end, or has been marked finished by actionDead,
    // reads as null, the same as a destroyed shot.
    return shot != nullptr && !shot->isEndRequested() && !shot->isFinished() ? shot : nullptr;
}

void cEshBs05::setHitSwitch(bool on)
{
    // Attack and body are always switched together, and isHitSwitchOn needs both to be on.
    getHitParams().attackActive = on ? 1 : 0;
    getHitParams().bodyActive = on ? 1 : 0;
}

bool cEshBs05::isHitSwitchOn() const
{
    return getHitParams().attackActive != 0 && getHitParams().bodyActive != 0;
}

void cEshBs05::play(int32_t motion)
{
    (void)playCreatorMotion(kShotMotions[static_cast<size_t>(motion)]);
}

void cEshBs05::playSounds(std::span<const cSound> sounds)
{
    for (const cSound& s : sounds)
    {
        // The player handle is not kept. Each sound plays in the action group with no extra
        // parameter.
        IceSSoundEng::IcePlayer::SPtr dropped;
        playSound(dropped, s.hash, s.voice, 0.0f, static_cast<int32_t>(kGroupAction));
    }
}

void cEshBs05::tickSounds(cBsTimer& timer, std::span<const cSound> sounds)
{
    // The timer is advanced by this frame's time step, and the sounds play only on the frames it
    // fires.
    if (timer.tick(getTimeStep()))
    {
        playSounds(sounds);
    }
}

void cEshBs05::die()
{
    (void)startDisappear(&cEshBs05::actionDead);
}

bool cEshBs05::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The kind comes from the creation flags and is unchecked, so it is checked against the table
    // here.
    if (kindRow(static_cast<int32_t>(getShotKind())) == nullptr)
    {
        std::fprintf(stderr, "game: boss 5 shot of kind %u: there are only kinds 0-7; the shot ends.\n",
                     getShotKind());
        endSelf();
        ICE_CO_END();
    }
    // The movement runs as the state, while main itself stays here. For every kind but the feather
    // this loop never ends.
    startState(kMoves[getShotKind()]);
    while (getShotKind() != static_cast<uint32_t>(kFeather) || mFeatherEndRequest == 0)
    {
        ICE_CO_YIELD();
    }
    // A feather asked to end while it rises, falls or waits: it breaks where it is.
    die();
    ICE_CO_FINISH();
}

bool cEshBs05::feather(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    play(kShockwave);
    play(kFeatherRise);
    // The feather rises at kFeatherAccel with no time limit, until it is more than
    // kFeatherTurnHeight from the camera's y. Without an application, the camera is taken to be at
    // 0.
    setMotionChannel(IceObjMotion::kPosY, 0.0f, kFeatherAccel, kEndless);
    for (;;)
    {
        {
            const sApplication* app = sApplication::instance();
            const float cameraY = app != nullptr ? app->getCameraPos().y : 0.0f;
            if (std::fabs(cameraY - getPos().y) > kFeatherTurnHeight)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    // It stops, hovers for kFeatherHover frames, and then falls at the same acceleration downward
    // until it is on the ground.
    getMotion().stopMove();
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kFeatherHover));
    play(kFeatherFall);
    setMotionChannel(IceObjMotion::kPosY, 0.0f, -kFeatherAccel, kEndless);
    while (isOnGroundFlag() == 0)
    {
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    playSounds({&kFeatherLandSound, 1});
    play(kFeatherGround);
    // A landed feather waits for the boss's go request.
    while (mGoRequest == 0)
    {
        ICE_CO_YIELD();
    }
    play(kFeatherSpark);
    {
        cCreateParam rec;
        // The thunder stands kThunderRaise above the feather. It is kept in mPartner so that
        // actionDead can end it.
        rec.pos = getPos() + IceVector3(0.0f, kThunderRaise, 0.0f);
        rec.spawnParam = getPlacement();
        mPartner.set(create(rec, kFeatherThunder, getDirection()));
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(1.0f));
    // After one frame the feather waits to be told to end, while its thunder keeps running on its
    // own.
    while (mFeatherEndRequest == 0)
    {
        ICE_CO_YIELD();
    }
    // actionDead ends the thunder with the feather.
    die();
    ICE_CO_FINISH();
}

bool cEshBs05::thunder(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cBsTimer timer;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The row is looked up again each time from the unchecked kind; kMoves sends only kinds 1, 5
    // and 6 here.
    lo->timer = soundTimer(thunderRow(getShotKind())->period);
    while (mEndRequest == 0)
    {
        tickSounds(lo->timer, thunderRow(getShotKind())->sounds);
        ICE_CO_YIELD();
    }
    // After the end request, the end motion and end sounds play once, and the shot goes when that
    // motion has finished.
    play(thunderRow(getShotKind())->endMotion);
    playSounds(thunderRow(getShotKind())->endSounds);
    while (!isCreatorMotionDone())
    {
        ICE_CO_YIELD();
    }
    die();
    ICE_CO_FINISH();
}

bool cEshBs05::walhallaThunder(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The shock wave waits its delay of mParameter frames, taken from the creation record's
    // parameter. Then it switches on both the hits and the active flag that the constructor had
    // cleared.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(mParameter));
    setHitSwitch(true);
    addHitFlags(kHitActive);
    play(kShockwave);
    play(kShockwave);
    while (!isCreatorMotionDone())
    {
        ICE_CO_YIELD();
    }
    die();
    ICE_CO_FINISH();
}

bool cEshBs05::tornadoStorm(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Only the front half is given speed; the back half is carried as its child.
    if (getShotKind() == static_cast<uint32_t>(kTornadoFront))
    {
        setMotionChannelEntry(IceObjMotion::kPosX, kTornadoSpeed, kEndless);
    }
    while (isWallLeft() == 0 && isWallRight() == 0)
    {
        {
            const sApplication* app = sApplication::instance();
            iBs05Owner* o = owner();
            // The sound request needs an owner. Only the front half is made with one, so the back
            // half never raises the byte.
            if (o != nullptr && app != nullptr && app->getScreenMaxX() > getPos().x)
            {
                o->tornadoSoundRequest = 1;
            }
        }
        ICE_CO_YIELD();
    }
    die();
    ICE_CO_FINISH();
}

bool cEshBs05::afterimage(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cBsTimer timer = cBsTimer::everyKeepingRemainder(kPosePeriod);
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Every kPosePeriod frames, with the remainder kept, this afterimage hands its pose on to the
    // next one.
    while (mStopRequest == 0)
    {
        if (lo->timer.tick(getTimeStep()))
        {
            passPose();
        }
        ICE_CO_YIELD();
    }
    // The stop is passed down the chain before this afterimage goes, so 0 stops 1 and 1 stops 2.
    if (cEshBs05* next = getNext(); next != nullptr)
    {
        next->setStopRequest();
    }
    die();
    ICE_CO_FINISH();
}

void cEshBs05::passPose()
{
    cEshBs05* next = getNext();
    if (next == nullptr)
    {
        return;
    }
    // The next afterimage takes this one's position from the previous frame, so it trails one
    // frame behind.
    next->setPos(getPrevPos());
    next->setDirection(getDirection());
    next->setHitSwitch(isHitSwitchOn());
    // Only afterimages 0 and 1 pass on a mirage variant. For example, afterimage 0 showing
    // dash_mirage1, entry 6, makes afterimage 1 play entry 7, dash_mirage2. A motion that is in no
    // family passes nothing on.
    if (mIndex < 0 || mIndex + 1 >= kMirageVariants)
    {
        return;
    }
    const uint32_t shown = getSeq()->getCurrentHash();
    for (int32_t family = 0; family < kMirageFamilies; ++family)
    {
        const size_t variant = static_cast<size_t>(family * kMirageVariants + mIndex);
        if (shown == kMirageMotions[variant])
        {
            (void)next->playCreatorMotion(kMirageMotions[variant + 1]);
            return;
        }
    }
}

bool cEshBs05::actionDead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Hits are cut and movement stopped before the break effects are made.
    clearHitFlags(kHitActive);
    getMotion().stopMove();
    if (getShotKind() == static_cast<uint32_t>(kFeather))
    {
        playSounds({&kFeatherBreakSound, 1});
        (void)cEffBs05BrokenPiece::create(getPos() + IceVector3(0.0f, kThunderRaise, 0.0f), getPlacement());
        if (cEshBs05* thunder = getPartner(); thunder != nullptr)
        {
            thunder->setEndRequest();
        }
    }
    // An afterimage broken by a hit takes the rest of its chain with it: nothing else would ever stop the
    // ones behind it.
    if (getShotKind() == static_cast<uint32_t>(kAfterimage))
    {
        if (cEshBs05* next = getNext(); next != nullptr)
        {
            next->setStopRequest();
        }
    }
    // The removed mark: the works linked to this one take it as gone from now on.
    setFinished();
    setHitSwitch(false);
    endSelf();
    // The coroutine stays parked after endSelf until the work goes.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs05::isAlwaysHit(const IceHitRecord& record)
{
    if (getShotKind() != static_cast<uint32_t>(kTornadoFront))
    {
        return false;
    }
    cHitWork* partner = otherSide(record, this);
    // Only a player partner is pushed. An invincible player is left alone, and so is a work of the
    // player type that is not a cPlBase.
    if (partner == nullptr || partner->getType() != kKindPlayer)
    {
        return false;
    }
    auto* player = dynamic_cast<cPlBase*>(partner);
    const cPlWork::Link link(player);
    if (player != nullptr && !cPlWork::isInvincible(link))
    {
        // The push takes kTornadoPush's entry for the current game type: 4 for type 0 and 5 for
        // the others.
        cPlWork::setExternalPush(link, cBsKit::byGameType(kTornadoPush), 0.0f);
    }
    // This always returns false, so the tornado's touch does not count as an always-hit.
    return false;
}

bool cEshBs05::reactToDamage(const IceHitRecord& record, bool /*newContact*/, HitResult& /*result*/)
{
    // A feather ignores damage from its own thunder and from the tornado's front half, and stays.
    // Any other damaging hit, on any kind, sends the shot to actionDead and is reported as taken.
    if (getShotKind() == static_cast<uint32_t>(kFeather))
    {
        const auto* attack = static_cast<const cHitParams*>(record.other.params);
        const auto* shot = dynamic_cast<const cEshBs05*>(attack != nullptr ? attack->getWork() : nullptr);
        if (shot != nullptr && (shot->getShotKind() == static_cast<uint32_t>(kFeatherThunder) ||
                                shot->getShotKind() == static_cast<uint32_t>(kTornadoFront)))
        {
            return false;
        }
    }
    die();
    return true;
}
