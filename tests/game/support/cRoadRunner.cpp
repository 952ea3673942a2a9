/*
 * Runs the whole program as a test road: steps queued beforehand (input, waits for a scene, a
 * count of frames or a condition, calls and pictures) are played one frame at a time from inside
 * the program. run installs a fake input host, a graphics back end, a fake clock and an initialize
 * hook that adds cRoadProbe to the task tree, and each probe update calls onFrame. onFrame runs
 * the steps that are due, applies the scripted input for that frame, and asks the program to quit
 * once the steps run out or a failure is posted. The scene manager's top observer feeds newTop,
 * which keeps the trace of scenes on top and schedules photographs. When pictures are wanted, the
 * OpenGL device sits behind a shutter that setShutter opens for due pictures, and onPresent reads
 * them back, cuts them to the game's screen and writes them as PNG files. sActive is the one
 * runner the static hooks reach, and it is set only for the length of run.
 */
#include "tests/game/support/cRoadRunner.h"

#include "app/IceGameMain.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/sApplication.h"

#include "engine/core/IceTaskNode.h"
#include "engine/platform/IceFile.h"
#include "engine/platform/IceGameHooks.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSApplication.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/platform/IceSStorageEng.h"
#include "engine/platform/host/IceHostClock.h"
#include "engine/platform/host/sdl/IceHostWindowSDL.h"
#include "engine/render/IceGraCmd.h"
#include "engine/render/IceGraFrameLink.h"
#include "engine/render/backend/IceGraBackEndDevice.h"
#include "engine/render/backend/gl/IceGraDeviceGL.h"
#include "engine/render/backend/null/IceGraBackEndNull.h"
#include "tests/game/support/cFrameReadBack.h"
#include "tests/game/support/cPngFile.h"
#include "tests/game/support/cShutterDevice.h"
#include "tests/support/FakeHostInput.h"
#include "tests/support/IceTestDataSet.h"
#include "tests/support/IceProgramRun.h"
#include "tools/datagen/lib/IceDataGen.h"

#include <SDL.h>
#include <cmath>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
/// The runner whose program is running; the program's hooks reach it through here.
cRoadRunner* sActive = nullptr;
// The game's own initialize hook, kept by run so that onInitialize can call it before adding the
// probe.
void (*sGameInitialize)() = nullptr;

/// The null back end's handlers, with its device made at the window's size, as the OpenGL device takes it.
const IceSGraEng::IceBackEnd::HandlerTable& nullWindowSizedTable()
{
    // Built once on first use: the copy starts from the null back end's table, and only its init
    // handler is replaced.
    static const IceSGraEng::IceBackEnd::HandlerTable table = []
    {
        IceSGraEng::IceBackEnd::HandlerTable handlers = IceGraBackEndNull::handlerTable();
        handlers[IceSGraEng::CmdInit::kId] = [](IceSGraEng::IceBackEnd& backEnd, IceGraCmd::Cmd& cmd)
        {
            int width = 0;
            int height = 0;
            if (SDL_Window* window = iceHostSDLWindow())
            {
                SDL_GetWindowSize(window, &width, &height);
            }
            // Without a window, or with a zero size, the null back end keeps the size it already
            // had; either way its own init handler runs afterwards.
            if (width > 0 && height > 0)
            {
                static_cast<IceGraBackEndNull&>(backEnd).setBackBufferSize(static_cast<uint32_t>(width),
                                                                           static_cast<uint32_t>(height));
            }
            IceGraBackEndNull::handlerTable()[IceSGraEng::CmdInit::kId](backEnd, cmd);
        };
        return handlers;
    }();
    return table;
}

} // namespace

/// Lives in the program's task tree and hands each frame to the runner.
class cRoadProbe final : public IceTaskNode
{
public:
    // Called with the task tree's updates; nothing happens while no runner is active, as between
    // runs.
    bool update() override
    {
        if (sActive != nullptr)
        {
            sActive->onFrame();
        }
        return false;
    }
};

