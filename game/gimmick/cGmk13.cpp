/*
 * Runs a tutorial post as a chain of coroutine actions. main checks the tutorial number and, for
 * the member tutorial, claims the once-per-play-through flag, then hands over to chkPlRange.
 * chkPlRange shows a button prompt while the player stands in range; on up it switches to window.
 * window locks input, opens a demo window on the tutorial's page range and, once that is done,
 * unlocks input and returns to chkPlRange. closePrompt and closeWindow clear the weak links
 * mPrompt and mWindow, and both onEnd and the destructor call them, so both HUD parts are asked to
 * close when the post goes.
 */
#include "game/gimmick/cGmk13.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "game/framework/cGameData.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/cMissingData.h"
#include "game/hud/cHudButton.h"
#include "game/hud/cHudDemoWindowCtrl.h"
#include "game/player/cPlWork.h"

#include <cstdio>

namespace
{
// Indexed by p1; the constructor falls back to entry 0 for a p1 of 7 or more.
constexpr std::array<const char*, cGmk13::kLookCount> kGmk13Looks = {
    "Set13_01", "Set13_02", "Set13_03", "Set13_04", "Set13_05", "Set13_06", "Set13_07"};

int32_t currentLanguage()
{
    const sApplication* app = sApplication::instance();
    // Without an application instance the language is 0, which selects the first text set.
    return app != nullptr ? app->getLanguage() : 0;
}
} // namespace

const std::array<cGmk13::cPages, cGmk13::kTutorialCount>& cGmk13::pageRanges()
{
    // Inclusive page ranges by tutorial number: tutorial 1 shows pages 3 to 7, tutorial 3 only
    // page 12.
    static const std::array<cPages, kTutorialCount> ranges = {
        {{0, 2}, {3, 7}, {8, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15}, {16, 18}, {19, 20}, {21, 25}}};
    return ranges;
}

const char* cGmk13::textSetFor(int32_t language)
{
    return language == 0 ? "TutorialText00.osb" : "TutorialText00_en.osb";
}

