#include "game/event/cEventBase.h"

#include "game/framework/cScene.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/cWork.h"
#include "game/framework/sApplication.h"
#include "game/scene/cSceneParams.h"

#include <cstdio>

namespace
{
cEventBase::cStageEventFactory sStageEventFactory = nullptr;

cScene* runningScene()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getCurrentScene() : nullptr;
}
} // namespace

cEventBase::cEventBase()
    : cDebugPrint(sApplication::instance() ? sApplication::instance()->getMainView() : nullptr)
{
}

cEventBase::~cEventBase() = default;

cEventBase* cEventBase::createStageEvent(const cSceneStageParams& params)
{
    if (params.stageIndex < kFirstStageIndex || params.stageIndex > kLastStageIndex)
    {
        std::fprintf(stderr, "game: stage index %d has no stage event; the stage stays empty.\n",
                     static_cast<int>(params.stageIndex));
        return nullptr;
    }
    // The stages' own events join here as their classes come.
    return sStageEventFactory != nullptr ? sStageEventFactory(params) : nullptr;
}

void cEventBase::setStageEventFactoryForTest(cStageEventFactory factory)
{
    sStageEventFactory = factory;
}

IceSSoundEng::IcePlayer::SPtr cEventBase::playSe(uint32_t soundId, uint16_t flags)
{
    IceSSoundEng::IcePlayer::SPtr player;
    const uint32_t channel = flags & kChannelMask;
    IceSSoundEng* sound = IceSSoundEng::instance();
    if (sound == nullptr || channel >= IceSSoundEng::kChannelCount)
    {
        return player;
    }
    const auto priority = static_cast<uint8_t>(flags >> kPriorityShift);
    sound->play(player, channel, priority, soundId, 1.0f, 1.0f, 0);
    return player;
}

void cEventBase::setInputLock(bool locked)
{
    if (cScene* scene = runningScene())
    {
        scene->getContext().setInputLock(locked);
    }
}

void cEventBase::setHitsDuringPause(bool enabled)
{
    if (cScene* scene = runningScene())
    {
        scene->getContext().setHitsDuringPause(enabled);
    }
}

void cEventBase::setCameraFollowRate(float rate)
{
    if (cScene* scene = runningScene(); scene != nullptr && scene->getCamera() != nullptr)
    {
        scene->getCamera()->setFollowRate(rate);
    }
}

void cEventBase::cameraShake(float amplitude, float duration)
{
    if (cScene* scene = runningScene(); scene != nullptr && scene->getCamera() != nullptr)
    {
        scene->getCamera()->shake(amplitude, duration);
    }
}

cWork* cEventBase::createPlayer(int32_t /*index*/, bool /*entry*/)
{
    // The characters join here as their classes come; until then there is no player to make.
    return nullptr;
}

void cEventBase::setAllRemove()
{
    if (cScene* scene = runningScene())
    {
        scene->createUpdateTasks();
    }
}

cWork* cEventBase::getPlayer() const
{
    return mPlayer.get();
}

void cEventBase::setPlayer(cWork* player)
{
    mPlayer = player;
}
