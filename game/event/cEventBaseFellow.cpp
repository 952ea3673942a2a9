// The fellow-select scene's frame: the recruitable character met as an enemy drives fellowState (2 once the
// player may act; 3 no choice; 4 and 5 a member joins; 6 and 8 the character is refused; 11 its tutorial is
// over) and the event answers: 1 when the scene is ready, 7 when the refusal was seen, 9 and 10 once the
// screen is covered.

#include "game/event/cEventBase.h"

#include "engine/core/IceCoroutine.h"
#include "game/hud/cHudStage.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlWork.h"

namespace
{
/// The wait before the scene takes the player, frames.
constexpr float kSceneDelay = 60.0f;
/// No choice: the wait before the player walks on, and the walk's target in the room.
constexpr float kNoChoiceDelay = 30.0f;
constexpr float kNoChoiceWalk = 432.0f;
/// A member joins: the player walks up to the character.
constexpr float kJoinWalk = 224.0f;
/// The wipe that covers the screen before the tutorial.
constexpr int32_t kCoverWipe = 4;

cPlWork::Link playerLink(const cEventBase& event)
{
    auto* player = dynamic_cast<cPlBase*>(event.getPlayer());
    return player != nullptr ? cPlWork::Link(player->selfLink.get()) : cPlWork::Link();
}
} // namespace

void cEventBase::startFellowSelectDemo()
{
    mStageState = kStageFellow;
    launchCoroutine(&cEventBase::fellowSelectDemo, new IceCoArgs, kGroupSequence);
}

bool cEventBase::fellowSelectDemo(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cEventBase::waitProc, new IceCoArgsframes(kSceneDelay));
    cPlWork::disableSubWeapon(playerLink(*this));
    cPlWork::lockCharacterChange(playerLink(*this));
    mFellowState = kFellowReady;
    while (mFellowState != kFellowActing)
    {
        ICE_CO_YIELD();
    }
    setInputLock(false);
    while (mFellowState != kFellowNoChoice && mFellowState != kFellowJoining &&
           mFellowState != kFellowRefusing)
    {
        ICE_CO_YIELD();
    }
    if (mFellowState == kFellowNoChoice)
    {
        setInputLock(true);
        ICE_CO_CALL(&cEventBase::waitProc, new IceCoArgsframes(kNoChoiceDelay));
        startMovePlayer(0, kNoChoiceWalk);
        mStageState = kStagePlay;
        ICE_CO_END();
    }
    if (mFellowState == kFellowJoining)
    {
        cPlWork::lockInput(playerLink(*this));
        (void)cPlWork::startDemoControl(playerLink(*this));
        startMovePlayer(0, kJoinWalk);
        while (mFellowState != kFellowJoinWalked)
        {
            ICE_CO_YIELD();
        }
        ICE_CO_CALL(&cEventBase::seqFade, new IceCoArgsseqFade(kCoverWipe));
        mFellowState = kFellowJoinCovered;
    }
    else
    {
        cPlWork::lockInput(playerLink(*this));
        mFellowState = kFellowRefuseSeen;
        while (mFellowState != kFellowRefused)
        {
            ICE_CO_YIELD();
        }
        ICE_CO_CALL(&cEventBase::seqFade, new IceCoArgsseqFade(kCoverWipe));
        mFellowState = kFellowRefuseCovered;
    }
    cPlWork::unlockCharacterChange(playerLink(*this));
    while (mFellowState != kFellowDone)
    {
        ICE_CO_YIELD();
    }
    cPlWork::unlockCharacterChange(playerLink(*this));
    if (auto* hud = dynamic_cast<cHudStage*>(getHud()))
    {
        hud->createPartyFaces();
    }
    cPlWork::unlockInput(playerLink(*this));
    // The joining walk put the player under scripted control: the pad is his again for the walk-off.
    (void)cPlWork::endDemoControl(playerLink(*this));
    setInputLock(true);
    mStageState = kStagePlay;
    ICE_CO_FINISH();
}
