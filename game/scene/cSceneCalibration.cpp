/*
 * Captures a pad layout one step at a time. buildObjects seeds each step's capture from the
 * settings record and builds the pieces. move launches postProc to keep the keyboard bits current,
 * then loops once a frame over pad presses and the Return, Backspace and Escape keys. A captured
 * code is stored for the current step, and a short wait follows so that a button still held is not
 * taken for the next step. When the loop ends, the captures go into the push record if there is
 * one; otherwise they go into the settings record, followed by an automatic save.
 */
#include "game/scene/cSceneCalibration.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/scene/cSceneParams.h"
#include "game/sub/cSubBaseSeq.h"
#include "game/sub/cSubCalibration.h"
#include "game/sub/cSubGuide.h"
#include "game/sub/cSubTitleBar.h"

#include <string>

cSceneCalibration::cSceneCalibration(cSceneManager* manager, IceWndView* view, cSceneParams* params,
                                     cScene* parent)
    : cSceneScreenBase(manager, view, params, parent), mParams(dynamic_cast<cSceneCalibrationParams*>(params))
{
}

cSceneCalibration::~cSceneCalibration()
{
    // Each piece is detached from this scene's transform before it is asked to end.
    for (const IceTSharedPointer<cSubBase>& piece : mSubScreens)
    {
        piece->setTransformParent(nullptr);
        piece->requestEnd();
    }
}

cScene* cSceneCalibration::make(cSceneManager* manager, IceWndView* view, cSceneParams* params,
                                cScene* parent)
{
    return new cSceneCalibration(manager, view, params, parent);
}

bool cSceneCalibration::load(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cScene::loadOSBTable,
                new IceCoArgsloadList(kSpriteSets.data(), static_cast<int32_t>(kSpriteSets.size())));
    ICE_CO_CALL(&cSceneScreenBase::loadSideBgData, new IceCoArgs);
    ICE_CO_CALL(&cScene::loadTTBTable, new IceCoArgsloadList({kTextTable}));
    ICE_CO_FINISH();
}

void cSceneCalibration::buildObjects()
{
    mStep = 0;
    const sDataManager* data = sDataManager::instance();
    const cSystemData* system = data != nullptr ? data->getSystemData() : nullptr;
    for (int32_t s = 0; s < kStepCount; ++s)
    {
        // Step s reads slot kStepSlots[s], so step 4 starts from slot 5's stored button; without a
        // settings record, every capture starts at 0.
        mCaptured[static_cast<size_t>(s)] =
            system != nullptr ? system->getPadCalibration(kStepSlots[static_cast<size_t>(s)]) : 0;
    }

    const auto place = [this](cSubBase* piece)
    {
        piece->attachToLayer(kLayer, this, true);
        mSubScreens.emplace_back(piece);
    };
    const auto makeSeq = [](const char* set, const char* motion, float x, float y, int32_t priority)
    {
        cSubBaseSeq* piece = new cSubBaseSeq;
        cSubBaseSeq::SetupRecord record;
        record.spriteFile = set;
        record.stayMotion = motion;
        record.x = x;
        record.y = y;
        record.layer = priority;
        record.hasInOut = true;
        // in and out live only until the lambda returns, and setupSeq is called while the record's
        // pointers into them are still valid.
        const std::string in = std::string(motion) + "_In";
        const std::string out = std::string(motion) + "_Out";
        record.inMotion = in.c_str();
        record.outMotion = out.c_str();
        piece->setupSeq(record);
        return piece;
    };
    place(makeSeq("WallPaper00.osb", "WallPaper00", 0.0f, 0.0f, kWallpaperPriority));
    place(makeSeq("Window00.osb", "Window_Calibration", 104.0f, 8.0f, kWindowPriority));
    mTitleBar = new cSubTitleBar(kTitleCaption, kTitleBarPriority);
    place(mTitleBar.get());
    mGuide = new cSubGuide(cSubCalibration::kTextTable, kGuidePriority, true);
    place(mGuide.get());
    mController = new cSubCalibration(0);
    place(mController.get());
    createGameBgNX();
}

void cSceneCalibration::fadePieces(bool in)
{
    for (const IceTSharedPointer<cSubBase>& piece : mSubScreens)
    {
        in ? piece->startFadeIn() : piece->startFadeOut();
    }
}