uint32_t cRoadRunner::cShot::rgb(int32_t x, int32_t y) const
{
    // A point outside the picture reads as 0, the same as a black pixel.
    if (x < 0 || y < 0 || x >= width || y >= height)
    {
        return 0;
    }
    const uint8_t* p =
        &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4u];
    // Red, green and blue are packed as 0xRRGGBB and alpha is dropped: the bytes 0x12, 0x34, 0x56,
    // 0xFF give 0x123456.
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

uint32_t cRoadRunner::cShot::screenRgb(float x, float y) const
{
    // As the main view fits the screen into the window, and keepShot cuts it out.
    const float scale = std::min(static_cast<float>(width) / sApplication::kScreenWidth,
                                 static_cast<float>(height) / sApplication::kScaleHeight);
    // Screen point (0, 0) lands on the picture's middle pixel; y grows upward on the screen, so it
    // is taken off the middle row.
    return rgb(width / 2 + static_cast<int32_t>(std::floor(x * scale)),
               height / 2 - static_cast<int32_t>(std::ceil(y * scale)));
}

double cRoadRunner::cShot::middleLitShare() const
{
    int64_t lit = 0;
    int64_t all = 0;
    // Only the middle third each way is looked at: a 300 by 300 shot counts rows and columns 100
    // to 199, 10000 pixels, and any colour but pure black is lit.
    for (int32_t y = height / 3; y < height * 2 / 3; ++y)
    {
        for (int32_t x = width / 3; x < width * 2 / 3; ++x)
        {
            ++all;
            lit += rgb(x, y) != 0 ? 1 : 0;
        }
    }
    // A shot too small to have a middle third counts no pixels and gives 0.
    return all > 0 ? static_cast<double>(lit) / static_cast<double>(all) : 0.0;
}

bool cRoadRunner::cShot::keepFor(const std::string& name) const
{
    return keepInShotFolder(file, name);
}

cRoadRunner::cRoadRunner()
{
    mDataFolder = mFolder.file("Data");
    mSaveFolder = mFolder.file("saves");
    mShotFolder = mFolder.file("shots");
    // The error code keeps a failure from throwing; it is not looked at.
    std::error_code ignored;
    std::filesystem::create_directories(mSaveFolder, ignored);
    std::filesystem::create_directories(mShotFolder, ignored);
}

cRoadRunner::~cRoadRunner()
{
    // Only the active runner clears the pointer, so destroying another runner leaves the running
    // one reachable.
    if (sActive == this)
    {
        sActive = nullptr;
    }
}

void cRoadRunner::press(int32_t button, cDevice device)
{
    // Nothing is scripted yet: runSteps hands the step to the input script in the frame the step
    // is reached.
    mSteps.push_back({cStepKind::kInput, button, cInputScript::cAction::kPress, device, 0, 0, {}});
}

void cRoadRunner::hold(int32_t button, cDevice device)
{
    mSteps.push_back({cStepKind::kInput, button, cInputScript::cAction::kHold, device, 0, 0, {}});
}

void cRoadRunner::release(int32_t button, cDevice device)
{
    mSteps.push_back({cStepKind::kInput, button, cInputScript::cAction::kRelease, device, 0, 0, {}});
}

void cRoadRunner::pressCode(int32_t code, cDevice device)
{
    // An input step whose value is set scripts a raw code.
    mSteps.push_back({cStepKind::kInput, code, cInputScript::cAction::kPress, device, 1, 0, {}});
}

void cRoadRunner::leaveCalibration()
{
    // kCancel is pressed in the same frame the wait of kCalibrationReadyFrames ends, as runSteps
    // goes straight on to the next step.
    constexpr int32_t kCancel = 11;
    waitFrames(kCalibrationReadyFrames);
    press(kCancel);
}

void cRoadRunner::passFirstStart()
{
    constexpr int32_t kStartupSceneId = 3;
    constexpr int32_t kCalibrationSceneId = 22;
    constexpr int32_t kDecide = 10;
    // The calibration scene gets up to 400 frames to come on top; the startup scene after it gets
    // waitForScene's default limit.
    waitForScene(kCalibrationSceneId, 400);
    leaveCalibration();
    waitForScene(kStartupSceneId);
    waitFrames(kNoticeReadyFrames);
    press(kDecide);
}

