/*
 * Runs an enemy's thrown shell as a coroutine-driven work. The constructor looks up the type's
 * row, builds and places the sprite, then starts `move`, which picks one of four behaviour states
 * by type. Straight shells slide until they have covered kTravel pixels. Lobbed and fire shells
 * fall until grounded, and a fire shell lights two chains of flame shells through spawnFlame, each
 * flame lighting the next one generation further on. Each behaviour state ends by calling
 * startDisappear with actionDead, which replays the end motion, marks the work finished and
 * requests its end; a non-flame hit on the player side and any damage taken lead there too.
 */
#include "game/enemy/shot/cEsh01.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"
#include "game/framework/TitleUtil.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace
{
// Fields follow TypeRow: sprite set, motion, starting hit parameter, sprite raise, faces-player,
// falls. For example, the resting row raises its sprite 5 px, turns to the player and falls.
constexpr cEsh01::TypeRow kStraightRow = {"Em_04_a.osb", cEsh01Names::kShell, 27, 8.0f, false, false};
constexpr cEsh01::TypeRow kRestingRow = {"Em_04_b.osb", cEsh01Names::kShell, 29, 5.0f, true, true};
constexpr cEsh01::TypeRow kFireRow = {"Em_04_c.osb", cEsh01Names::kShell, 29, 8.0f, true, true};
// The flame reuses the fire shell's sprite set with its own motion, and keeps the direction
// spawnFlame gives it instead of turning to the player.
constexpr cEsh01::TypeRow kFlameRow = {"Em_04_c.osb", cEsh01Names::kShell2, 31, 8.0f, false, true};

/// The rows by type; type 3 has none.
constexpr std::array<const cEsh01::TypeRow*, 5> kRows = {&kStraightRow, &kRestingRow, &kFireRow, nullptr,
                                                         &kFlameRow};

/// The work a shot's attack landed on: the record is the victim's own.
const cHitWork* victimOf(const cHitWork::IceHitRecord& record)
{
    // The record's own params are read as cHitParams; a record without params yields null, which
    // is what the contact check then receives.
    const auto* params = static_cast<const cHitParams*>(record.own.params);
    return params != nullptr ? params->getWork() : nullptr;
}
} // namespace

// Out-of-range types and the empty slot both fall back to the straight row, so the returned
// reference is always valid; for example, row(3) and row(9) both return kStraightRow.
const cEsh01::TypeRow& cEsh01::row(uint8_t type)
{
    const TypeRow* r = type < kRows.size() ? kRows[type] : nullptr;
    return r != nullptr ? *r : kStraightRow;
}

// The initializer normalises the type so that mType always has a row, and `move` dispatches on
// that value; type 3 or 9 becomes a straight shell.
cEsh01::cEsh01(uint8_t type, const IceVector3& start, int32_t direction, uint32_t layerData)
    : cEshWork(0, layerData, 0), mLabel("main"),
      mType(type < kRows.size() && kRows[type] != nullptr ? type : static_cast<uint8_t>(kTypeStraight))
{
    const TypeRow& r = row(mType);
    mSeq = createObjSeq(r.spriteSet);
    // Without its sprite set, the shell is handed to cEmKit's leaver and the constructor returns
    // before setting the hit parameter, position or any state.
    if (mSeq == nullptr)
    {
        cEmKit::leaveForMissingSprites(*this, "cEsh01", r.spriteSet, "the shell");
        return;
    }
    mSeq->setLayer(kDrawLayer);
    bindObjSeqHits(*mSeq);
    (void)playMotion(r.motion);
    setTypeIndex(kTypeIndex);
    // This is only the row's default; throwShell and spawnFlame overwrite it after construction.
    setParamId(r.hitParamId);
    // The shell sits kStartDrop off the throw point: a throw at y=100 places it at y=92.
    const IceVector3 at(start.x, start.y - kStartDrop, 0.0f);
    setPos(at);
    IceObjMotion& motion = getMotion();
    // The X scale is made non-negative before flip-on-turn is enabled and the direction is set.
    motion.setValue(IceObjMotion::kScaleX, std::fabs(motion.getValue(IceObjMotion::kScaleX)));
    setFlipOnTurn(true);
    // A direction of 1 stays 1 and any other value becomes 0; rows with facesPlayer ignore the
    // argument.
    setDirection(r.facesPlayer ? getDirectionToPlayer() : (direction == 1 ? 1 : 0));
    // The sprite stands over the point it was thrown from.
    mSeq->getLocalMatrix().translate(IceVector3(0.0f, r.spriteRaise, 0.0f));
    setViewRect(&kViewRect);
    setCenterOffset(IceVector3());
    setViewMargins(kViewMargin, kViewMargin);
    setMoveBody(kMoveBody);
    if (r.falls)
    {
        startFallMotion();
    }
    motion.apply();
    startChkDieScreenOut();
    // `move` runs next; `main` itself only yields.
    startState(&cEsh01::move);
}