bool cSceneCalibration::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getOwner()->startFadeIn(kFadeFrames);
    fadePieces(true);
    // The manager fade is started but not waited for; only the controller's busy flag holds the
    // coroutine.
    while (mController->busy)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cSceneCalibration::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Pieces fade out before the manager fade starts, and the coroutine returns only once the
    // controller is idle and the manager has stopped fading.
    fadePieces(false);
    while (mController->busy)
    {
        ICE_CO_YIELD();
    }
    getOwner()->startFadeOut(kFadeFrames);
    while (getOwner()->isFading())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cSceneCalibration::onExit()
{
    getOwner()->pop(1);
}

bool cSceneCalibration::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Copying before reading makes keyPressed an edge test: a key such as Return held for two
        // frames counts as pressed only on the first.
        mPreviousKeys = mKeys;
        // The keyboard's frame state, never the host's own: it holds only this window's keys and reads all
        // up while the window is inactive.
        if (const IceSInputEng* input = IceSInputEng::instance())
        {
            const IceSInputEng::IceDevice& keyboard = input->device(IceSInputEng::kKeyboardId);
            for (int32_t key = 0; key < IceSInputEng::kPolledKeyCount; ++key)
            {
                mKeys[static_cast<size_t>(key)] = keyboard.isHeld(key);
            }
        }
        else
        {
            mKeys.reset();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

int32_t cSceneCalibration::pressedPadCode()
{
    const IceSInputEng* input = IceSInputEng::instance();
    if (input == nullptr)
    {
        return -1;
    }
    const IceSInputEng::IceDevice& pad = input->device(IceSInputEng::kFirstPadId);
    // Only codes a settings record can hold are taken.
    for (int32_t code = 0; code <= kLastPadCode; ++code)
    {
        if (pad.isPressed(code))
        {
            return code;
        }
    }
    return -1;
}

void cSceneCalibration::showStep(int32_t step)
{
    mController->showButton(kStepSlots[static_cast<size_t>(step)]);
}

bool cSceneCalibration::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t code = -1;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // keyPressed sees nothing unless the key reader runs; it is launched once here, in its own
    // task group.
    launchCoroutine(&cSceneCalibration::postProc, new IceCoArgs, kGroupKeys);
    mStep = 0;
    showStep(mStep);
    mGuide->setText(kGuideKey);
    for (;;)
    {
        lo->code = pressedPadCode();
        // A pad press is checked before any key, so in a frame with both, the key is ignored.
        if (lo->code >= 0)
        {
            mCaptured[static_cast<size_t>(mStep)] = lo->code;
            mChanged = true;
            if (mStep == kStepCount - 1)
            {
                break;
            }
            ++mStep;
            // A button still held when the next input is asked for is no new press.
            ICE_CO_CALL(&cScene::waitProc, new IceCoArgswaitProc(kCaptureRestFrames));
            showStep(mStep);
        }
        else if (keyPressed(kKeyReturn))
        {
            // Return skips the step and leaves its seeded value; on the last step (index 12) it
            // ends the loop, as a capture does.
            if (mStep == kStepCount - 1)
            {
                break;
            }
            ++mStep;
            showStep(mStep);
        }
        else if (keyPressed(kKeyBackspace))
        {
            if (mStep > 0)
            {
                --mStep;
                showStep(mStep);
            }
        }
        else if (keyPressed(kKeyEscape))
        {
            // Escape clears mChanged, so the settings path stores nothing, but a push record still
            // receives the captures made so far.
            mChanged = false;
            break;
        }
        ICE_CO_YIELD();
    }
    mController->showButton(kPlainSlot);
    if (mParams != nullptr)
    {
        // The record gets what was captured however the screen ended; its opener applies it.
        for (size_t s = 0; s < kStepSlots.size(); ++s)
        {
            // Only the first 13 of the record's 16 entries are written; the rest keep whatever
            // they held.
            mParams->slots[s] = kStepSlots[s];
            mParams->buttons[s] = mCaptured[s];
        }
    }
    else if (mChanged)
    {
        if (sDataManager* data = sDataManager::instance())
        {
            for (size_t s = 0; s < kStepSlots.size(); ++s)
            {
                data->getSystemData()->setPadCalibration(kStepSlots[s], mCaptured[s]);
            }
        }
        pushAutoSave(cSceneAutoSaveParams::kSaveSystem);
        // This scene sleeps under the save and resumes once the save has popped itself.
        ICE_CO_YIELD();
        while (getOwner()->getTopScene() != this)
        {
            ICE_CO_YIELD();
        }
    }
    ICE_CO_FINISH();
}
