#pragma once

#include "engine/core/IceObjParams.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceTask.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "engine/world/IceSceneContext.h"
#include "tests/game/support/cInputScript.h"
#include "tests/support/IceEngineFixture.h"
#include "tests/support/IceTempFolder.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

class FakeHostInput;
class IceAudioMixer;
class IceGraDeviceGL;
class IceObjSeq;
class cEventBase;
class cScene;

/// The harness game tests run rooms in. It starts the engine headless with the world and font services, a
/// frame window on a fake host and the null back end (or, with cOptions::openGL, the real window on
/// OpenGL), and the game through its real hooks (frame factor 1.0, the game's generator back on the
/// standard seeds), on a data folder holding the test data set; builds a room from an ASCII map and
/// placements, run in a test stage scene (scene id kStageSceneId) pushed on the game's main scene manager,
/// with its 32 layers, camera and hit pass; the scene's stage event is a plain event whose player the test
/// sets, and the scene answers getPlayer with it. It scripts logical buttons frame by frame; steps frames and
/// records what happened: sound requests, sequence plays and watched values, each with its frame. Sound runs
/// on a mixer the runner pulls by hand, 1/60 s a frame, so sampled sounds end after their length.
class cRoomRunner : public IceEngineFixture
{
public:
    /// Chip side of the rooms, pixels.
    static constexpr float kChip = 16.0f;
    /// Frames a room's files may take to load.
    static constexpr int32_t kLoadFrameLimit = 600;
    /// The scene id the test stage scene is registered and pushed under: the stage's.
    static constexpr int32_t kStageSceneId = 9;

    using cDevice = cInputScript::cDevice;
    using cAction = cInputScript::cAction;

    struct cPlacement
    {
        uint32_t type = 0;
        float x = 0.0f;
        float y = 0.0f;
        uint8_t flags = 0;
        uint32_t p1 = 0;
        uint32_t p2 = 0;
        uint32_t p3 = 0;
    };

    struct cNamedPosition
    {
        std::string name;
        float x = 0.0f;
        float y = 0.0f;
    };

    struct cRoom
    {
        /// One character a chip, top row first, every row as long; characters from the tile legend.
        std::vector<std::string> rows;
        /// Optional area codes: one character '0'-'9' a cell, top row first, each cell areaSize × areaSize
        /// chips.
        std::vector<std::string> areas;
        uint8_t areaSize = 1;
        /// Placed on "Layer1", in any order (the file keeps them by ascending x).
        std::vector<cPlacement> placements;
        /// "Warp0", "Warp1", … for the player's warps; any name works.
        std::vector<cNamedPosition> positions;
    };

    struct cOptions
    {
        /// Game pads connected at start ("Test Pad 0", …).
        int32_t pads = 0;
        /// Logical names of data files taken out of the data set before the game starts.
        std::vector<std::string> missingFiles;
        /// Runs just before the engine starts, after the runner picked its rows: a test replaces a row here
        /// (the graphics back end, for one).
        std::function<void()> beforeStartup;
        /// Draws on the real frame window (SDL; its offscreen driver in tests) with the OpenGL device, as
        /// the program does, instead of a fake window and the null back end, so frames can be read back.
        bool openGL = false;
    };

    void SetUp() override { startGame({}); }
    void TearDown() override { stopGame(); }

    /// Starts the engine and the game; the first frame (the game's start-up) has run on return.
    void startGame(const cOptions& options);
    void stopGame();

    /// A tile of the legend. From the start: '.' empty, '#' a solid block, '/' a slope rising to the right
    /// and '\\' one falling to the right (45 degrees), '-' a one-way block; tests add their own.
    void tile(char c, uint32_t attribute);
    /// Legend character of a one-way body: an empty chip with a 16 × 16 solid body of kOneWayBodyAttr on it,
    /// linked into the scene's ring of bodies when the room is built.
    static constexpr char kOneWayBodyTile = '~';
    static constexpr uint32_t kOneWayBodyAttr = 0x10010u;
    /// The one-way bodies the room's legend made, in row order from the top.
    const std::vector<IceObjAdjustRoot::SPtr>& roomBodies() const { return mBodies; }

