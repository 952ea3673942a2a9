#pragma once

#include "engine/core/IceObjParams.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceTask.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "engine/world/IceSceneContext.h"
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
class IceObjSeq;

/// The harness game tests run rooms in. It starts the engine headless with the world and font services, a
/// frame window on a fake host and
/// the game through its real hooks (frame factor 1.0, the game's generator back on the standard seeds), on a
/// data folder holding the test data set; builds a room from an ASCII map and placements, hosted in a scene
/// context with its 32 layers; scripts logical buttons frame by frame; steps frames and records what
/// happened: sound requests, sequence plays and watched values, each with its frame. Sound runs on a mixer
/// the runner pulls by hand, 1/60 s a frame, so sampled sounds end after their length.
class cRoomRunner : public IceEngineFixture
{
public:
    /// Chip side of the rooms, pixels.
    static constexpr float kChip = 16.0f;
    /// Frames a room's files may take to load.
    static constexpr int32_t kLoadFrameLimit = 600;

    enum class cDevice
    {
        kKeyboard,
        kPad,
    };
    enum class cAction
    {
        /// Down from this frame on.
        kHold,
        /// Down for this frame only.
        kPress,
        kRelease,
    };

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
    /// The scene's camera centre, world units (y up).
    void lookAt(float x, float y);

    /// Registers the game's object types plus `rows` with the set engine.
    void registerTypes(std::span<const IceSetObjInfo> rows);

    /// Scripts logical button `button` for frame `frame` (counted as frame() counts) on one device; the
    /// button's first default code is used.
    void script(int32_t frame, int32_t button, cAction action, cDevice device = cDevice::kKeyboard);

    /// Runs `count` frames.
    void step(int32_t count);
    /// Runs frames until `done` answers true; reaching `limit` frames first fails the test.
    bool runUntil(const std::function<bool()>& done, int32_t limit);

    /// Records `read()` after every frame, as one line each time it changes.
    void watch(const std::string& name, std::function<double()> read);

    /// Frames run since the game started.
    int32_t frame() const { return mFrame; }
    /// "<frame> <kind> …" lines in the order they happened: "sound <channel> <hash> started|refused",
    /// "seq <hash> started|refused", "<name> = <value>".
    const std::vector<std::string>& records() const { return mRecords; }

    IceSceneContext& context() { return mContext; }
    IceObjParams& camera() { return mCamera; }
    IceAudioMixer* mixer() const;
    FakeHostInput& hostInput() const { return *mHostInput; }
    const std::string& dataFolder() const { return mDataFolder; }

private:
    struct cScripted
    {
        int32_t button;
        cAction action;
        cDevice device;
    };

    void applyScript();
    void setCode(cDevice device, int32_t button, bool down);
    void afterFrame();
    void addLegendBodies(const cRoom& room);
    static void onSound(uint32_t channel, uint32_t hash, bool started);
    static void onSequence(const IceObjSeq& sequence, uint32_t hash, bool started);

    IceTempFolder mFolder;
    std::string mDataFolder;
    FakeHostInput* mHostInput = nullptr;
    IceSceneContext mContext;
    IceObjParams mCamera;
    IceTask::SPtr mSceneTask;
    std::map<char, uint32_t> mTiles;
    std::vector<IceObjAdjustRoot::SPtr> mBodies;
    std::multimap<int32_t, cScripted> mScript;
    std::vector<std::pair<int32_t, cScripted>> mReleases;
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
