/*
 * Runs the logo scene as one coroutine started by the constructor. sceneMain loads the language's
 * logo set and runs dispMorvLogo. It then polls once a frame until the common resources are either
 * loaded, which pushes the next scene, or failed, which shows an error box and quits. dispMorvLogo
 * plays the In motion, fades in and waits for the sequence. It holds until the timer runs out or a
 * skip button is pressed, then plays Out and fades out. The logo object is held through a weak
 * link, so each step re-reads it and carries on if it is gone. A static query hook can stand in
 * for the application's resource state.
 */
#include "game/scene/cSceneLogo.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/platform/host/IceHostMessageBox.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/sApplication.h"

#include <cstdio>
#include <iterator>

namespace
{
/// Hashed once for the run.
struct cLogoMotions
{
    uint32_t in = IceNameHash(cSceneLogo::kMotionIn);
    uint32_t out = IceNameHash(cSceneLogo::kMotionOut);
};
const cLogoMotions& motions()
{
    // A function-local static, so it is built on the first call and every later logo scene reuses
    // the same two hashes.
    static const cLogoMotions hashes;
    return hashes;
}

int32_t currentLanguage()
{
    const sApplication* app = sApplication::instance();
    // Without an application the Japanese set is used, which is the same fallback logoSetOf takes
    // for an out-of-range index.
    return app != nullptr ? app->getLanguage() : sApplication::kLanguageJapanese;
}

// Set through setCommonResourceQuery. When it is non-null, commonResources asks it and never
// consults the application.
cSceneLogo::cCommonResourceQuery sResourceQuery = nullptr;

cSceneLogo::cCommonResources commonResources()
{
    if (sResourceQuery != nullptr)
    {
        return sResourceQuery();
    }
    const sApplication* app = sApplication::instance();
    // A missing application counts as failed, so the scene does not poll for ever with nothing to
    // ask. Failure is tested before loaded, so a failed resource ends the program even if the
    // loaded flag is also set.
    if (app == nullptr || app->hasCommonResourceFailed())
    {
        return cSceneLogo::cCommonResources::kFailed;
    }
    return app->isCommonResourceLoaded() ? cSceneLogo::cCommonResources::kLoaded
                                         : cSceneLogo::cCommonResources::kLoading;
}

bool skipPressed()
{
    const sApplication* app = sApplication::instance();
    if (app == nullptr)
    {
        return false;
    }
    // Any one of the listed buttons pressed this frame is enough. Without an application nothing
    // counts as pressed.
    for (const int32_t button : cSceneLogo::kSkipButtons)
    {
        if (app->isButtonPressed(button))
        {
            return true;
        }
    }
    return false;
}
} // namespace

// There is one logo set per language index, so adding a language without adding a set entry stops
// the build here.
static_assert(std::size(cSceneLogo::kLogoSets) == sApplication::kLanguageCount);

cSceneLogo::cSceneLogo(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
    : cScene(manager, view, parent), mParams(params)
{
    // Everything the scene does runs in the sceneMain coroutine launched here.
    launchCoroutine(&cSceneLogo::sceneMain, new IceCoArgs, 0);
}

cScene* cSceneLogo::make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    return new cSceneLogo(manager, view, params, parent);
}

void cSceneLogo::setCommonResourceQuery(cCommonResourceQuery query)
{
    sResourceQuery = query;
}

const char* cSceneLogo::logoSetOf(int32_t language)
{
    // Example: language 12 or -1 falls back to index kLanguageJapanese, while 0 to 11 index
    // kLogoSets directly.
    if (language < 0 || language >= static_cast<int32_t>(std::size(kLogoSets)))
    {
        language = sApplication::kLanguageJapanese;
    }
    return kLogoSets[language];
}