void cRoadRunner::waitForScene(int32_t id, int32_t limit)
{
    // value holds the scene id and limit the frames it may take; action and device play no part in
    // a wait.
    mSteps.push_back(
        {cStepKind::kWaitScene, 0, cInputScript::cAction::kPress, cDevice::kKeyboard, id, limit, {}});
}

void cRoadRunner::waitFrames(int32_t frames)
{
    mSteps.push_back(
        {cStepKind::kWaitFrames, 0, cInputScript::cAction::kPress, cDevice::kKeyboard, frames, 0, {}});
}

void cRoadRunner::shoot(std::function<void(const cShot&)> look)
{
    mSteps.push_back({cStepKind::kShoot, 0, cInputScript::cAction::kPress, cDevice::kKeyboard, 0, 0, {}, std::move(look)});
}

void cRoadRunner::photograph(int32_t id, int32_t delay)
{
    // A delay below 1 becomes 1, so a photograph is never due in the frame its scene came on top;
    // a second call for the same scene replaces the delay.
    mPhotographed[id] = std::max(delay, 1);
}

void cRoadRunner::call(std::function<void()> action)
{
    cStep step{cStepKind::kCall, 0, cInputScript::cAction::kPress, cDevice::kKeyboard, 0, 0, {}};
    // The call always counts as done, so runSteps moves past it in the same frame.
    step.check = [action = std::move(action)]
    {
        action();
        return true;
    };
    mSteps.push_back(std::move(step));
}

void cRoadRunner::waitUntil(std::function<bool()> done, int32_t limit)
{
    cStep step{cStepKind::kWaitUntil, 0, cInputScript::cAction::kPress, cDevice::kKeyboard, 0, limit, {}};
    step.check = std::move(done);
    mSteps.push_back(std::move(step));
}

bool cRoadRunner::run()
{
    return run(cOptions());
}

bool cRoadRunner::runWithin(int32_t frameLimit)
{
    cOptions options;
    options.frameLimit = frameLimit;
    return run(options);
}

