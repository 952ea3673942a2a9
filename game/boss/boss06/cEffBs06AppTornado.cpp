/*
 * Drives boss 6's entrance whirlwind with two coroutines that share the request bits the boss sets
 * through request(). main waits for kStart and plays motion-table entries 4 and 5 on the front and
 * back holders. Once the front has played long enough it raises the arrived bit, then waits for
 * kEnd and plays entries 6 and 7. playSe is launched from the constructor and loops the two wind
 * sounds between the same two requests.
 */
#include "game/boss/boss06/cEffBs06AppTornado.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IcePlayer.h"
#include "game/boss/boss06/cBs06ShotNames.h"

#include <cstdio>

cEffBs06AppTornado* cEffBs06AppTornado::create(iBs06Owner* boss)
{
    return cEffOneShot::create<cEffBs06AppTornado>(boss);
}

cEffBs06AppTornado::cEffBs06AppTornado(iBs06Owner* boss)
    : cEffOneShot(0, boss, 0, iBs06Owner::kSpriteFile, kFrontDrawLayer)
{
    // Without a boss the whirlwind stands at the origin and uses the unit's own sprite file.
    setPos(boss != nullptr ? boss->getOwnerPos(IceVector3()) : IceVector3());
    const char* sprite = boss != nullptr ? boss->getShotSpriteFile() : iBs06Owner::kSpriteFile;
    (void)mBack.set(sprite, this, kBackDrawLayer);
    // The sound loop runs apart from main, so it keeps its timing while main waits on the rise.
    launchCoroutine(&cEffBs06AppTornado::playSe, new IceCoArgs, kGroupActionHelpers);
}

void cEffBs06AppTornado::playPair(int32_t front, int32_t back)
{
    const iBs06Owner* boss = owner();
    // Without a boss there is no motion table to read, so neither holder is given a motion.
    if (boss == nullptr)
    {
        return;
    }
    (void)playMotion(boss->getMotionHash(front));
    (void)mBack.play(boss->getMotionHash(back), false);
}

bool cEffBs06AppTornado::hasRisen()
{
    const IceObjSeq::IcePlayer* player = getSprite().getPlayer();
    if (player == nullptr)
    {
        // A missing player would keep main waiting forever, so it is logged and counted as risen.
        std::fprintf(stderr,
                     "game: boss 6's whirlwind has no front motion playing; the boss rises at once.\n");
        return true;
    }
    return player->getPlayTime() >= kRiseTime;
}

void cEffBs06AppTornado::report()
{
    // Marked before the lock, so hasReported is true even when the boss has already gone.
    mReported = 1;
    if (iBs06Owner* boss = lockOwner(); boss != nullptr)
    {
        boss->getStatusA().set(cBs06Status::kArrived);
    }
}

bool cEffBs06AppTornado::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while ((mRequests & kStart) == 0)
    {
        ICE_CO_YIELD();
    }
    playPair(cBs06ShotNames::kTornadoFrontIndex, cBs06ShotNames::kTornadoBackIndex);
    // This is polled each frame, so the arrived bit goes up on the first frame the front motion's
    // play time reaches 11.
    while (!hasRisen())
    {
        ICE_CO_YIELD();
    }
    report();
    while ((mRequests & kEnd) == 0)
    {
        ICE_CO_YIELD();
    }
    playPair(cBs06ShotNames::kTornadoEndFrontIndex, cBs06ShotNames::kTornadoEndBackIndex);
    ICE_CO_FINISH();
}

bool cEffBs06AppTornado::playSe(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while ((mRequests & kStart) == 0)
    {
        ICE_CO_YIELD();
    }
    while ((mRequests & kEnd) == 0)
    {
        // The timer starts at 0, so the first pair of sounds plays on the first frame after kStart
        // and then once every 19 frames until kEnd.
        mSoundTimer -= getTimeStep();
        if (mSoundTimer <= 0.0f)
        {
            mSoundTimer = kSoundPeriod;
            IceSSoundEng::IcePlayer::SPtr dropped;
            playSound(dropped, kWindSoundA, kWindVoiceA, 0.0f, static_cast<int32_t>(kGroupAction));
            playSound(dropped, kWindSoundB, kWindVoiceB, 0.0f, static_cast<int32_t>(kGroupAction));
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
