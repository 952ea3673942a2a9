/*
 * An unseen controller whose main launches five coroutines into the action group and then ends:
 * ScrShake, FallRubble and one soundLoop for each kSoundLoops entry. All of them read the shared
 * mFlags each frame, so the director drives the quake by raising and clearing bits. kFlagFinished
 * ends the shake, after zeroing the camera shake, and ends the rubble; the sound loops follow only
 * their own bits. The shake and rubble timers start at 0, so the first shake and the first spawn
 * come on the first frame. A sound loop reads its duration through a member pointer and clears its
 * own bit when that duration runs out.
 */
#include "game/event/cGmkDemo03.h"

#include "engine/core/IceCoroutine.h"
#include "game/event/cGmkDemo02Sequencer.h"
#include "game/event/cGmkDemo03Rubble.h"
#include "game/framework/cScene.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"

namespace
{
constexpr uint32_t kQuakeSound = 0xA797AA31;
constexpr uint32_t kAuraSound = 0xA24C0BD5;
constexpr uint32_t kBombSound = 0x9D14E3F9;
constexpr uint32_t kBurstSound = 0x9D145AD4;
/// Channel 1 or 3, priority 0x80.
constexpr uint32_t kChannel1 = 0x8001;
constexpr uint32_t kChannel3 = 0x8003;

/// Shakes through the stage event; nothing without one.
void shakeThroughEvent(float amplitude, float duration)
{
    if (cStageEvent* event = cWork::getStageEvent())
    {
        event->cameraShake(amplitude, duration);
    }
}
} // namespace

// Each entry pairs a flag with the member holding its duration and a repeat interval in frames.
// The bomb plays two sounds per repeat; an empty second entry has hash 0 and is skipped.
const std::array<cGmkDemo03::cSoundLoop, 3> cGmkDemo03::kSoundLoops = {{
    {"seQuake", kFlagQuake, &cGmkDemo03::mQuakeTime, 28.0f, {{{kQuakeSound, kChannel1}, {}}}},
    {"seAura", kFlagAura, &cGmkDemo03::mAuraTime, 12.0f, {{{kAuraSound, kChannel3}, {}}}},
    {"seBomb", kFlagBomb, &cGmkDemo03::mBombTime, 7.0f, {{{kBombSound, kChannel3}, {kBurstSound, kChannel1}}}},
}};

cGmkDemo03::cGmkDemo03(const IceVector3& pos) : cGmkWork(0, 0, 0, 0, cGmkDemo02Sequencer::kOwnLayerData)
{
    setPos(pos);
    cGmkDemo02Sequencer::facePlayer(*this);
}

cGmkDemo03::~cGmkDemo03() = default;

cGmkDemo03* cGmkDemo03::create(const IceVector3& pos)
{
    return cGmkDemo02Sequencer::makeOnLayer<cGmkDemo03>(pos);
}

bool cGmkDemo03::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    launchCoroutine(&cGmkDemo03::ScrShake, new IceCoArgs, kGroupAction);
    launchCoroutine(&cGmkDemo03::FallRubble, new IceCoArgs, kGroupAction);
    for (const cSoundLoop& loop : kSoundLoops)
    {
        launchCoroutine(&cGmkDemo03::soundLoop, new IceCoArgsSoundLoop(loop), kGroupAction);
    }
    ICE_CO_FINISH();
}

bool cGmkDemo03::ScrShake(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Finished is tested before the pause, so the shake ends even while paused; the camera
        // shake is zeroed through the current scene's camera.
        if ((mFlags & kFlagFinished) != 0)
        {
            const sApplication* app = sApplication::instance();
            const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
            if (cTaskCamera* camera = scene != nullptr ? scene->getCamera() : nullptr)
            {
                camera->shake(0.0f, 0.0f);
            }
            ICE_CO_END();
        }
        if ((mFlags & kFlagShakePaused) != 0)
        {
            // The timer test makes the pause stop a running shake only once, not every frame.
            if (mShakeTimer > 0.0f)
            {
                // The running shake stops once; a new one starts the frame after the pause ends.
                mShakeTimer = 0.0f;
                shakeThroughEvent(0.0f, 0.0f);
            }
        }
        else
        {
            // Each shake lasts the interval it waits, so shakes run back to back every 60 frames.
            mShakeTimer -= getTimeStep();
            if (mShakeTimer <= 0.0f)
            {
                shakeThroughEvent(kShakeAmplitude, kShakeInterval);
                mShakeTimer = kShakeInterval;
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmkDemo03::FallRubble(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Pausing the shakes leaves the rubble falling.
    while ((mFlags & kFlagFinished) == 0)
    {
        // From the starting 0, the first stones drop on the first frame and then every 30 frames.
        mRubbleTimer -= getTimeStep();
        if (mRubbleTimer <= 0.0f)
        {
            spawnRubble();
            mRubbleTimer = kRubbleInterval;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cGmkDemo03::spawnRubble()
{
    sApplication* app = sApplication::instance();
    if (app == nullptr)
    {
        return;
    }
    const uint32_t count = app->random(kMostStones) + 1;
    IceVector3 at = app->getCameraPos();
    // Stones start at the top edge, at the camera's x unless the screen has width.
    at.y = app->getScreenMaxY();
    const float left = app->getScreenMinX();
    const float width = app->getScreenMaxX() - left;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t kind = app->random(kRubbleKinds);
        // With no width, every stone of the spawn keeps the camera's x.
        if (width > 0.0f)
        {
            at.x = left + app->randomFloat() * width;
        }
        // The created stone is not kept; with no current scene nothing is made.
        cGmkDemo02Sequencer::makeOnLayer<cGmkDemo03Rubble>(at, kind);
    }
}

bool cGmkDemo03::soundLoop(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float repeat = 0.0f;
        float duration = kNoDuration;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsSoundLoop);
    for (;;)
    {
        if (const cSoundLoop& loop = *args->loop; (mFlags & loop.bit) != 0)
        {
            // A given duration is taken once and zeroed, so writing it again while the loop runs
            // restarts the countdown.
            if (float& given = this->*loop.duration; given > 0.0f)
            {
                lo->duration = given;
                given = 0.0f;
            }
            lo->repeat -= getTimeStep();
            // The no-duration sentinel is never counted down, so such a loop plays until its bit
            // is cleared elsewhere.
            if (lo->duration != kNoDuration)
            {
                lo->duration -= getTimeStep();
            }
            // The repeat starts at 0, so sounds play on the frame the bit is seen. The quake then
            // repeats every 28 frames.
            if (lo->repeat <= 0.0f)
            {
                for (const cSound& sound : loop.sounds)
                {
                    if (sound.hash != 0)
                    {
                        IceSSoundEng::IcePlayer::SPtr player;
                        playSound(player, sound.hash, sound.flags, 0.0f, kGroupAction);
                    }
                }
                lo->repeat = loop.interval;
            }
            // With a duration of 60 frames, the bit is cleared on the 60th frame, and the next
            // frame's else branch resets the repeat.
            if (lo->duration <= 0.0f)
            {
                clearFlags(loop.bit);
                lo->duration = kNoDuration;
            }
        }
        else
        {
            // The next switch-on sounds at once.
            lo->repeat = 0.0f;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