cGmk13::cGmk13(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cGmkWork(flags, p1, p2, p3, layerData), mLabel("main")
{
    loadParams(kIndex, static_cast<int32_t>(kKindGimmick));
    if (!isResourceLoaded(kSpriteSet))
    {
        cMissingData::report("cGmk13", "sprite set", kSpriteSet);
    }
    IceObjSeq* seq = createObjSeq(kSpriteSet);
    mSeq = seq;
    // The bad look is only reported; entry 0 still plays below.
    if (p1 >= static_cast<uint32_t>(kLookCount))
    {
        std::fprintf(stderr, "game: cGmk13: marker look %u does not exist; look 0 is shown.\n", p1);
    }
    if (seq != nullptr)
    {
        bindObjSeqHits(*seq);
        seq->setLayer(kDrawLayer);
        const char* look = kGmk13Looks[p1 < static_cast<uint32_t>(kLookCount) ? p1 : 0];
        if (seq->play(IceNameHash(look), mLabel) == nullptr && isResourceLoaded(kSpriteSet))
        {
            cMissingData::report("cGmk13", "motion", look);
        }
    }
    setPos(pos);
}

cGmk13::~cGmk13()
{
    // The prompt lives in the HUD layer but takes its place from this post: once the post is gone it must
    // not look for it there, whatever becomes of the prompt's own end.
    if (cHudButton* prompt = mPrompt.get())
    {
        prompt->setTransformParent(nullptr);
    }
    // closeWindow also gives the player input back if a window was still open.
    closePrompt();
    closeWindow();
}

IceWorkBase* cGmk13::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    return new cGmk13(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk13::typeRow()
{
    // The row names every set the post uses, joined by slashes: its sprites, the window, both text
    // sets and the prompt, not just the post's own sprite set.
    return {kType, kLayer, "Set13.osb/Window00.osb/TutorialText00.osb/TutorialText00_en.osb/Button_00.osb",
            &cGmk13::create, kSpawnMargin};
}

bool cGmk13::isPlayerInRange() const
{
    const cPlWork::Link player = cPlWork::getPlayerLink();
    // A player in the air is out of range wherever it stands.
    if (!cPlWork::isOnGround(player))
    {
        return false;
    }
    const IceVector3 p = cPlWork::getPositionAt(player, 0.0f);
    const IceVector3 at = getLocalMatrix().getTranslation();
    // For a post at (100, 200), a player at (150, 250) is in range, while one at (170, 250) or
    // (150, 310) is not; all four bounds are inclusive.
    return at.x - kRangeX <= p.x && p.x <= at.x + kRangeX && at.y <= p.y && p.y <= at.y + kRangeY;
}

bool cGmk13::claimMemberTutorial()
{
    const sDataManager* manager = sDataManager::instance();
    cGameData* data = manager != nullptr ? manager->getGameData(-1) : nullptr;
    const uint32_t member = getP1();
    // Refused when there is no game data, the tutorial was already shown, p1 is not a member 1-3,
    // or that member's flag is already set; member 2 reads flag 5 + 2 = 7.
    if (data == nullptr || data->isFlag(kShownFlag) || member < 1 || member > 3 ||
        data->isFlag(kFirstMemberFlag + static_cast<int32_t>(member)))
    {
        return false;
    }
    // Set at once, so such a post shows in one play-through at most once, read or not.
    data->setFlag(kShownFlag);
    return true;
}

void cGmk13::closePrompt()
{
    // A prompt that is already ending is not closed a second time; the link is cleared either way.
    if (cHudButton* prompt = mPrompt.get(); prompt != nullptr && !prompt->isEndRequested())
    {
        prompt->close();
    }
    mPrompt = nullptr;
}

void cGmk13::closeWindow()
{
    cHudDemoWindowCtrl* window = mWindow.get();
    // The link is cleared before closing, so a second call, as from the destructor after onEnd,
    // finds nothing and does not unlock input again.
    mWindow = nullptr;
    if (window == nullptr)
    {
        return;
    }
    if (!window->isEndRequested())
    {
        window->close();
    }
    // Input is unlocked only when a window was still linked.
    cPlWork::unlockInput(cPlWork::getPlayerLink());
}

void cGmk13::onEnd()
{
    closePrompt();
    closeWindow();
    cGmkWork::onEnd();
}

bool cGmk13::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The tutorial number indexes pageRanges in window, so any number from 10 up ends the post
    // here instead.
    if (getFlags() >= static_cast<uint32_t>(kTutorialCount))
    {
        std::fprintf(stderr, "game: cGmk13: tutorial %u does not exist; the post is left out.\n", getFlags());
        setVisible(false);
        requestEnd();
        ICE_CO_END();
    }
    // Only the member tutorial is gated; a refused claim ends the post hidden.
    if (getFlags() == kMemberTutorial && !claimMemberTutorial())
    {
        setVisible(false);
        requestEnd();
        ICE_CO_END();
    }
    // main stops here; from now on the post runs in chkPlRange.
    startAction(toBody(&cGmk13::chkPlRange));
    ICE_CO_FINISH();
}

bool cGmk13::chkPlRange(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (!isPlayerInRange())
        {
            // Leaving the zone closes the prompt; a new one is made on the next visit.
            closePrompt();
            ICE_CO_YIELD();
            continue;
        }
        // A prompt that was closed or is ending is replaced with a new one.
        if (mPrompt.get() == nullptr || mPrompt.get()->isEndRequested())
        {
            auto* prompt = new cHudButton(cHudButton::kPictureUp, IceVector3(0.0f, kPromptHeight, 0.0f),
                                          kPromptDrawLayer);
            // The prompt's offset is relative to this post, which is why the destructor detaches
            // it.
            prompt->attachToLayer(kHudLayer, this, true);
            mPrompt = prompt;
        }
        if (isButtonPressed(kUpButton))
        {
            // The prompt is closed before the window opens.
            closePrompt();
            startAction(toBody(&cGmk13::window));
            ICE_CO_GUARD();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmk13::window(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Input is locked and the window made one frame after the switch from chkPlRange.
    ICE_CO_YIELD();
    cPlWork::lockInput(cPlWork::getPlayerLink());
    {
        const cPages& pages = pageRanges()[getFlags()];
        const sApplication* app = sApplication::instance();
        // Without an application the window is placed relative to the origin.
        const IceVector3 camera = app != nullptr ? app->getCameraPos() : IceVector3();
        auto* window = new cHudDemoWindowCtrl(textSetFor(currentLanguage()),
                                              camera + IceVector3(0.0f, kWindowHeight, 0.0f), {}, {},
                                              pages.first, pages.last, 0);
        // The window has no parent, so unlike the prompt it does not follow the post.
        window->attachToLayer(kHudLayer, nullptr, true);
        mWindow = window;
    }
    // Waits until the window reports it is done or its link is gone.
    while (mWindow.get() != nullptr && !mWindow.get()->isDone())
    {
        ICE_CO_YIELD();
    }
    closeWindow();
    // A window that went by other means leaves the player locked all the same.
    cPlWork::unlockInput(cPlWork::getPlayerLink());
    // Goes back to watching the zone, so the post can be read again.
    startAction(toBody(&cGmk13::chkPlRange));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kGmk13Types[] = {cGmk13::kType};
} // namespace

const cUnitSheet cUnitSheets::kGmk13 = {"gimmick 13, the tutorial post", kGmk13Types, {}, {}, {}};
