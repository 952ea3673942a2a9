/*
 * Drives the upper head on top of the shared head base. A row of constants gives the base its
 * motions, flags, neck and placement, and two states of its own run on top of it. The idle state
 * waits for the controller's attack request, consumes it and asks the weighted chooser for a burst
 * or the base's flame. The burst stops the wave, fires two pain shells with charges timed by game
 * type, and raises the upper attack-done flag before going back to idle. The chooser's repeat
 * count and last choice persist from one request to the next.
 */
#include "game/boss/boss04/cBs04HeadTop.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/boss04/cBs04Names.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlWork.h"

namespace
{
using namespace cBs04Names;
using namespace cBs04Flags;
} // namespace

// Read by the base head: the upper head's own flags (killed, done, down, out, in place, ready),
// the lower head's flags it watches, a two-segment neck not drawn under the head, the flame
// motions and rise by game type (175 in type 0, else 125), and a death placed from the top right.
const cBs04Head::cRow cBs04HeadTop::kRow = []
{
    cRow row;
    row.firstMotion = kStayHeadA;
    row.frozenMotions[0] = kFrozenHeadA0;
    row.frozenMotions[1] = kFrozenHeadA1;
    row.neckVariant = kNeckUpper;
    row.neckLength = 2;
    row.neckUnderHead = false;
    row.killed = kUpperKilled;
    row.done = kUpperAttackDone;
    row.down = kUpperDown;
    row.out = kUpperOut;
    row.otherKilled = kLowerKilled;
    row.otherDown = kLowerDown;
    row.hoverFromTop = true;
    row.hover = 96.0f;
    row.enterToRight = 16.0f;
    row.settleToRight = 48.0f;
    row.waveSpeed = 0.03f;
    row.inPlace = kUpperInPlace;
    row.ready = kUpperReady;
    row.otherInPlace = kLowerInPlace;
    row.flameMotions[0] = kFlameChargeHeadA;
    row.flameMotions[1] = kFlameHeadA;
    row.flameMotions[2] = kFlameEndHeadA;
    row.flameFromBase = false;
    row.flameY = 144.0f;
    row.flameRise = {175.0f, 125.0f, 125.0f};
    row.flameStream = 60.0f;
    row.deathMotions[0] = kDeadReactionHeadA;
    row.deathMotions[1] = kDeadHeadA;
    row.deathSound = 0xD58F3FA6u;
    row.deathVoice = kVoice3;
    row.deathFromRight = 32.0f;
    row.deathFromTop = true;
    row.deathY = -56.0f;
    return row;
}();

cBs04HeadTop* cBs04HeadTop::create(const IceVector3& pos, const IceWeakLink<cBs04Ctrl>& owner,
                                   uint32_t layerData)
{
    return new cBs04HeadTop(pos, owner, layerData);
}

cBs04HeadTop::cBs04HeadTop(const IceVector3& pos, const IceWeakLink<cBs04Ctrl>& owner, uint32_t layerData)
    : cBs04Head(kRow, owner, pos, layerData)
{
}

bool cBs04HeadTop::selectBurst()
{
    // Without a player the player counts as standing low.
    const cPlWork::Link link = cPlWork::getPlayerLink();
    const bool low =
        link.get() == nullptr || cPlWork::getPositionAt(link, -1.0f).y < edgeBottom() + kLowPlayer;
    // For a high player {3, 13}, a draw under 3 is a burst and the rest are flames. For a low
    // player {16, 0}, every draw lands under 16, so it is always a burst.
    const int32_t* weights = kWeights[low ? 1 : 0];
    sApplication* app = sApplication::instance();
    // Without the application the draw is 0, which is a burst for either row.
    const uint32_t r = app != nullptr ? app->random(static_cast<uint32_t>(weights[0] + weights[1])) : 0u;
    const int32_t c = static_cast<int32_t>(r) >= weights[0] ? kChoiceFlame : kChoiceBurst;
    // Trace from kNoChoice with flames each time: first flame, count 0; second, count 1; third,
    // count 2 reaches kFlameRepeatLimit and the choice turns into a burst. A burst always resets
    // the count, so the next flame starts again from 0.
    mFlameCount = c == mLastChoice ? mFlameCount + 1 : 0;
    if (c == kChoiceBurst)
    {
        mFlameCount = 0;
    }
    mLastChoice = mFlameCount >= kFlameRepeatLimit ? kChoiceBurst : c;
    return mLastChoice == kChoiceBurst;
}

void cBs04HeadTop::fireShell()
{
    (void)fireShot(cBs04ShotRequest::kPainShell, getPos() - IceVector3(kShellAhead, 0.0f, 0.0f), 1);
}

bool cBs04HeadTop::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (!hasPart(kUpperAttackRequest))
    {
        ICE_CO_YIELD();
    }
    // Clearing the request here makes one request give exactly one attack.
    clearPart(kUpperAttackRequest);
    if (selectBurst())
    {
        ICE_ENTER_STATE(&cBs04HeadTop::burst);
    }
    ICE_ENTER_STATE(&cBs04Head::flame);
    ICE_CO_FINISH();
}

bool cBs04HeadTop::burst(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(kPainChargeHeadA, true);
    // The wave is paused and the head marked attacking for the whole burst; both are undone just
    // before the done flag is raised.
    setWaveActive(false);
    setAttacking(true);
    fireShell();
    playActionSound(kSoundShell1, kVoice2);
    playActionSound(kSoundShell2, kVoice3);
    // In game type 0 the burst takes 100 + 0 + 100 + 20 frames plus the rest of the end motion; in
    // the other types it takes 60 + 10 + 60 + 20.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kBurstCharge)));
    (void)playMotionIndex(kPainShotHeadA, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kBurstGap)));
    // The second charge picks up part-way into its motion.
    if (IceObjSeq::IcePlayer* player = playMotionIndex(kPainChargeHeadA, true))
    {
        player->setTime(kSecondChargeFrom);
    }
    fireShell();
    playActionSound(kSoundShell1, kVoice2);
    playActionSound(kSoundShell2, kVoice3);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kBurstCharge)));
    (void)playMotionIndex(kPainShotHeadA, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kLastShotHold));
    (void)playMotionIndex(kPainEndHeadA, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(restOfMotion()));
    setWaveActive(true);
    setAttacking(false);
    // The row names this same flag as the head's done flag.
    setPart(kUpperAttackDone);
    ICE_ENTER_STATE(&cBs04HeadTop::stay);
    ICE_CO_FINISH();
}
