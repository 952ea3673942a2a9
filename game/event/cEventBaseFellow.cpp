// The fellow-select scene's frame: the recruitable character met as an enemy drives fellowState (2 once the
// player may act; 3 no choice; 4 and 5 a member joins; 6 and 8 the character is refused; 11 its tutorial is
// over) and the event answers: 1 when the scene is ready, 7 when the refusal was seen, 9 and 10 once the
// screen is covered.

#include "game/event/cEventBase.h"

#include "engine/core/IceCoroutine.h"
#include "game/hud/cHudStage.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlWork.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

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
constexpr int32_t kEventBaseFellowCoverWipe = 4;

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
    ICE_CO_CALL(&cEventBase::waitFellow, new IceCoArgswaitFellow({kFellowActing}, "the recruitable's scene"));
    setInputLock(false);
    ICE_CO_CALL(&cEventBase::waitFellow, new IceCoArgswaitFellow({kFellowNoChoice, kFellowJoining, kFellowRefusing},
                                                                 "the recruitable's answer"));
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
        ICE_CO_CALL(&cEventBase::waitFellow, new IceCoArgswaitFellow({kFellowJoinWalked}, "the joining walk's end"));
        ICE_CO_CALL(&cEventBase::seqFade, new IceCoArgsseqFade(kEventBaseFellowCoverWipe));
        mFellowState = kFellowJoinCovered;
    }
    else
    {
        cPlWork::lockInput(playerLink(*this));
        mFellowState = kFellowRefuseSeen;
        ICE_CO_CALL(&cEventBase::waitFellow, new IceCoArgswaitFellow({kFellowRefused}, "the refusal's end"));
        ICE_CO_CALL(&cEventBase::seqFade, new IceCoArgsseqFade(kEventBaseFellowCoverWipe));
        mFellowState = kFellowRefuseCovered;
    }
    cPlWork::unlockCharacterChange(playerLink(*this));
    ICE_CO_CALL(&cEventBase::waitFellow, new IceCoArgswaitFellow({kFellowDone}, "the recruitable's tutorial end"));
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

bool cEventBase::waitFellow(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t frames = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgswaitFellow);
    while (std::find(args->states.begin(), args->states.begin() + static_cast<std::ptrdiff_t>(args->count),
                     mFellowState) == args->states.begin() + static_cast<std::ptrdiff_t>(args->count))
    {
        if (++lo->frames == kMissingWorkLogFrames)
        {
            // Nothing drives the scene on: the recruitable is not placed, not made, or stuck.
            std::fprintf(stderr, "game: %s has not come after %d frames (fellow state %d); still waiting.\n",
                         args->what, kMissingWorkLogFrames, mFellowState);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
