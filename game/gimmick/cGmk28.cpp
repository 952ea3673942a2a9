/*
 * A ride made of two solid bodies: the floor shape on this work and the pillar shape on a child
 * work. main is a coroutine that waits until the stage event's boss state reads kBossIntro. It
 * then plays the start motion and cue sounds, and calls rideStep once a frame, which speeds the
 * ride along x and carries its riders until it reaches kEndX. After that main sets the boss state
 * to appear.
 */
#include "game/gimmick/cGmk28.h"

#include "engine/core/IceCoroutine.h"
#include "engine/platform/IceSApplication.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cUnitSheet.h"

#include <algorithm>

cGmk28::cObjAdjust::cObjAdjust(uint32_t layerData) : cGmkWork(0, 0, 0, 0, layerData)
{
    // The pillar's shape lives on this child work, while the ride's own work holds the floor
    // shape, so the two stand as separate bodies.
    setObjAdjust(kPillarShape, kBodyAttribute);
}

cGmk28::cGmk28(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cGmkWork(flags, p1, p2, p3, layerData)
{
    loadParams(kIndex, static_cast<int32_t>(kKindGimmick));
    if (mSeq.set(kSpriteSet, this, kDrawLayer))
    {
        playMotion(kMotionWait);
    }
    else
    {
        // Without its picture the ride still stands and rolls as two solid bodies.
        cMissingData::report("cGmk28", "sprite set", kSpriteSet, "the ride is not drawn");
    }
    setPos(pos);
    setObjAdjust(kFloorShape, kBodyAttribute);
    mPillar = new cObjAdjust(layerData);
    addChildWork(mPillar, nullptr);
}

cGmk28::~cGmk28()
{
    mSeq.release();
}

IceWorkBase* cGmk28::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    return new cGmk28(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk28::typeRow()
{
    return makeRow(kType, kSpriteSet, &create, kSpawnMargin);
}

void cGmk28::playMotion(Motion motion)
{
    // Motion indexes kMotions directly, so every value must lie within that table.
    mMotionName = kMotions[static_cast<size_t>(motion)];
    (void)mSeq.play(mMotionName, true);
}

bool cGmk28::rideStep()
{
    // At or past kEndX the ride stops with zero velocity and returns true, which ends main's loop;
    // the position is not clamped back to kEndX.
    if (getPos().x >= kEndX)
    {
        setVelocity(IceVector3());
        return true;
    }
    // The speed follows the application's frame factor, not the scene's time scale.
    const IceSApplication* app = IceSApplication::instance();
    const float frame = app != nullptr ? app->timeStep() : 1.0f;
    // Speed grows by kAcceleration times the frame factor and is capped at kTopSpeed. From rest at
    // factor 1, it reaches the top after kTopSpeed / kAcceleration frames.
    const float speed = std::min(getVelocity().x + kAcceleration * frame, kTopSpeed);
    const IceVector3 move(speed, 0.0f, 0.0f);
    setVelocity(move);
    setPosition(getPos() + move);
    // carryRiders gets the same step as the ride.
    carryRiders(move);
    return false;
}

bool cGmk28::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    // Nothing has to survive a yield, so the coroutine's local block is empty.
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Without an event (outside a stage) the state reads kBossNone and the ride waits for ever.
    while (getBossState() != cStageEvent::kBossIntro)
    {
        ICE_CO_YIELD();
    }
    playMotion(kMotionStart);
    for (const Cue& cue : kStartCues)
    {
        IceSSoundEng::IcePlayer::SPtr sound;
        // Each cue gets a fresh handle that goes out of scope with the loop body, so the sounds
        // are not held for later control.
        playSound(sound, cue.hash, cue.flags, 0.0f, kGroupAction);
    }
    while (!rideStep())
    {
        ICE_CO_YIELD();
    }
    // The boss state moves on only after the ride has arrived.
    setBossStateAppear();
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kGmk28Types[] = {cGmk28::kType};
// The three start cue sounds; kStartCues must hold at least three entries.
constexpr uint32_t kGmk28Sounds[] = {cGmk28::kStartCues[0].hash, cGmk28::kStartCues[1].hash, cGmk28::kStartCues[2].hash};
} // namespace

const cUnitSheet cUnitSheets::kGmk28 = {"gimmick 28, the ride to the boss", kGmk28Types, kGmk28Sounds, {}, {}};