bool cSceneLogo::sceneMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The set must be loaded before dispMorvLogo builds its object sequence from it.
    ICE_CO_CALL(&cScene::loadOSBTable, new IceCoArgsloadList({logoSetOf(currentLanguage())}));
    ICE_CO_CALL(&cSceneLogo::dispMorvLogo, new IceCoArgs);
    // The logo has already faded out by now. From here the scene only waits for the common
    // resources, checking once a frame.
    for (;;)
    {
        {
            const cCommonResources state = commonResources();
            if (state == cCommonResources::kLoaded)
            {
                // A null owner skips the push, but ICE_CO_END still ends the coroutine.
                if (cSceneManager* manager = getOwner())
                {
                    (void)manager->push(kNextSceneId, nullptr, true, false);
                }
                ICE_CO_END();
            }
            if (state == cCommonResources::kFailed)
            {
                // Nothing the game could show would ever come: the player is told, and the program ends.
                IceHostShowErrorBox(kDataMissingTitle, kDataMissingMessage);
                postQuitMessage(0);
                ICE_CO_END();
            }
        }
        // Still loading, so the check runs again next frame.
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cSceneLogo::dispMorvLogo(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        const char* set = logoSetOf(currentLanguage());
        IceObjSeq* logo = createObjSeq(set);
        mLogo = logo;
        // A null result means the In motion did not start. The scene keeps its timing anyway and
        // only logs the set's name.
        if (logo->play(motions().in, IceObjSeq::defaultLabel(), 0.0f) == nullptr)
        {
            std::fprintf(stderr, "game: the logo \"%s\" cannot be shown; the screen stays black for it.\n",
                         set);
        }
    }
    // Set before the fade so getHoldTimer already reads the full hold while the logo is coming in.
    mHoldTimer = kHoldFrames;
    if (sApplication* app = sApplication::instance())
    {
        // The under screen switches to the logo's under scene for the hold and is ended again once
        // the hold is over.
        app->changeUnderScene(kUnderSceneId);
    }
    if (cSceneManager* manager = getOwner())
    {
        manager->startFadeIn(kFadeFrames);
    }
    // Waits for the manager's fade-in. Losing the owner ends the wait instead of blocking.
    while (getOwner() != nullptr && getOwner()->isFading())
    {
        ICE_CO_YIELD();
    }
    // Waits out whatever remains of the In motion, then the fixed pause, before the hold countdown
    // starts.
    ICE_CO_CALL(&cSceneLogo::waitSequenceEnd, new IceCoArgs);
    ICE_CO_CALL(&cScene::waitProc, new IceCoArgswaitProc(kPauseFrames));
    for (;;)
    {
        // Counts down by the scene's time step. With a step of 1 per frame, the 60-frame hold
        // lasts 60 frames. A skip press zeroes it at once.
        mHoldTimer -= timeStep();
        if (skipPressed())
        {
            mHoldTimer = 0.0f;
        }
        if (mHoldTimer <= 0.0f)
        {
            break;
        }
        ICE_CO_YIELD();
    }
    // The countdown can overshoot below zero, so this clamps it to 0 for getHoldTimer.
    mHoldTimer = 0.0f;
    if (sApplication* app = sApplication::instance())
    {
        app->endUnderScene();
    }
    // Out is played only if the sequence still exists. Its result is not checked, because
    // waitSequenceEnd measures whatever the player holds.
    if (IceObjSeq* logo = mLogo.get())
    {
        (void)logo->play(motions().out, IceObjSeq::defaultLabel(), 0.0f);
    }
    ICE_CO_CALL(&cSceneLogo::waitSequenceEnd, new IceCoArgs);
    if (cSceneManager* manager = getOwner())
    {
        manager->startFadeOut(kFadeFrames);
    }
    // Waits for the manager's fade-out, stopping early if the owner is gone.
    while (getOwner() != nullptr && getOwner()->isFading())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cSceneLogo::waitSequenceEnd(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        // Kept in the coroutine's locals so the value survives the suspension around the waitProc
        // call.
        float rest = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        const IceObjSeq* logo = mLogo.get();
        const IceObjSeq::IcePlayer* player = logo != nullptr ? logo->getPlayer() : nullptr;
        // The remaining time is the length minus the play time. Example: length 90 and play time
        // 30 waits 60. With no logo or no player it is 0, and the wait is skipped.
        lo->rest = player != nullptr ? player->getLength() - player->getPlayTime() : 0.0f;
    }
    if (lo->rest > 0.0f)
    {
        ICE_CO_CALL(&cScene::waitProc, new IceCoArgswaitProc(lo->rest));
    }
    ICE_CO_FINISH();
}
