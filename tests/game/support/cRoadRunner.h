#pragma once

#include "tests/game/support/cInputScript.h"
#include "tests/game/support/cLocaleScope.h"
#include "tests/game/support/cRunRecords.h"
#include "tests/game/support/cShutterDevice.h"
#include "tests/support/FakeHostClock.h"
#include "tests/support/IceTempFolder.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class FakeHostInput;
class IceGraDeviceGL;
class cSceneManager;

/// Waits until the device has drawn all it was asked to. A window's swap on a software rasteriser does that;
/// the offscreen driver's does not, and a frame no one reads back is never rasterised at all, so a benchmark
/// finishes each frame to measure its drawing (reading one pixel back finishes it).
void finishFrame(IceGraDeviceGL& device);

/// The program reads its language from the locale: a road that holds one runs in English, whatever the
/// machine's, so its pictures show the data set's Latin font. The old setting comes back with it.
class cEnglishLocale : public cLocaleScope
{
public:
    cEnglishLocale() : cLocaleScope("en_US.UTF-8") {}
};

/// The whole program run headless in this process, as the player runs it (programMain with the program's
/// own hosts: the SDL window on its offscreen driver, the OpenGL device, the dummy sound device), on the test
/// data set built into a folder of its own and a fresh, empty save folder, with input on a fake host. A
/// script of steps drives it from inside its frames: logical buttons pressed, held or released on the
/// keyboard or the first pad, waits for a scene on top of the main scene stack, waits of some frames. The
/// program's clock is a fake one, so frames follow each other without waiting. Every step and the whole run
/// have a frame limit; reaching one fails the test with the trace of the scene ids that were on top.
///
/// Pictures cost: software OpenGL rasterising a frame takes far longer than the game's frame itself. A
/// road draws through OpenGL only the frames it photographs (a `shoot` step, a scene named to
/// `photograph`); its other frames are recorded and executed on the same device with nothing rasterised
/// (cShutterDevice). A road that photographs nothing runs on the null back end and never makes the OpenGL
/// device. Each picture is read back once, in the frame it is taken, and kept as a PNG.
class cRoadRunner
{
public:
    using cDevice = cInputScript::cDevice;
    /// Frames a step may take unless it says otherwise, and the whole run.
    static constexpr int32_t kStepFrameLimit = 300;
    static constexpr int32_t kRunFrameLimit = 600;
    /// A scene named to `photograph` is photographed this many frames after it came on top (a scene shows
    /// its picture once it has loaded and faded in).
    static constexpr int32_t kShotDelay = 30;
    /// Frames from the calibration coming on top to its first question: its loads and its fade-in.
    static constexpr int32_t kCalibrationReadyFrames = 60;
    /// Frames from the start-up scene coming back on top to its notice taking the decide.
    static constexpr int32_t kNoticeReadyFrames = 90;

    struct cOptions
    {
        int32_t pads = 0;
        /// Logical names of data files taken out of the data set before the program starts.
        std::vector<std::string> missingFiles;
        int32_t frameLimit = kRunFrameLimit;
        /// Rasterises and presents every frame on the OpenGL device, as the program does (benchmarks); each
        /// frame is finished before it is presented (finishFrame).
        bool drawEveryFrame = false;
        /// Runs just before the program starts, after the runner installed its rows: a benchmark replaces
        /// a row here (the frame window's host, for one).
        std::function<void()> beforeStartup;
    };

    /// One scene on top of the main stack from a frame on.
    struct cTopScene
    {
        int32_t frame = 0;
        int32_t id = 0;
    };

    /// The picture of one scene that came on top.
    struct cShot
    {
        int32_t frame = 0;
        int32_t sceneId = 0;
        int32_t width = 0;
        int32_t height = 0;
        /// Red, green, blue, alpha bytes, top row first.
        std::vector<uint8_t> rgba;
        /// The PNG file written of it: the part of the window the frame's draws could reach (the pixels
        /// above are the whole window's).
        std::string file;

