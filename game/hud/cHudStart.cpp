/*
 * Builds the stage-start banner and runs it as a small state machine of coroutines. The
 * constructor parks the banner above the screen. main makes the frame and name pictures as child
 * works, keeps weak links to them, starts wait and then idles. wait watches the command word: In
 * or Out hand over to slide through startCommand, which first kills the command groups, and any
 * other command other than Wait ends the banner. slide moves the banner, publishes its status and
 * holds while the command is unchanged, then relaunches wait, so the owner steers only by writing
 * commands and reading the status.
 */
#include "game/hud/cHudStart.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/cGameData.h"
#include "game/framework/sGameManager.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Indexed by character: characters 1..3 get their own frame, and 0 or any number outside 1..3 uses
// entry 0 (see getFrameOsbName).
constexpr const char* kFrameSets[] = {"StageFrame00.osb", "StageFrame01.osb", "StageFrame02.osb",
                                      "StageFrame03.osb"};

/// Stage names by stage number 1..9; every other number shows the first. Stage 8 has two.
constexpr const char* kStageNames[] = {"MapName01", "MapName01", "MapName02", "MapName03",    "MapName04",
                                       "MapName05", "MapName06", "MapName07", "MapName08_01", "MapName09"};
// Used in place of stage 8's usual name when hasOtherMembers finds any of members 1..3 in the
// party.
constexpr const char* kStage8WithMembers = "MapName08_02";

/// Shows `motion` of `osbName` on the holder in the banner's layer; a set that is not loaded leaves the
/// picture out and says so.
void showBannerPicture(TitleUtil::cObjSeq& holder, cWork* owner, const char* osbName, const char* motion)
{
    if (!holder.set(osbName, owner, cHudStart::kDrawLayer))
    {
        std::fprintf(stderr,
                     "game: the stage banner's sprite set %s is not loaded; its picture is left out.\n",
                     osbName);
        return;
    }
    (void)holder.play(IceNameHash(motion), true);
}

/// Any of members 1..3 is in the party of the record in play.
bool hasOtherMembers()
{
    const sGameManager* game = sGameManager::instance();
    const cGameData* record = game != nullptr ? game->getGameData() : nullptr;
    // With no game manager or no record the answer is false, so stage 8 shows its usual name.
    if (record == nullptr)
    {
        return false;
    }
    // Member 0 is never checked, and the first available member ends the search.
    for (int32_t member = 1; member < cGameData::kMemberCount; ++member)
    {
        if (record->isMemberAvailable(member))
        {
            return true;
        }
    }
    return false;
}
} // namespace

cHudStart::cHudFrame::cHudFrame(int32_t character) : cHudWork(static_cast<uint32_t>(character))
{
    setTypeIndex(kTypeIndex);
    showBannerPicture(mSeq, this, getFrameOsbName(character), kMotion);
}

cHudStart::cHudText::cHudText(int32_t language, int32_t stageNo, bool withMembers)
    : cHudWork(static_cast<uint32_t>(language))
{
    setTypeIndex(kTypeIndex);
    // Language 0 reads kSpriteSet; every other language number reads kSpriteSetOther.
    showBannerPicture(mSeq, this, language != 0 ? kSpriteSetOther : kSpriteSet,
                      motionFor(stageNo, withMembers));
}

const char* cHudStart::cHudText::motionFor(int32_t stageNo, bool withMembers)
{
    if (stageNo == kStagePartyNamed && withMembers)
    {
        return kStage8WithMembers;
    }
    // Example: stage 9 reads MapName09, stage 8 without members reads MapName08_01, and 0, 10 or
    // −1 read entry 0, the same as stage 1.
    const bool named = stageNo >= 1 && stageNo < static_cast<int32_t>(std::size(kStageNames));
    return kStageNames[named ? stageNo : 0];
}

cHudStart::cHudStart(const cParams& params) : cHudWork(0), mParams(params)
{
    setTypeIndex(kTypeIndex);
    // The banner starts parked at y 192, above the screen, and stays there until an In command
    // slides it down.
    setY(kAboveY);
}

cHudStart::~cHudStart()
{
    // Only the weak links are dropped here; the child works were handed to addChildWork and are
    // not ended by this destructor.
    mFrames.clear();
    mTexts.clear();
}

