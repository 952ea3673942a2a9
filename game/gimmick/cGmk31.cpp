/*
 * The ghost train's behaviour. The constructor picks the sprite set by flags and lowers variant 1.
 * main hides the train for ten frames, waits for the player to come within reach below it, then
 * waits for the player to pass the variant's departure x, then departs ahead of the camera and
 * calls roll every frame from then on. roll moves the train by its motion channel and counts the
 * time it spends away from the camera so it can be brought back. roll also paces the rumble.
 */
#include "game/gimmick/cGmk31.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/enemy/cEmKit.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlWork.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

cGmk31::cGmk31(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cGmkWork(flags, p1, p2, p3, layerData), mPlacementX(pos.x)
{
    setTypeIndex(kIndex);
    // Flags past the sprite-set table would index out of range, so only the position is set here,
    // and main ends the work at once.
    if (!isKnownVariant())
    {
        cMissingData::report("cGmk31", "train of flags", std::to_string(flags).c_str(), "no train runs");
        setPos(pos);
        return;
    }
    const char* set = kSpriteSets[flags];
    if (!mSeq.setWithHit({.osbName = set, .owner = this, .layer = kDrawLayer, .bindHits = true}))
    {
        cMissingData::report("cGmk31", "sprite set", set, "the train is not drawn");
    }
    (void)mSeq.play(kMotion, true);
    // Variant 1 placed at y 300 stands at y 280.
    setPos(flags == 1 ? pos - IceVector3(0.0f, kVariant1Drop, 0.0f) : pos);
}

cGmk31::~cGmk31()
{
    mSeq.release();
}

IceWorkBase* cGmk31::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    return new cGmk31(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk31::typeRow()
{
    return makeRow(kType, kPreload, &cGmk31::create, kSpawnMargin);
}

// With checkX false only the height is tested: for a train at y 500, a player at y 260 or higher
// counts. With checkX true only the departure x is tested. main asks the height first and the x
// afterwards, and the x wait does not test the height again.
bool cGmk31::playerReached(bool checkX)
{
    // Without a player the train never departs.
    const cPlWork::Link player = cPlWork::getPlayerLink();
    if (player.get() == nullptr)
    {
        return false;
    }
    const IceVector3 at = cPlWork::getPositionRef(player);
    if (!checkX)
    {
        return at.y >= getPos().y - kReachBelow;
    }
    return at.x >= kDepartX[getFlags()];
}

void cGmk31::depart()
{
    setVisible(true);
    const sApplication* app = sApplication::instance();
    IceVector3 at = getPos();
    // The train enters 400 right of the camera centre, for example at x 1600 for a camera at x
    // 1200. Without an application it enters 400 right of its own x.
    at.x = (app != nullptr ? app->getCameraPos().x : at.x) + kEnterAhead;
    setPos(at);
    // The x channel drifts at -2 pixels a frame, with the largest float as its limit so that it
    // never runs out.
    setMotionChannel(IceObjMotion::kPosX, kSpeed, 0.0f, std::numeric_limits<float>::max());
    // The first rumble is tried 15 frames after departure.
    mSoundCountdown = kRumbleInterval;
    mRolling = true;
}

void cGmk31::roll()
{
    getMotion().update();
    cEmKit::moveFree(*this, getMoveBody());
    const sApplication* app = sApplication::instance();
    const IceVector3 camera = app != nullptr ? app->getCameraPos() : getPos();
    const IceVector3 at = getPos();
    const bool near = std::fabs(camera.x - at.x) <= kNearX && std::fabs(camera.y - at.y) <= kNearY;
    if (near)
    {
        mOffScreen = 0.0f;
    }
    else
    {
        // Away time is counted in time steps, so 7200 is two minutes at the normal step.
        mOffScreen += getTimeStep();
        if (mOffScreen >= kAwayFrames)
        {
            IceVector3 back = at;
            // The train is brought back ahead of the camera but no farther than 1000 right of its
            // placement, and its y is kept. For example, with the camera at 3000 and the placement
            // at 1500, min(3400, 2500) puts it at 2500.
            back.x = std::min(camera.x + kEnterAhead, mPlacementX + kReturnLimit);
            setPos(back);
            mOffScreen = 0.0f;
        }
    }
    // The countdown is lowered and tested in one frame, so the rumble is tried every 15 frames.
    mSoundCountdown -= getTimeStep();
    if (mSoundCountdown > 0.0f)
    {
        return;
    }
    // Adding the interval instead of setting it keeps any overshoot: a countdown of -0.5 becomes
    // 14.5.
    mSoundCountdown += kRumbleInterval;
    // Away from the camera the countdown still runs, so the rumble keeps its 15-frame beat when
    // the train comes near again.
    if (!near)
    {
        return;
    }
    if (getFlags() == 0)
    {
        const cPlWork::Link player = cPlWork::getPlayerLink();
        if (player.get() != nullptr && cPlWork::getPositionAt(player, 0.0f).x >= kQuietFromX)
        {
            return;
        }
    }
    IceSSoundEng::IcePlayer::SPtr sound;
    playSound(sound, kRumble, kRumbleVoice, 0.0f, kGroupAction);
}

bool cGmk31::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (!isKnownVariant())
    {
        // Not used up: the placement stays as placed.
        requestEnd();
        ICE_CO_END();
    }
    setVisible(false);
    // The train stays hidden for these ten frames before the player tests begin.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kHiddenFrames));
    while (!playerReached(false))
    {
        ICE_CO_YIELD();
    }
    while (!playerReached(true))
    {
        ICE_CO_YIELD();
    }
    depart();
    for (;;)
    {
        roll();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kGmk31Types[] = {cGmk31::kType};
constexpr uint32_t kGmk31Sounds[] = {cGmk31::kRumble};
} // namespace

// Registers the train's one type and its rumble sound.
const cUnitSheet cUnitSheets::kGmk31 = {"gimmick 31, the ghost train", kGmk31Types, kGmk31Sounds, {}, {}};
