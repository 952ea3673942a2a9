/*
 * Runs the trial title. sceneMain ends the under scene, picks the title set by language, loads it
 * with the logo set, shows the title and the looping logo, plays the music and fades in through
 * the manager. After the fade it waits for any of kButtons and plays the decide cue and the logo's
 * "Ok". It waits for "Ok" to end plus kAfterOkFrames, fades out, asks for the wallpaper under
 * scene and pushes the save select. isAnyButtonPressed is static, and the thank-you board uses it
 * too.
 */
#include "game/scene/cSceneTrialTitle.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "game/event/cEventBase.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/sApplication.h"

#include <cstdio>
#include <string>
#include <vector>

cSceneTrialTitle::cSceneTrialTitle(cSceneManager* manager, IceWndView* view, cSceneParams* params,
                                   cScene* parent)
    : cScene(manager, view, parent), mParams(params)
{
    // The only coroutine, started at construction.
    launchCoroutine(&cSceneTrialTitle::sceneMain, new IceCoArgs, 0);
}

cScene* cSceneTrialTitle::make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    return new cSceneTrialTitle(manager, view, params, parent);
}

const char* cSceneTrialTitle::titleSetOf(int32_t language)
{
    // An index out of range falls back to Japanese: both -1 and kLanguageCount give
    // kTitleSetJapanese.
    if (language < 0 || language >= sApplication::kLanguageCount)
    {
        language = sApplication::kLanguageJapanese;
    }
    return language == sApplication::kLanguageJapanese ? kTitleSetJapanese : kTitleSetOther;
}

bool cSceneTrialTitle::isAnyButtonPressed()
{
    const sApplication* app = sApplication::instance();
    // With no application every button reads as not pressed, so a wait on this function does not
    // end.
    if (app == nullptr)
    {
        return false;
    }
    // The first pressed button in kButtons order ends the scan; one press of any of them is
    // enough.
    for (const int32_t button : kButtons)
    {
        if (app->isButtonPressed(button))
        {
            return true;
        }
    }
    return false;
}

bool cSceneTrialTitle::sceneMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        const char* titleSet = nullptr;
        IceObjSeq::IcePlayer::SPtr ok;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        sApplication* app = sApplication::instance();
        if (app != nullptr)
        {
            app->endUnderScene();
        }
        // With no application the title set is the Japanese one.
        lo->titleSet = titleSetOf(app != nullptr ? app->getLanguage() : sApplication::kLanguageJapanese);
    }
    ICE_CO_CALL(&cScene::loadOSBList, new IceCoArgsloadList(std::vector<std::string>{lo->titleSet, kLogoSet}));
    {
        IceObjSeq* title = createObjSeq(lo->titleSet);
        mTitle = title;
        title->setLayer(kTitleLayer);
        // A motion that cannot play is only reported, and the scene goes on with the logo.
        if (title->play(IceNameHash(kTitleMotion), IceObjSeq::defaultLabel(), 0.0f) == nullptr)
        {
            std::fprintf(stderr, "game: the trial title \"%s\" cannot be shown.\n", lo->titleSet);
        }
        IceObjSeq* logo = createObjSeq(kLogoSet);
        mLogo = logo;
        logo->setLayer(kLogoLayer);
        (void)logo->play(IceNameHash(kLogoLoop), IceObjSeq::defaultLabel(), 0.0f);
    }
    if (sApplication* app = sApplication::instance())
    {
        app->playBgm(kBgm);
    }
    ICE_CO_CALL(&cScene::managerFade, new IceCoArgsmanagerFade(kFadeFrames, false));
    // Input is read only from here: a press during the fade-in is not seen.
    while (!isAnyButtonPressed())
    {
        ICE_CO_YIELD();
    }
    (void)cEventBase::playSe(kSeDecide, kSeFlags);
    if (IceObjSeq* logo = mLogo.get())
    {
        // ok stays empty when the logo is gone or has no "Ok" motion.
        lo->ok = logo->play(IceNameHash(kLogoOk), IceObjSeq::defaultLabel(), 0.0f);
    }
    // A logo without "Ok" has nothing to wait for.
    while (lo->ok && !lo->ok->isEnded())
    {
        ICE_CO_YIELD();
    }
    lo->ok.reset();
    // Waits kAfterOkFrames (10) after "Ok" has ended.
    ICE_CO_CALL(&cScene::waitProc, new IceCoArgswaitProc(kAfterOkFrames));
    // The same fade as before, with the flag set to fade out.
    ICE_CO_CALL(&cScene::managerFade, new IceCoArgsmanagerFade(kFadeFrames, true));
    if (sApplication* app = sApplication::instance())
    {
        // The under screen switches to the wallpaper scene before the save select is pushed.
        app->changeUnderScene(kUnderSceneId);
    }
    if (cSceneManager* manager = getOwner())
    {
        (void)manager->push(kNextSceneId, nullptr, true, false);
    }
    ICE_CO_FINISH();
}