const char* cHudStart::getFrameOsbName(int32_t character)
{
    const bool own = character >= 1 && character < static_cast<int32_t>(std::size(kFrameSets));
    return kFrameSets[own ? character : 0];
}

cHudStart::cHudFrame* cHudStart::getFrame() const
{
    // Null until main has made the frame.
    return mFrames.empty() ? nullptr : mFrames.front().get();
}

cHudStart::cHudText* cHudStart::getText() const
{
    return mTexts.empty() ? nullptr : mTexts.front().get();
}

void cHudStart::setY(float y)
{
    getMotion().setPosition({0.0f, y, 0.0f});
    getMotion().apply();
}

void cHudStart::startCommand(bool (cHudStart::*body)(IceContext&, IceContext::Stack&))
{
    // Killing the helpers group as well stops anything the old command launched before the new
    // body starts with plain IceCoArgs.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(body, new IceCoArgs, kGroupAction);
}

bool cHudStart::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        // The parameters are read here, when main first runs, not in the constructor.
        auto* frame = new cHudFrame(static_cast<int32_t>(mParams[kParamCharacter]));
        addChildWork(frame, nullptr);
        mFrames.emplace_back(frame);
        auto* text = new cHudText(static_cast<int32_t>(mParams[kParamLanguage]),
                                  static_cast<int32_t>(mParams[kParamStageNo]), hasOtherMembers());
        text->getMotion().setPosition({0.0f, kTextY, 0.0f});
        text->getMotion().apply();
        addChildWork(text, nullptr);
        mTexts.emplace_back(text);
        // wait starts only after both pictures exist, so getFrame and getText are set before any
        // command is served.
        startCommand(&cHudStart::wait);
    }
    // From here main yields every frame and never finishes; the command coroutines do the work.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cHudStart::wait(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mStatus = kStatusWaiting;
    while (mCommand == kCommandWait)
    {
        ICE_CO_YIELD();
    }
    if (mCommand == kCommandIn || mCommand == kCommandOut)
    {
        // Stops this very coroutine with its group: nothing of its frame is touched afterwards.
        startCommand(mCommand == kCommandIn ? &cHudStart::in : &cHudStart::out);
        ICE_CO_GUARD();
    }
    requestEnd();
    ICE_CO_FINISH();
}

bool cHudStart::in(IceContext& ctx, IceContext::Stack& st)
{
    return slide(ctx, st, false);
}

bool cHudStart::out(IceContext& ctx, IceContext::Stack& st)
{
    return slide(ctx, st, true);
}

bool cHudStart::slide(IceContext& ctx, IceContext::Stack& st, bool falling)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
        int32_t holdCommand = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The command that started this slide; the end status is held only while the owner keeps
    // writing it.
    lo->holdCommand = falling ? kCommandOut : kCommandIn;
    setY(falling ? kInPlaceY : kAboveY);
    mStatus = falling ? kStatusSlidingOut : kStatusSlidingIn;
    lo->elapsed = 0.0f;
    // elapsed is capped at kSlideFrames, so the last pass sets y to exactly 6 (in) or −199 (out);
    // a time step of 1 takes 40 passes.
    while (lo->elapsed < kSlideFrames)
    {
        lo->elapsed = std::min(lo->elapsed + getTimeStep(), kSlideFrames);
        {
            // Example at t = 0.5: in gives 192 + 186 × 0.5 × (−1.5) = 52.5; out gives 6 − 205 ×
            // 0.25 = −45.25.
            const float t = lo->elapsed / kSlideFrames;
            // In: eases out from above the screen to its place. Out: falls, accelerating.
            setY(falling ? kInPlaceY - kFallY * t * t : kAboveY + (kAboveY - kInPlaceY) * t * (t - 2.0f));
        }
        ICE_CO_YIELD();
    }
    mStatus = falling ? kStatusOut : kStatusInPlace;
    // Any change of command, even back to Wait, ends the hold; the next wait then serves the new
    // command.
    while (mCommand == lo->holdCommand)
    {
        ICE_CO_YIELD();
    }
    // Launched directly rather than through startCommand, so this slide is not killed first; it
    // finishes right after and the new wait takes over the command group.
    launchCoroutine(&cHudStart::wait, new IceCoArgs, kGroupAction);
    ICE_CO_FINISH();
}