bool cRoadRunner::run(const cOptions& options)
{
    std::string error;
    // The data set is linked into the run's Data folder, leaving out options.missingFiles; a
    // failure ends the run before the program starts.
    if (!IceTestDataSet::linkInto(mDataFolder, options.missingFiles, error))
    {
        ADD_FAILURE() << error;
        return false;
    }
    // Stored saves come from the data set's save folder and extra files from any path; both land
    // in the save folder under their file names, overwriting what is there.
    for (const std::string& name : mStartSaves)
    {
        const std::filesystem::path stored = std::filesystem::path(mDataFolder) / IceDataGen::kSaveFolder / name;
        std::error_code failed;
        std::filesystem::copy_file(stored, std::filesystem::path(mSaveFolder) / stored.filename(),
                                   std::filesystem::copy_options::overwrite_existing, failed);
        if (failed)
        {
            ADD_FAILURE() << "the data set's save file " << name << " cannot be put in place: " << failed.message();
            return false;
        }
    }
    for (const std::string& path : mStartFiles)
    {
        std::error_code failed;
        std::filesystem::copy_file(path, std::filesystem::path(mSaveFolder) / std::filesystem::path(path).filename(),
                                   std::filesystem::copy_options::overwrite_existing, failed);
        if (failed)
        {
            ADD_FAILURE() << "the save file " << path << " cannot be put in place: " << failed.message();
            return false;
        }
    }
    // Everything an earlier run left is reset, so one runner can play its steps again; mSteps and
    // mPhotographed are kept.
    mFrameLimit = options.frameLimit;
    mFrame = 0;
    mNextStep = 0;
    mStepFrames = 0;
    mFailed = false;
    mQuitting = false;
    mTrace.clear();
    mShots.clear();
    mPending.clear();
    mRasterisedFrames.clear();
    mDrawsHeldBack = 0;
    mUsedOpenGL = false;
    mTraceCursor = 0;
    mInput.clear();
    mRecords.clearLines();

    IceFile::setBasePathOverride(mDataFolder, mSaveFolder);
    iceInstallGame(mFolder.file("settings.ini"));
    const int32_t pads = options.pads;
    // The input service is made with a fake host carrying `pads` pads, and its pointer is kept so
    // onFrame can apply the script to it.
    engineServiceRow(IceEngineService::InputEng).create = [this, pads]
    {
        auto host = std::make_unique<FakeHostInput>();
        for (int32_t i = 0; i < pads; ++i)
        {
            host->addPad("Test Pad " + std::to_string(i));
        }
        mHostInput = host.get();
        IceSInputEng::create(std::move(host));
    };
    mDrawEveryFrame = options.drawEveryFrame;
    // OpenGL is used only when some picture can be wanted: every frame drawn, a photographed
    // scene, or a shoot step.
    const bool pictures =
        options.drawEveryFrame || !mPhotographed.empty() ||
        std::any_of(mSteps.begin(), mSteps.end(), [](const cStep& step) { return step.kind == cStepKind::kShoot; });
    installGraphics(pictures);
    if (options.beforeStartup)
    {
        options.beforeStartup();
    }
    // The game's initialize hook is kept in sGameInitialize and replaced, so onInitialize runs it
    // and then adds the probe.
    IceGameHooks hooks = IceGameHooks::get();
    sGameInitialize = hooks.initialize;
    hooks.initialize = &cRoadRunner::onInitialize;
    IceGameHooks::set(hooks);
    sActive = this;
    cSceneManager::setTopObserver(&cRoadRunner::onTopChanged);
    mRecords.start(&mFrame);
    IceHostSetClock(&mClock);

    // The program runs to its end here; every frame of it comes back through cRoadProbe and
    // onFrame.
    mExitCode = iceRunProgramMainKeepingSignals();
    // mShutter points into the back end the program made, and it is not used once the program has
    // returned.
    mShutter = nullptr;

    // Teardown undoes the setup in reverse, so the next run starts without this run's clock,
    // observer, hooks, services and paths.
    IceHostSetClock(nullptr);
    cSceneManager::setTopObserver(nullptr);
    mRecords.stop();
    sActive = nullptr;
    mHostInput = nullptr;
    IceGameHooks::clear();
    engineServiceTableReset();
    IceFile::clearBasePathOverride();
    IceFile::setBasePaths({}, {});
    // True unless fail was called during the run.
    return !mFailed;
}

void cRoadRunner::installGraphics(bool pictures)
{
    if (!pictures)
    {
        IceGraFrameLink::install(
            []
            {
                // Its init is the window-sized one, so the back buffer matches the window the
                // OpenGL device would draw into.
                auto backEnd = std::make_unique<IceGraBackEndNull>(nullWindowSizedTable());
                // A run of thousands of frames would keep millions of trace entries; the counts are enough.
                backEnd->setTracing(false);
                return backEnd;
            });
        return;
    }
    IceGraFrameLink::install(
        [this]
        {
            // The OpenGL device is wrapped in the shutter, whose pointer is kept for setShutter
            // and onPresent; the present hook leads to onPresent.
            auto gl = std::make_unique<IceGraDeviceGL>([] { return iceHostSDLWindow(); });
            gl->setPresentHook([this](IceGraDeviceGL& device) { onPresent(device); });
            auto shutter = std::make_unique<cShutterDevice>(std::move(gl));
            mShutter = shutter.get();
            mUsedOpenGL = true;
            return std::make_unique<IceGraBackEndDevice>(std::move(shutter));
        });
}

std::map<std::string, std::vector<uint8_t>> cRoadRunner::saveFiles() const
{
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(mSaveFolder))
    {
        // Any regular file with ".bin" anywhere in its name counts, read whole as bytes and keyed
        // by its file name.
        if (entry.is_regular_file() && entry.path().filename().string().find(".bin") != std::string::npos)
        {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] =
                std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return files;
}

void cRoadRunner::onInitialize()
{
    // The game's own initialize runs first, then the probe is added under the application's root
    // task.
    if (sGameInitialize != nullptr)
    {
        sGameInitialize();
    }
    if (IceSApplication* app = IceSApplication::instance())
    {
        app->rootTask()->addChildTask(new cRoadProbe);
    }
}