        /// The pixel at (x, y) from the top-left corner as 0xRRGGBB; 0 outside the picture.
        uint32_t rgb(int32_t x, int32_t y) const;
        /// The pixel at a point of the game's logical screen (400 × 240, origin at its centre, y up) as the
        /// frame fitted the screen into the window; 0 outside the picture.
        uint32_t screenRgb(float x, float y) const;
        /// The share of the picture's middle (its middle third both ways) that is not black.
        double middleLitShare() const;
        /// With ICE_SHOT_FOLDER set, copies the PNG there as "<name>.png" for a person to look at; false
        /// when the copy failed.
        bool keepFor(const std::string& name) const;
    };

    cRoadRunner();
    ~cRoadRunner();
    cRoadRunner(const cRoadRunner&) = delete;
    cRoadRunner& operator=(const cRoadRunner&) = delete;

    // The script, in order.
    void press(int32_t button, cDevice device = cDevice::kKeyboard);
    void hold(int32_t button, cDevice device = cDevice::kKeyboard);
    void release(int32_t button, cDevice device = cDevice::kKeyboard);
    /// A raw code pressed for one frame: an engine key index on the keyboard, a pad code on the first pad.
    void pressCode(int32_t code, cDevice device = cDevice::kKeyboard);
    /// Once the calibration is on top: Escape when it asks for its first input, which keeps every slot.
    void leaveCalibration();
    /// A first start up to the title's coming: the calibration left with Escape, then the notice that the save
    /// files are made, decided.
    void passFirstStart();
    /// Until scene `id` is on top of the main scene stack.
    void waitForScene(int32_t id, int32_t limit = kStepFrameLimit);
    void waitFrames(int32_t frames);
    /// Photographs the scene on top as the next frame shows it; `look`, when given, runs with the picture
    /// in the frame it was taken, before the next frame's update, so it sees the works as they were drawn.
    void shoot(std::function<void(const cShot&)> look = nullptr);
    /// Photographs scene `id` every time it comes on top, `delay` frames after (at least 1). A scene that
    /// leaves sooner is not photographed that time: a road that needs its picture gives a shorter delay.
    void photograph(int32_t id, int32_t delay = kShotDelay);
    /// Runs `action` once, inside the frame this step is reached in (a new game started, a scene pushed).
    void call(std::function<void()> action);
    /// Until `done` answers true, asked once a frame.
    void waitUntil(std::function<bool()> done, int32_t limit = kStepFrameLimit);
    /// From inside a running step (a call or a wait's condition): `button` pressed, held or released in the
    /// frame the step runs in, so a step can steer by what it sees.
    void inputNow(int32_t button, cInputScript::cAction action, cDevice device = cDevice::kKeyboard)
    {
        mInput.add(mFrame, button, action, device);
    }

    /// Before the program starts, puts the data set's save file `name` (a path in its save folder, such as
    /// "OneLife/GameData00.bin") into the save folder under its file name.
    void startWithSave(const std::string& name) { mStartSaves.push_back(name); }
    /// The same with a save file from anywhere (`path`), such as the one the road before this one left.
    void startWithSaveFile(const std::string& path) { mStartFiles.push_back(path); }
    /// What a failure of a step or of the run says besides the frame and the scene on top (the stage, the
    /// last save read back), asked when the failure happens.
    void describeFailuresWith(std::function<std::string()> where) { mWhere = std::move(where); }

    /// Runs the program through the script, then ends it as a quit does. False (and a test failure naming
    /// the limit and the trace) when a frame limit was reached first; the program has ended either way.
    bool run(const cOptions& options);
    bool run();
    /// With the default options and a frame limit of its own.
    bool runWithin(int32_t frameLimit);

    /// Where the program's files lie; valid from construction on, so a test can put save files in place.
    const std::string& dataFolder() const { return mDataFolder; }
    const std::string& saveFolder() const { return mSaveFolder; }

    /// Every save file ("*.bin") of the save folder by name, with its bytes.
    std::map<std::string, std::vector<uint8_t>> saveFiles() const;