cEsh01* cEsh01::throwShell(uint8_t type, const IceVector3& start, int32_t direction, uint32_t layerData,
                           int32_t hitParamId)
{
    // The caller's hit parameter replaces the row's. The shell is returned only if attaching it to
    // the shot layer succeeds.
    auto* shell = new cEsh01(type, start, direction, layerData);
    shell->setParamId(hitParamId);
    return attachToShotLayer(shell) ? shell : nullptr;
}

IceObjSeq::IcePlayer* cEsh01::playMotion(uint32_t hash)
{
    // Keeps the last requested motion hash.
    mMotionName = hash;
    return playShotSeq(mSeq, mLabel, hash);
}

void cEsh01::playPlainSound(uint32_t hash)
{
    IceSSoundEng::IcePlayer::SPtr dropped;
    // The player handle is dropped at once, so nothing here can stop the sound later.
    cActWork::playSound(dropped, hash, kSoundFlags, 0.0f, static_cast<int32_t>(kGroupAction));
}

void cEsh01::startLobFall()
{
    // An accelerating, endless Y move; fallStep takes its per-frame delta and moves it against the
    // map.
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless,
                          kLobFallDistance, kLobFallFrames);
}

void cEsh01::fallStep(bool stand, bool bodies)
{
    movePosWithParams(getMotion().getDelta(), getMoveBody(), stand, bodies);
}

bool cEsh01::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_YIELD();
    ICE_CO_FINISH();
}

bool cEsh01::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // After normalisation, only the straight type has no case, so it is the one that takes shellA.
    switch (mType)
    {
        case kTypeResting:
            ICE_ENTER_STATE(&cEsh01::shellB);
        case kTypeFire:
            ICE_ENTER_STATE(&cEsh01::shellC);
        case kTypeFlame:
            ICE_ENTER_STATE(&cEsh01::shellCfire);
        default:
            ICE_ENTER_STATE(&cEsh01::shellA);
    }
    ICE_CO_FINISH();
}

