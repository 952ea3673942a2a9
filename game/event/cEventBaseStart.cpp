// The stage's start: the music, the wipe in, the stage banner on a first entry and the player's entry.

#include "game/event/cEventBase.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/hud/cHudStart.h"
#include "game/player/cPlBase.h"

namespace
{
/// Wipes of the start: the boss rush's and the story stages'.
constexpr int32_t kBossRushWipe = 2;
// Both values go to seqFade as its wipe: the boss rush uses kBossRushWipe, and every other start
// uses kStageWipe.
constexpr int32_t kStageWipe = 5;
/// Frames the banner stays after the player's entry has begun.
constexpr float kBannerHoldFrames = 70.0f;

/// From now on an area change clears the enemies of the area left.
void armAreaChange()
{
    // Every link in the chain may be missing (application, scene, camera). Any null leaves the
    // flag as it was, so a call outside a running scene does nothing.
    const sApplication* app = sApplication::instance();
    const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    if (cTaskCamera* camera = scene != nullptr ? scene->getCamera() : nullptr)
    {
        camera->clearOnAreaChange = true;
    }
}

// Builds the banner from the current save slot and falls back field by field when data is missing:
// character 0, the given stageNo, language 0 and game type 0. The banner is made with new and is
// not attached here; stageStart attaches it.
cHudStart* makeBanner(int32_t stageNo)
{
    const sDataManager* data = sDataManager::instance();
    const cGameData* record = data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
    const cSystemData* system = data != nullptr ? data->getSystemData() : nullptr;
    const int32_t member = record != nullptr ? record->getCurrentMember() : 0;
    cHudStart::cParams params{};
    // A member outside 0..kMemberCount-1 is shown as character 0, so both -1 and kMemberCount give
    // 0.
    params[cHudStart::kParamCharacter] =
        static_cast<uint32_t>(member >= 0 && member < cGameData::kMemberCount ? member : 0);
    params[cHudStart::kParamStageNo] =
        static_cast<uint32_t>(record != nullptr ? record->getCurrentStage() : stageNo);
    params[cHudStart::kParamLanguage] = static_cast<uint32_t>(system != nullptr ? system->getLanguage() : 0);
    // Any nonzero game type becomes 1, so the banner only tells two kinds apart.
    params[cHudStart::kParamGameType] = record != nullptr && record->getGameType() != 0 ? 1u : 0u;
    return new cHudStart(params);
}
} // namespace

// Sets the entry-replay bit on a player of type cPlBase and leaves any other player alone. Because
// the bit is OR-ed in, calling this twice leaves the same bits as calling it once.
void cEventBase::requestPlayerEntry() const
{
    if (auto* player = dynamic_cast<cPlBase*>(getPlayer()))
    {
        player->controlFlags |= cPlBase::kControlEntryReplay;
    }
}

// Moves mStageState from kStageStarting to kStagePlay in one of three ways. The boss rush skips
// the music and banner, fades and starts the entry at once. A start without a banner, or one that
// is not fresh, fades, starts the entry and arms the area change. Otherwise the banner comes in,
// the entry starts once the banner is in place, and kBannerHoldFrames later the banner goes out
// and is removed before play.
bool cEventBase::stageStart(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        // A weak link, so a banner destroyed elsewhere reads as null and the waits below stop
        // instead of touching it.
        IceWeakLink<cHudStart> banner;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsstageStart);
    if (!isBossRushRun())
    {
        playBgm(args->bgm);
    }
    // cEventMapTaskBoss::gate waits for this value and then for kStagePlay.
    mStageState = kStageStarting;
    if (isBossRushRun())
    {
        ICE_CO_CALL(&cEventBase::seqFade, new IceCoArgsseqFade(kBossRushWipe));
        requestPlayerEntry();
        mStageState = kStagePlay;
        // The boss rush never arms the area-change clearing.
        ICE_CO_END();
    }
    ICE_CO_CALL(&cEventBase::seqFade, new IceCoArgsseqFade(kStageWipe));
    if (!args->showBanner || !isFreshStart())
    {
        requestPlayerEntry();
        armAreaChange();
        mStageState = kStagePlay;
        ICE_CO_END();
    }
    {
        cScene* scene = sceneFor("stageStart");
        cHudStart* banner = makeBanner(getStageNo());
        banner->attachToLayer(cHudStart::kSceneLayer, scene, true);
        banner->setCommand(cHudStart::kCommandIn);
        // From here on the banner is reached only through the weak link.
        lo->banner = banner;
    }
    // A vanished banner counts as arrived, so the entry still starts.
    while (lo->banner.get() != nullptr && lo->banner->getStatus() != cHudStart::kStatusInPlace)
    {
        ICE_CO_YIELD();
    }
    requestPlayerEntry();
    ICE_CO_CALL(&cEventBase::waitProc, new IceCoArgsframes(kBannerHoldFrames));
    if (lo->banner.get() != nullptr)
    {
        lo->banner->setCommand(cHudStart::kCommandOut);
    }
    while (lo->banner.get() != nullptr && lo->banner->getStatus() != cHudStart::kStatusOut)
    {
        ICE_CO_YIELD();
    }
    if (lo->banner.get() != nullptr)
    {
        lo->banner->setCommand(cHudStart::kCommandRemove);
        // Dropping the link after the remove command keeps the checks above from reaching the
        // banner again.
        lo->banner = nullptr;
    }
    // Armed only after the banner is gone, just before play begins.
    armAreaChange();
    mStageState = kStagePlay;
    ICE_CO_FINISH();
}