void cRoadRunner::onFrame()
{
    // The clock is a fake one, so a file read or written on its own thread would take more frames the busier
    // the machine is: each frame waits for the files asked for before it, and the road runs the same anywhere.
    if (IceSStorageEng* storage = IceSStorageEng::instance())
    {
        storage->waitForRequests();
    }
    ++mFrame;
    mRecords.afterFrame();
    // Past the limit the run fails once: fail sets mQuitting, which stops this check and the steps
    // for the frames the program still plays.
    if (!mQuitting && mFrame > mFrameLimit)
    {
        fail("the run reached its limit of " + std::to_string(mFrameLimit) + " frames");
    }
    // Steps run before the input is applied, so an input step reached in this frame is already in
    // the script for this frame.
    if (!mQuitting && runSteps())
    {
        if (mHostInput != nullptr)
        {
            mInput.apply(mFrame, *mHostInput);
        }
        // With every step done, the program is asked to quit with code 0; the frames it plays
        // meanwhile run no steps.
        if (mNextStep >= mSteps.size())
        {
            mQuitting = true;
            postQuitMessage(0);
        }
    }
    // The shutter is set every frame, quitting or not.
    setShutter();
}

void cRoadRunner::setShutter()
{
    // A picture due in a frame that was never drawn (the program was between frames) is given up.
    std::erase_if(mPending, [this](const cPendingShot& shot) { return shot.dueFrame < mFrame; });
    // The shutter is open for a picture due in this very frame, or always when every frame is
    // drawn.
    const bool due = std::any_of(mPending.begin(), mPending.end(),
                                 [this](const cPendingShot& shot) { return shot.dueFrame == mFrame; });
    if (mShutter != nullptr)
    {
        mShutter->setOpen(due || mDrawEveryFrame);
        mDrawsHeldBack = mShutter->drawsHeldBack();
    }
}

bool cRoadRunner::sawOnTop(int32_t id)
{
    // A scene may come and go within one frame: every scene that was on top since the last wait counts.
    while (mTraceCursor < mTrace.size())
    {
        // The cursor moves past every entry it looks at, match or not, so an entry is read by one
        // wait only; a later wait does not see scenes an earlier wait scanned.
        if (mTrace[mTraceCursor++].id == id)
        {
            return true;
        }
    }
    return false;
}

bool cRoadRunner::runSteps()
{
    // Steps run one after another in the same frame until one has to wait; the result is false
    // only when a wait ran out of frames.
    while (mNextStep < mSteps.size())
    {
        const cStep& step = mSteps[mNextStep];
        if (step.kind == cStepKind::kInput)
        {
            // A value of 1 marks a raw code from pressCode.
            if (step.value != 0)
            {
                mInput.addCode(mFrame, step.button, step.action, step.device);
            }
            else
            {
                mInput.add(mFrame, step.button, step.action, step.device);
            }
        }
        else if (step.kind == cStepKind::kWaitScene && !sawOnTop(step.value))
        {
            // mStepFrames counts this wait's frames: with a limit of 400, the 401st frame without
            // the scene fails.
            if (++mStepFrames > step.limit)
            {
                fail("step " + std::to_string(mNextStep + 1) + ": scene " + std::to_string(step.value) +
                     " was not on top within " + std::to_string(step.limit) + " frames");
                return false;
            }
            return true;
        }
        else if (step.kind == cStepKind::kWaitFrames && mStepFrames < step.value)
        {
            // waitFrames(3) holds for three frames as mStepFrames goes 1, 2, 3; in the fourth
            // frame the step is passed and the next steps run in that frame.
            ++mStepFrames;
            return true;
        }
        else if (step.kind == cStepKind::kCall)
        {
            (void)step.check();
        }
        else if (step.kind == cStepKind::kWaitUntil && !step.check())
        {
            if (++mStepFrames > step.limit)
            {
                fail("step " + std::to_string(mNextStep + 1) + ": its condition did not hold within " +
                     std::to_string(step.limit) + " frames");
                return false;
            }
            return true;
        }
        else if (step.kind == cStepKind::kShoot && !mTrace.empty())
        {
            // The next frame: this one's draws may already be recorded.
            mPending.push_back({mTrace.back().id, mFrame + 1, false, step.look});
        }
        // Every step that did not wait, a shoot step with no scene traced yet included, is passed
        // here, and the next wait counts from 0.
        ++mNextStep;
        mStepFrames = 0;
    }
    return true;
}