bool cEsh01::shellA(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        // Set once the travel is reached; it slows the shell and turns the loop into a wait for
        // the end motion.
        bool ending = false;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            // Direction 1 moves toward negative x.
            const float sign = getDirection() == 1 ? -1.0f : 1.0f;
            const float speed = lo->ending ? kEndingSpeed : kStraightSpeed;
            const float before = getPos().x;
            // Each frame's step is speed × time step / 60. At a time step of 1 and 100 px/s, the
            // shell tries to move about 1.67 px.
            movePosWithParams(IceVector3(sign * getTimeStep() / 60.0f * speed, 0.0f, 0.0f), getMoveBody(),
                              false, true);
            // Only what it really moved counts: a wall holds it back.
            mDistance += getPos().x - before;
        }
        // The absolute distance is truncated before the compare, so leftward and rightward shells
        // both end at 320 px. A shell held at a wall adds nothing to mDistance.
        if (!lo->ending && static_cast<int32_t>(std::fabs(mDistance)) >= kTravel)
        {
            lo->ending = true;
            (void)playMotion(cEsh01Names::kShellEnd);
            playPlainSound(kSoundBurst);
        }
        else if (lo->ending && isShotSeqEnded(mSeq))
        {
            setVisible(false);
            (void)startDisappear(&cEsh01::actionDead);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEsh01::shellB(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The change the animator handed out before the lighter fall began is not taken.
    startLobFall();
    ICE_CO_YIELD();
    // The fall ignores standing and bodies until the ground flag is set.
    while (isOnGroundFlag() == 0)
    {
        fallStep(false, false);
        ICE_CO_YIELD();
    }
    {
        bool found = false;
        // Snaps onto the ground found under the move body, so the rest starts on the floor; if no
        // ground is found, the shell stays where the fall ended.
        const float ground = findGroundUnderBox(getPos(), getMoveBody(), found);
        if (found)
        {
            setPos(IceVector3(getPos().x, ground, getPos().z));
        }
        getMotion().stopMove();
    }
    // Rests kRestFrames (60) frames before bursting.
    ICE_CO_SLEEP(kRestFrames);
    (void)playMotion(cEsh01Names::kShellEnd);
    playPlainSound(kSoundBurst);
    ICE_CO_CALL(&IceWorkBase::waitProc,
                new IceCoArgswaitProc(cEmKit::motionLength(mSeq, cEsh01Names::kShellEnd)));
    setVisible(false);
    (void)startDisappear(&cEsh01::actionDead);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEsh01::shellC(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    startLobFall();
    ICE_CO_YIELD();
    for (;;)
    {
        // Unlike the lobbed shell, this fall collides with bodies, and it stands once the ground
        // flag is set.
        fallStep(isOnGroundFlag() != 0, true);
        // The ground check follows the step, so the landing frame leaves the loop without a
        // further yield.
        if (isOnGroundFlag() != 0)
        {
            break;
        }
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    (void)playMotion(cEsh01Names::kShellEnd);
    ICE_CO_CALL(&IceWorkBase::waitProc,
                new IceCoArgswaitProc(cEmKit::motionLength(mSeq, cEsh01Names::kShellEnd)));
    playPlainSound(kSoundFire);
    setVisible(false);
    // Starts two generation-1 flames, index 0 at +8 px and index 1 at −8 px, unless a point is
    // blocked.
    spawnFlame(0, 0);
    spawnFlame(1, 0);
    (void)startDisappear(&cEsh01::actionDead);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEsh01::shellCfire(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Its first step of the fall: a flame that finds no floor under it goes out at once.
    getMotion().update();
    fallStep(isOnGroundFlag() != 0, true);
    if (isOnGroundFlag() == 0)
    {
        setVisible(false);
        (void)startDisappear(&cEsh01::actionDead);
        ICE_CO_GUARD();
        ICE_CO_END();
    }
    getMotion().stopMove();
    ICE_CO_SLEEP(kFlameDelay);
    // A flame with direction 1 lights index 0, which is also given direction 1 (and index 1 gets
    // 0), so each chain keeps to one side. Passing mGeneration makes the new flame one generation
    // further on.
    spawnFlame(getDirection() == 1 ? 0 : 1, mGeneration);
    ICE_CO_SLEEP(kFlameHold);
    (void)playMotion(cEsh01Names::kShell2End);
    ICE_CO_CALL(&IceWorkBase::waitProc,
                new IceCoArgswaitProc(cEmKit::motionLength(mSeq, cEsh01Names::kShell2End)));
    setVisible(false);
    // Hidden for one frame before the disappearance starts.
    ICE_CO_YIELD();
    (void)startDisappear(&cEsh01::actionDead);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEsh01::actionDead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Any move still running is stopped, so a shell that dies mid-fall stays put while shell_end
    // plays out; flames also play shell_end here.
    getMotion().stopMove();
    (void)playMotion(cEsh01Names::kShellEnd);
    ICE_CO_CALL(&cEshWork::motionEndWait, new IceCoArgsmotionEndWait(mSeq));
    setFinished();
    setVisible(false);
    requestEnd();
    ICE_CO_YIELD();
    ICE_CO_FINISH();
}

void cEsh01::spawnFlame(int32_t index, uint8_t generation)
{
    // The new flame's generation is generation + 1, so a chain holds flames of generations 1 to 6,
    // and a generation-6 flame lights nothing.
    if (generation >= kLastGeneration)
    {
        return;
    }
    const IceVector3 pos = getPos();
    // The point is kStartDrop off the opposite way, so the constructor's drop brings the new flame
    // back to this height: y=92 gives a point at y=100, and the flame starts at 92.
    const IceVector3 point(pos.x + (index == 0 ? kFlameStep : -kFlameStep), pos.y + kStartDrop, pos.z);
    // A blocked point lights nothing, which ends this chain.
    if (!isPointFree(point))
    {
        return;
    }
    auto* flame = new cEsh01(kTypeFlame, point, index == 0 ? 1 : 0, getPlacement());
    flame->setParamId(row(kTypeFlame).hitParamId);
    flame->mGeneration = static_cast<uint8_t>(generation + 1);
    (void)attachToShotLayer(flame);
}

bool cEsh01::isPointFree(const IceVector3& point)
{
    // Probes one TitleUtil sub-pixel off the point in y, with a single-sample body, so only that
    // spot's platform and map attributes are combined.
    const IceVector3 probe(point.x, point.y - TitleUtil::kSubPixel, point.z);
    MoveBody dot;
    dot.horizontalSamples = 1;
    dot.verticalSamples = 1;
    const uint32_t attribute = getPlatformAttrInBox(probe, dot) | getMapAttrInBox(probe, dot);
    return (attribute & kBlockingAttribute) == 0;
}

bool cEsh01::onAttackHit(const IceHitRecord& record, bool /*newContact*/)
{
    // A flame keeps burning where it touched; a shell is spent on what it hits.
    if (mType == kTypeFlame || !isPlayerSideContact(victimOf(record)))
    {
        return false;
    }
    playPlainSound(kSoundBurst);
    (void)startDisappear(&cEsh01::actionDead);
    return true;
}

bool cEsh01::reactToDamage(const IceHitRecord& /*record*/, bool /*newContact*/, HitResult& /*result*/)
{
    // The burst sound plays only on the first damage, but startDisappear is called every time and
    // the damage is always reported as handled.
    if (!isDisappearing())
    {
        playPlainSound(kSoundBurst);
    }
    (void)startDisappear(&cEsh01::actionDead);
    return true;
}
