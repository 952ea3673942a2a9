/*
 * Plays one of two shows of one actor, chosen by its mode. Mode 0 hands a five-step list to the
 * shared playSteps and a text plan to playText, which run side by side. Mode 1 runs EpilogueScr,
 * which drives the main picture and two extra layers in a fixed order and raises the status bits
 * itself.
 */
#include "game/event/cGmkDemo09.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IcePlayer.h"

// Any mode but 1 is kept as 0, so a value that reaches the constructor without passing create
// still plays mode 0.
cGmkDemo09::cGmkDemo09(uint8_t mode)
    : cGmkDemoPicture("cGmkDemo09", kPictureSet, kTextOffsetY, true), mMode(mode == kModeEpilogue ? mode : 0)
{
    parkOn("01_In");
    if (mMode == kModeEpilogue)
    {
        // Only the epilogue loads the two extra layers; both draw on the picture's layer.
        load(mPicture2, kPictureSet, kPictureLayer, kNoPictures);
        load(mPicture3, kPictureSet, kPictureLayer, kNoPictures);
    }
    launchHitProc();
}

cGmkDemo09::~cGmkDemo09()
{
    mPicture2.release();
    mPicture3.release();
}

cGmkDemo09* cGmkDemo09::create(uint8_t mode)
{
    if (mode != kModeRelease && mode != kModeEpilogue)
    {
        reportOutOfRange("cGmkDemo09", "mode", mode, "mode 0 is played");
        mode = kModeRelease;
    }
    return attachNew(new cGmkDemo09(mode));
}

bool cGmkDemo09::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (mMode == kModeEpilogue)
    {
        launchCoroutine(&cGmkDemo09::EpilogueScr, new IceCoArgs, kGroupAction);
    }
    else
    {
        // The step with request 0 follows Anime01's end at once, and its end raises kPicturesDone,
        // which is the text's start bit.
        std::vector<cStep> steps = {{kReqStart, "01_In", kInDone, false},
                                    {kReqSlide, "01_Slide", kSlideDone, false},
                                    {kReqAnime, "01_Anime01", kAnimeDone, false},
                                    {0, "01_Anime02", kPicturesDone, false},
                                    {kReqOut, "01_Out", kOutDone, false}};
        launchCoroutine(&cGmkDemoPicture::playSteps, new IceCoArgsplaySteps(std::move(steps)), kGroupAction);
        // kKeepOffset makes the text set off from kTextOffsetY, given at construction; kJump sends
        // it 200 px further up at its end.
        const cTextPlan text{kText, kPicturesDone, kKeepOffset, kTextEndY[getEnglish()], cTextEnd::kJump, kTextDone};
        launchCoroutine(&cGmkDemoPicture::playText, new IceCoArgsplayText(text), kGroupAction);
    }
    ICE_CO_FINISH();
}

bool cGmkDemo09::EpilogueScr(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgsplayStep> in;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Holds the main picture on its first frame until the start request arrives.
    ICE_CO_CALL(&cGmkDemoPicture::park, new IceCoArgswaitDemoFlags(kReqStart));
    (void)getPicture().play(IceNameHash("Bill_In"), false);
    (void)mPicture2.play(IceNameHash("Bill_Torhaven_In"), false);
    // Bill_In runs on: the step only waits for its end, and keeps the end time it read.
    lo->in = new IceCoArgsplayStep(&getPicture(), "Bill_In");
    ICE_CO_CALL(&cGmkDemoPicture::playStep, lo->in);
    (void)mPicture3.play(IceNameHash("Bill_Anime01"), false);
    // Bill_Anime01 on the third layer gets 120 frames before the second layer switches to its
    // stand motion.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kEpilogueAnimeWait));
    (void)mPicture2.play(IceNameHash("Bill_Torhaven_Stand"), false);
    // Example: if Bill_In's length read 90, this loop yields until the stand motion's play time
    // reaches 90.
    for (;;)
    {
        {
            // Measured against In's end time; a missing player has nothing to wait for.
            const IceObjSeq::IcePlayer* player = mPicture2.getPlayer();
            if (player == nullptr || player->getPlayTime() >= lo->in->endTime)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    // After 240 frames of standing and one more frame, both extra layers are hidden.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kEpilogueStandWait));
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(1.0f));
    mPicture2.setVisible(false);
    mPicture3.setVisible(false);
    ICE_CO_CALL(&cGmkDemoPicture::playStep, new IceCoArgsplayStep(&getPicture(), "Bill_Anime02"));
    raiseDemoFlags(kPicturesDone);
    // Each later status bit comes 120 frames after the one before, kTextDone included, though this
    // mode plays no text.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kEpilogueEndWait));
    raiseDemoFlags(kTextDone);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kEpilogueEndWait));
    // kOutDone is raised only after Bill_Out ends, and just before the actor hides itself.
    ICE_CO_CALL(&cGmkDemoPicture::playStep, new IceCoArgsplayStep(&getPicture(), "Bill_Out"));
    raiseDemoFlags(kOutDone);
    setVisible(false);
    ICE_CO_FINISH();
}
