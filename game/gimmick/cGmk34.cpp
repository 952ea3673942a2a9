#include "game/gimmick/cGmk34.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlWork.h"

#include <cmath>
#include <limits>

cGmk34* cGmk34::create(uint8_t mode, uint32_t layerData)
{
    return new cGmk34(mode, layerData);
}

float cGmk34::quakeBodyY(float dx)
{
    return std::fabs(dx) >= kFarReach ? kFarBodyY : kNearBodyY;
}

cGmk34::cGmk34(uint8_t mode, uint32_t layerData) : cGmkWork(mode, 0, 0, 0, layerData), mMode(mode)
{
    setTypeIndex(kIndex);
    const sApplication* app = sApplication::instance();
    const IceVector3 camera = app != nullptr ? app->getCameraPos() : IceVector3();
    const IceVector3 at(camera.x, camera.y - kScreenHalfHeight, 0.0f);
    setPos(at);

    const bool tower = mMode != 0;
    if (!mSeq.set(kSpriteSet, this, tower ? kTowerDrawLayer : kDrawLayer))
    {
        // Unseen, the tower still bears and lifts the player.
        cMissingData::report("cGmk34", "sprite set", kSpriteSet, "the tower is not drawn");
    }
    else if (mSeq.play(tower ? kMotionUpTower : kMotionUp, true) == nullptr)
    {
        cMissingData::report("cGmk34", "motion", tower ? "Up_Tower" : "Up", "the tower keeps its look");
    }

    // The body is centred on the player's feet; without a player, on the tower itself.
    const cPlWork::Link player = cPlWork::getPlayerLink();
    const IceVector3 feet = player.get() != nullptr ? cPlWork::getPositionAt(player, -1.0f) : at;
    mBody.offsetX = feet.x - at.x;
    mBody.offsetY = tower ? feet.y - at.y - kBodyHeight * 0.5f : quakeBodyY(feet.x - at.x);
    mBody.width = kBodyWidth;
    mBody.height = kBodyHeight;
    setObjAdjust(mBody, kBodyAttribute);

    if (tower)
    {
        mSeq.setPos({kTowerSpriteX, 0.0f, 0.0f});
        setMotionChannel(IceObjMotion::kPosY, kClimbSpeed, 0.0f, std::numeric_limits<float>::max());
    }
    // The quake's tower gets its climb when the quake is over: the work's post-process advances the animator
    // every frame, so a climb given now would be at speed by then.
}

cGmk34::~cGmk34()
{
    mSeq.release();
}

void cGmk34::playRumble(uint32_t sound, uint32_t flags)
{
    auto* args = new IceCoArgscoFrameSound;
    args->interval = kRumbleInterval;
    args->sound = sound;
    args->flags = flags;
    args->repeat = true;
    launchCoroutine(&cActWork::coFrameSound, args, kSoundGroup);
}

bool cGmk34::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float quake = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (mMode == 0)
    {
        if (cStageEvent* event = getStageEvent())
        {
            event->cameraShake(kShakeAmplitude, kQuakeFrames);
        }
        playRumble(kQuakeSound, kQuakeSoundFlags);
        // The tower stands while the ground quakes.
        for (lo->quake = kQuakeFrames; lo->quake > 0.0f; lo->quake -= getTimeStep())
        {
            ICE_CO_YIELD();
        }
        killTaskGroup(kSoundGroup);
        getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless,
                              kRiseDistance, kRiseFrames);
    }
    playRumble(kRumbleSound, kRumbleSoundFlags);
    for (;;)
    {
        {
            // The work's own post-process advances the animator once a frame; its move is applied here.
            const IceVector3 move = getMotion().getDelta();
            setPosition(getPos() + move);
            setVelocity(move);
            carryRiders(move);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kGmk34Sounds[] = {cGmk34::kQuakeSound, cGmk34::kRumbleSound};
} // namespace

const cUnitSheet cUnitSheets::kGmk34 = {"gimmick 34, the rising tower", {}, kGmk34Sounds, {}, {}};