    /// Writes the room's scroll map and placements, loads them through the scene's slots, makes the scroll
    /// map under layer 30 and the set layer "Layer1". False (and a test failure) when something did not load.
    [[nodiscard]] bool buildRoom(const cRoom& room);
    /// Pins the scene's camera centre on (x, y), world units (y up), truncated to whole units as the
    /// camera's transform is. From then on the camera task stands still: no following, no snapping to the
    /// map's area codes, no area change and no shake, so a room looks exactly where the test says whatever
    /// its areas; a rebuilt camera is pinned again before the next frame. (The camera's own hold byte only
    /// spares enemies on an area change, it does not stop the snapping.) Without lookAt the camera runs as
    /// the game's does.
    void lookAt(float x, float y);

    /// Registers the game's object types plus `rows` with the set engine.
    void registerTypes(std::span<const IceSetObjInfo> rows);

    /// Scripts logical button `button` for frame `frame` (counted as frame() counts) on one device; the
    /// button's first default code is used.
    void script(int32_t frame, int32_t button, cAction action, cDevice device = cDevice::kKeyboard);

    /// Runs `work` between frames with a graphics record buffer of its own, executed as soon as `work`
    /// returns, as a device reset between frames is: what it makes on the device (sprite sets loaded
    /// synchronously, sequences, scenes pushed) exists from the next frame on. Graphics records made
    /// between frames without it are dropped, which only the OpenGL device shows.
    void betweenFrames(const std::function<void()>& work);

    /// Runs `count` frames.
    void step(int32_t count);
    /// Runs frames until `done` answers true; reaching `limit` frames first fails the test.
    bool runUntil(const std::function<bool()>& done, int32_t limit);

    /// Records `read()` after every frame, as one line each time it changes.
    void watch(const std::string& name, std::function<double()> read);

    /// With cOptions::openGL: the next frame's picture is kept, read just before it is shown.
    void captureNextFrame();
    /// The kept picture's pixel at (x, y) from its top-left corner, as 0xAARRGGBB; 0 (and a test failure)
    /// outside it or without one.
    uint32_t pixel(int32_t x, int32_t y) const;
    /// The kept picture's pixel under a point of the logical 400 × 240 screen (origin at its centre, y up),
    /// which sits at the centre of the game's view, scaled to fit it.
    uint32_t screenPixel(float x, float y) const;
    /// The kept picture's size in window pixels; 0 without one.
    int32_t frameWidth() const { return mPictureWidth; }
    int32_t frameHeight() const { return mPictureHeight; }

    /// Frames run since the game started.
    int32_t frame() const { return mFrame; }
    /// "<frame> <kind> …" lines in the order they happened: "sound <channel> <hash> started|refused",
    /// "seq <hash> started|refused", "<name> = <value>".
    const std::vector<std::string>& records() const { return mRecords; }

    /// The test stage scene's context and camera transform; valid while the game runs.
    IceSceneContext& context();
    IceObjParams& camera();
    cScene* scene() const;
    /// The test stage scene's event; null without the scene.
    cEventBase* stageEvent() const;
    IceAudioMixer* mixer() const;
    FakeHostInput& hostInput() const { return *mHostInput; }
    const std::string& dataFolder() const { return mDataFolder; }

private:
    void pinCamera();
    void onPresent(IceGraDeviceGL& device);
    void afterFrame();
    void addLegendBodies(const cRoom& room);
    static void onSound(uint32_t channel, uint32_t hash, bool started);
    static void onSequence(const IceObjSeq& sequence, uint32_t hash, bool started);

    IceTempFolder mFolder;
    std::string mDataFolder;
    FakeHostInput* mHostInput = nullptr;
    IceGraDeviceGL* mGLDevice = nullptr;
    bool mLookAtSet = false;
    float mLookAtX = 0.0f;
    float mLookAtY = 0.0f;
    bool mCaptureArmed = false;
    std::vector<uint8_t> mPicture;
    int32_t mPictureWidth = 0;
    int32_t mPictureHeight = 0;
    std::map<char, uint32_t> mTiles;
    std::vector<IceObjAdjustRoot::SPtr> mBodies;
    cInputScript mScript;
    struct cWatch
    {
        std::string name;
        std::function<double()> read;
        bool seen = false;
        double last = 0.0;
    };
    std::vector<cWatch> mWatches;
    std::vector<std::string> mRecords;
    std::vector<IceSetObjInfo> mTypes;
    int32_t mFrame = 0;
    bool mGameStarted = false;
};