    int32_t exitCode() const { return mExitCode; }
    int32_t frames() const { return mFrame; }
    const std::vector<cTopScene>& trace() const { return mTrace; }
    /// The run's records as the room runner keeps them, with a "<frame> scene <id>" line whenever a scene
    /// comes on top. Watched values are read at the start of every frame.
    const std::vector<std::string>& records() const { return mRecords.lines(); }
    void watch(const std::string& name, std::function<double()> read)
    {
        mRecords.watch(name, std::move(read));
    }
    /// The ids of the trace in order, as "1 2 3 2".
    std::string traceText() const;
    const std::vector<cShot>& shots() const { return mShots; }
    /// The first shot of scene `id`, or null.
    const cShot* findShot(int32_t id) const;
    /// Whether the last run made the OpenGL device (it photographed something), and the frames whose draws
    /// it rasterised, in order.
    bool usedOpenGL() const { return mUsedOpenGL; }
    const std::vector<int32_t>& rasterisedFrames() const { return mRasterisedFrames; }
    /// Draws of the last run that were recorded and executed but not rasterised.
    uint64_t drawsHeldBack() const { return mDrawsHeldBack; }

    /// The PNG bytes of an RGBA picture (8 bits a channel, zlib-compressed rows).
    static std::vector<uint8_t> encodePng(int32_t width, int32_t height, const std::vector<uint8_t>& rgba);

private:
    enum class cStepKind
    {
        kInput,
        kWaitScene,
        kWaitFrames,
        kShoot,
        kCall,
        kWaitUntil,
    };
    struct cStep
    {
        cStepKind kind = cStepKind::kWaitFrames;
        int32_t button = 0;
        cInputScript::cAction action = cInputScript::cAction::kPress;
        cDevice device = cDevice::kKeyboard;
        int32_t value = 0;
        int32_t limit = kStepFrameLimit;
        /// kCall: run once (its answer ignored); kWaitUntil: the condition.
        std::function<bool()> check;
        /// kShoot: what runs with the picture.
        std::function<void(const cShot&)> look = nullptr;
    };

    static void onInitialize();
    friend class cRoadProbe;
    /// One frame of the program, from inside its task tree.
    void onFrame();
    /// Runs the script's steps that are due this frame; false once a step ran past its limit.
    bool runSteps();
    /// Whether scene `id` came on top since the last scene a wait found.
    bool sawOnTop(int32_t id);
    static void onTopChanged(const cSceneManager& manager, int32_t top);
    void newTop(int32_t top);
    /// Opens the shutter for this frame's draws when a picture is due in it, and closes it otherwise.
    void setShutter();
    void installGraphics(bool pictures);
    void onPresent(IceGraDeviceGL& device);
    struct cPendingShot;
    void keepShot(const cPendingShot& pending, int32_t width, int32_t height, std::vector<uint8_t> bgra,
                  const cShutterDevice::cArea& drawn);
    void fail(const std::string& why);

    IceTempFolder mFolder;
    std::string mDataFolder;
    std::string mSaveFolder;
    std::vector<std::string> mStartSaves;
    std::vector<std::string> mStartFiles;
    std::function<std::string()> mWhere;
    std::string mShotFolder;
    FakeHostClock mClock;
    FakeHostInput* mHostInput = nullptr;
    cInputScript mInput;
    std::vector<cStep> mSteps;
    size_t mNextStep = 0;
    int32_t mStepFrames = 0;
    int32_t mFrameLimit = kRunFrameLimit;
    int32_t mFrame = 0;
    int32_t mExitCode = -1;
    bool mFailed = false;
    bool mQuitting = false;
    std::vector<cTopScene> mTrace;
    cRunRecords mRecords;
    size_t mTraceCursor = 0;
    std::vector<cShot> mShots;
    /// Scenes photographed when they come on top, with their delays.
    std::map<int32_t, int32_t> mPhotographed;
    /// The device behind the shutter while a run with pictures goes on; null otherwise.
    cShutterDevice* mShutter = nullptr;
    bool mUsedOpenGL = false;
    bool mDrawEveryFrame = false;
    std::vector<int32_t> mRasterisedFrames;
    uint64_t mDrawsHeldBack = 0;
    /// A picture to take: of scene `scene` in frame `dueFrame`; an automatic one is given up when its scene
    /// leaves the top first.
    struct cPendingShot
    {
        int32_t scene = 0;
        int32_t dueFrame = 0;
        bool automatic = false;
        std::function<void(const cShot&)> look = nullptr;
    };
    std::vector<cPendingShot> mPending;
};
