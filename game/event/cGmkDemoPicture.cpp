/*
 * Holds the machinery the ending actors share. cGmkDemoBase keeps the request and status word, the
 * language and the camera snap. cGmkDemoPicture adds a picture holder, a text holder and the
 * coroutines that derived actors launch. playSteps walks a step list, parking on the first step
 * and running playStep or playAnime for each; playText waits for its start bit, drives scrollText
 * and reports its bit. The coroutines only wait on bits or raise them.
 */
#include "game/event/cGmkDemoPicture.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IcePlayer.h"
#include "game/framework/cMissingData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"

#include <string>

cGmkDemoBase::cGmkDemoBase(uint32_t caption)
    : cGmkWork(caption, 0, 0, 0, kOwnLayerData), mEnglish(sDataManager::isLanguageOther() ? 1 : 0)
{
}

void cGmkDemoBase::snapToCamera()
{
    const sApplication* app = sApplication::instance();
    // Without an application the actor goes to the origin.
    setPos(app != nullptr ? app->getCameraPos() : IceVector3{});
}

void cGmkDemoBase::reportOutOfRange(const char* owner, const char* what, int32_t value, const char* instead)
{
    // The value is turned into text for the shared missing-data report.
    cMissingData::report(owner, what, std::to_string(value).c_str(), instead);
}

bool cGmkDemoBase::waitDemoFlags(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgswaitDemoFlags);
    // Every bit must be set; a wait on 0 ends at once, since any flags and 0 give 0.
    while (!hasDemoFlags(args->bits))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

cGmkDemoPicture::cGmkDemoPicture(const char* owner, const char* pictureSet, float textOffsetY, bool applyOffset)
    : cGmkDemoBase(0), mOwner(owner)
{
    snapToCamera();
    load(mPicture, pictureSet, kPictureLayer, kNoPictures);
    load(mText, textSet(), kTextLayer, "its text scrolls unseen");
    mTextOffset = {0.0f, textOffsetY, 0.0f};
    // Without applyOffset the text is first placed when its scroll starts moving it.
    if (applyOffset)
    {
        placeText();
    }
}

cGmkDemoPicture::~cGmkDemoPicture()
{
    mPicture.release();
    mText.release();
}

void cGmkDemoPicture::load(TitleUtil::cObjSeq& holder, const char* set, int32_t layer, const char* without)
{
    TitleUtil::cObjSeq::cSetArgs args;
    args.osbName = set;
    args.owner = this;
    args.layer = layer;
    args.bindHits = false;
    if (!holder.setWithHit(args))
    {
        cMissingData::report(mOwner, "sprite set", set, without);
    }
}

void cGmkDemoPicture::parkOn(const char* firstMotion)
{
    if (IceObjSeq::IcePlayer* player = mPicture.play(IceNameHash(firstMotion), false))
    {
        player->setTime(0.0f);
    }
}

void cGmkDemoPicture::launchHitProc()
{
    // hitProc runs in the post-process group and ends on its first run.
    launchCoroutine(&cGmkDemoPicture::hitProc, new IceCoArgs, kGroupPostProc);
}

void cGmkDemoPicture::placeText()
{
    mText.setPos(mTextOffset);
}

bool cGmkDemoPicture::hitProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_FINISH();
}

bool cGmkDemoPicture::park(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgswaitDemoFlags);
    while (!hasDemoFlags(args->bits))
    {
        // Rewinding every frame keeps the picture on frame 0 while the director waits; the snap
        // afterwards follows the camera wherever it has moved.
        if (IceObjSeq::IcePlayer* player = mPicture.getPlayer())
        {
            player->setTime(0.0f);
        }
        ICE_CO_YIELD();
    }
    snapToCamera();
    ICE_CO_FINISH();
}