void cRoadRunner::fail(const std::string& why)
{
    // The message names the frame, the scene on top (0 with none yet), the mWhere text when one is
    // set, and every scene on top so far.
    ADD_FAILURE() << why << " (frame " << mFrame << ", scene "
                  << (mTrace.empty() ? 0 : mTrace.back().id) << " on top" << (mWhere ? ", " + mWhere() : "")
                  << "); the scenes on top were: " << traceText();
    mFailed = true;
    mQuitting = true;
    // Quit code 1; mQuitting keeps later frames from running steps or failing again.
    postQuitMessage(1);
}

std::string cRoadRunner::traceText() const
{
    std::ostringstream text;
    for (const cTopScene& entry : mTrace)
    {
        // The ids are one space apart, as "3 22 3".
        text << (text.tellp() > 0 ? " " : "") << entry.id;
    }
    return text.str();
}

const cRoadRunner::cShot* cRoadRunner::findShot(int32_t id) const
{
    // The first shot of that scene; the pointer lasts until mShots grows or the next run clears
    // it.
    for (const cShot& shot : mShots)
    {
        if (shot.sceneId == id)
        {
            return &shot;
        }
    }
    return nullptr;
}

void cRoadRunner::onTopChanged(const cSceneManager& manager, int32_t top)
{
    const sApplication* app = sApplication::instance();
    // Changes on scene managers other than the application's main one are ignored, and so are any
    // outside a run.
    if (sActive == nullptr || app == nullptr || app->getMainSceneManager() != &manager)
    {
        return;
    }
    sActive->newTop(top);
}

void cRoadRunner::newTop(int32_t top)
{
    // A scene following itself on top is traced once; only the last entry is compared.
    if (!mTrace.empty() && mTrace.back().id == top)
    {
        return;
    }
    mTrace.push_back({mFrame, top});
    mRecords.add("scene " + std::to_string(top));
    // A photograph still waiting for a scene that is no longer on top is dropped; pictures from
    // shoot steps are not automatic and stay.
    std::erase_if(mPending, [top](const cPendingShot& shot) { return shot.automatic && shot.scene != top; });
    if (const auto photographed = mPhotographed.find(top); photographed != mPhotographed.end())
    {
        // It is due `delay` frames after the scene came on top, the next frame at the earliest.
        mPending.push_back({top, mFrame + photographed->second, true});
    }
}

// Only the read matters: the one pixel it returns is dropped.
void finishFrame(IceGraDeviceGL& device)
{
    std::vector<uint8_t> pixel;
    (void)device.readPixels(0, 0, 1, 1, pixel);
}

void cRoadRunner::onPresent(IceGraDeviceGL& device)
{
    // Every presented frame is listed, whether a picture is taken or not.
    mRasterisedFrames.push_back(mFrame);
    if (mDrawEveryFrame)
    {
        finishFrame(device);
    }
    std::vector<cPendingShot> due;
    // Pictures due this frame leave the list before the read, so a failed read drops them.
    std::erase_if(mPending,
                  [this, &due](const cPendingShot& shot)
                  {
                      if (shot.dueFrame != mFrame)
                      {
                          return false;
                      }
                      due.push_back(shot);
                      return true;
                  });
    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    // The area drawn since the last present is taken and forgotten on every present, so each
    // picture sees only its own frame's draws.
    const cShutterDevice::cArea drawn = mShutter != nullptr ? mShutter->drawnArea() : cShutterDevice::cArea{};
    if (mShutter != nullptr)
    {
        mShutter->forgetDrawnArea();
    }
    if (due.empty() || !readPresentedFrame(device, pixels, width, height))
    {
        return;
    }
    for (const cPendingShot& shot : due)
    {
        keepShot(shot, width, height, pixels, drawn);
    }
}