bool cGmkDemoPicture::playStep(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsplayStep);
    (void)args->holder->play(IceNameHash(args->motion), false);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(1.0f));
    {
        const IceObjSeq::IcePlayer* player = args->holder->getPlayer();
        // endTime is written into the caller's args, so a caller that keeps them, as EpilogueScr
        // does, can read it afterwards.
        args->endTime = player != nullptr ? player->getLength() : 0.0f;
    }
    for (;;)
    {
        {
            const IceObjSeq::IcePlayer* player = args->holder->getPlayer();
            // A missing player reads 0 against an endTime of 0, so the loop ends on its first
            // check.
            if ((player != nullptr ? player->getPlayTime() : 0.0f) >= args->endTime)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmkDemoPicture::playAnime(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float countdown = 0.0f;
        float soundTimer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsplayStep);
    (void)args->holder->play(IceNameHash(args->motion), false);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(1.0f));
    {
        const IceObjSeq::IcePlayer* player = args->holder->getPlayer();
        lo->countdown = player != nullptr ? player->getLength() : 0.0f;
    }
    lo->soundTimer = kAnimeSoundFrames;
    while (lo->countdown > 0.0f)
    {
        {
            const float step = getTimeStep();
            lo->countdown -= step;
            lo->soundTimer -= step;
        }
        // Example: with a time step of 1 and a length of 60, the sound plays at frames 28 and 56,
        // and the loop ends at 60.
        if (lo->soundTimer <= 0.0f)
        {
            IceSSoundEng::IcePlayer::SPtr dropped;
            playSound(dropped, kAnimeSound, kAnimeSoundFlags, 0.0f, static_cast<int32_t>(kGroupAction));
            lo->soundTimer = kAnimeSoundFrames;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmkDemoPicture::playSteps(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        size_t i = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsplaySteps);
    // The index lives in the coroutine locals so that it survives each suspending call.
    for (lo->i = 0; lo->i < args->steps.size(); ++lo->i)
    {
        if (lo->i == 0)
        {
            ICE_CO_CALL(&cGmkDemoPicture::park, new IceCoArgswaitDemoFlags(args->steps[0].request));
        }
        else if (args->steps[lo->i].request != 0)
        {
            ICE_CO_CALL(&cGmkDemoBase::waitDemoFlags, new IceCoArgswaitDemoFlags(args->steps[lo->i].request));
        }
        if (args->steps[lo->i].sounds)
        {
            ICE_CO_CALL(&cGmkDemoPicture::playAnime, new IceCoArgsplayStep(&mPicture, args->steps[lo->i].motion));
        }
        else
        {
            ICE_CO_CALL(&cGmkDemoPicture::playStep, new IceCoArgsplayStep(&mPicture, args->steps[lo->i].motion));
        }
        // done is raised only after the motion has ended; a done of 0 raises nothing.
        raiseDemoFlags(args->steps[lo->i].done);
    }
    ICE_CO_FINISH();
}

bool cGmkDemoPicture::scrollText(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsscrollText);
    for (;;)
    {
        {
            // Decide is read whatever the scene's input lock: the ending plays while play is locked.
            const sApplication* app = sApplication::instance();
            const bool fast = app != nullptr && app->isButtonHeld(kButtonDecide);
            mTextOffset.y += fast ? kFastScrollStep : kScrollStep;
            placeText();
        }
        // The move comes first, so the offset can stop up to one step past endY: with the 2.0 step
        // from 209.5 it stops at 211.5 against 210.
        if (mTextOffset.y >= args->endY)
        {
            break;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmkDemoPicture::playText(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsplayText);
    (void)mText.play(IceNameHash(args->plan.motion), false);
    ICE_CO_CALL(&cGmkDemoBase::waitDemoFlags, new IceCoArgswaitDemoFlags(args->plan.start));
    // Any startY other than kKeepOffset replaces the offset once the start bit arrives.
    if (args->plan.startY != kKeepOffset)
    {
        mTextOffset.y = args->plan.startY;
    }
    ICE_CO_CALL(&cGmkDemoPicture::scrollText, new IceCoArgsscrollText(args->plan.endY));
    // kOvershoot changes nothing here, so the last scroll step's overshoot stays.
    if (args->plan.end == cTextEnd::kSnap)
    {
        mTextOffset.y = args->plan.endY;
    }
    else if (args->plan.end == cTextEnd::kJump)
    {
        mTextOffset.y += kJumpY;
    }
    placeText();
    // The done bit is raised only after the final position has been placed.
    raiseDemoFlags(args->plan.done);
    if (args->plan.end == cTextEnd::kJump)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