void cRoadRunner::keepShot(const cPendingShot& pending, int32_t width, int32_t height, std::vector<uint8_t> bgra,
                           const cShutterDevice::cArea& drawn)
{
    const int32_t scene = pending.scene;
    cShot shot;
    shot.frame = mFrame;
    shot.sceneId = scene;
    shot.width = width;
    shot.height = height;
    // The device reads blue, green, red, alpha.
    shot.rgba = std::move(bgra);
    // Swapping bytes 0 and 2 of each pixel turns blue, green, red, alpha into red, green, blue,
    // alpha.
    for (size_t i = 0; i + 3 < shot.rgba.size(); i += 4)
    {
        std::swap(shot.rgba[i], shot.rgba[i + 2]);
    }
    char name[48];
    // Frame 37 of scene 3 gives "/0037-scene03.png" in the shot folder.
    std::snprintf(name, sizeof name, "/%04d-scene%02d.png", static_cast<int>(shot.frame),
                  static_cast<int>(scene));
    shot.file = mShotFolder + name;
    // The file holds the game's screen as the frame drew it: the logical screen fitted into the window as
    // the main view fits it, within what the draws could reach. The rows around it hold no picture of the
    // game (a band above it was never drawn by the game's scenes).
    const float scale = std::min(static_cast<float>(width) / sApplication::kScreenWidth,
                                 static_cast<float>(height) / sApplication::kScaleHeight);
    const auto screenWidth = static_cast<int32_t>(std::lround(sApplication::kScreenWidth * scale));
    const auto screenHeight = static_cast<int32_t>(std::lround(sApplication::kScreenHeight * scale));
    // The screen is centred in the window: a window 100 pixels wider than the fitted screen leaves
    // 50 on each side.
    const cShutterDevice::cArea screen{(width - screenWidth) / 2, (height - screenHeight) / 2,
                                       (width + screenWidth) / 2, (height + screenHeight) / 2};
    // With no draws known, the whole window is the reach; the picture is the screen cut down to
    // the reach and clamped to the window.
    const cShutterDevice::cArea reach = drawn.empty() ? cShutterDevice::cArea{0, 0, width, height} : drawn;
    const cShutterDevice::cArea area{std::clamp(std::max(reach.left, screen.left), 0, width),
                                     std::clamp(std::max(reach.top, screen.top), 0, height),
                                     std::clamp(std::min(reach.right, screen.right), 0, width),
                                     std::clamp(std::min(reach.bottom, screen.bottom), 0, height)};
    std::vector<uint8_t> png;
    // An empty cut, as when the reach and the screen do not meet, writes the whole window instead.
    if (area.empty())
    {
        png = encodePng(shot.width, shot.height, shot.rgba);
    }
    else
    {
        const size_t rowBytes = static_cast<size_t>(area.right - area.left) * 4u;
        std::vector<uint8_t> part;
        part.reserve(rowBytes * static_cast<size_t>(area.bottom - area.top));
        for (int32_t y = area.top; y < area.bottom; ++y)
        {
            const auto from =
                shot.rgba.begin() +
                static_cast<std::ptrdiff_t>(
                    (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(area.left)) *
                    4u);
            // Each row of the cut starts at its left edge and copies right minus left pixels of
            // four bytes each.
            part.insert(part.end(), from, from + static_cast<std::ptrdiff_t>(rowBytes));
        }
        png = encodePng(area.right - area.left, area.bottom - area.top, part);
    }
    // The stream is not checked; look is called afterwards with rgba still holding the whole
    // window, uncut.
    std::ofstream(shot.file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (pending.look)
    {
        pending.look(shot);
    }
    mShots.push_back(std::move(shot));
}

std::vector<uint8_t> cRoadRunner::encodePng(int32_t width, int32_t height, const std::vector<uint8_t>& rgba)
{
    // Forwards to the free encodePng.
    return ::encodePng(width, height, rgba);
}
