#pragma once

#include "engine/core/IceObjParams.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceTask.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "engine/world/IceSceneContext.h"
#include "game/framework/TitleUtil.h"
#include "tests/game/support/cInputScript.h"
#include "tests/game/support/cRunRecords.h"
#include "tests/game/support/cSceneSlots.h"
#include "tests/game/support/cShownWorks.h"
#include "tests/support/IceEngineFixture.h"
#include "tests/support/IceTempFolder.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

class FakeHostInput;
class IceAudioMixer;
class cGameData;
class cTestActor;
class cPlBase;
class IceGraDeviceGL;
class IceObjSeq;
class cEventBase;
class cScene;
class cSceneStageParams;
class cShutterDevice;
class cWork;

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
    /// The widest layer row the map keeps one chip a block; wider rooms are written in blocks of several chips
    /// (without area codes).
    static constexpr size_t kMaxLayerWidth = 255;
    /// The scene id the test stage scene is registered and pushed under: the stage's.
    static constexpr int32_t kStageSceneId = 9;
    /// The scene layer the player lives on.
    static constexpr int32_t kPlayerLayer = 4;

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
        /// What the set layer does with the entry once its work reported its end (SetPlacementDesc).
        uint8_t respawn = 0;
    };

    struct cNamedPosition
    {
        std::string name;
        float x = 0.0f;
        float y = 0.0f;
    };

    /// A named background animation of the scroll map (the map text's "sequence" line): it writes the
    /// look of each frame's tile over `tile`, each for its frames, looping; IceScroll::playSequence starts
    /// it by the name's hash.
    struct cSequence
    {
        std::string name;
        char tile = '.';
        std::vector<std::pair<char, uint16_t>> frames;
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
        /// The scroll map's named sequences; their tiles are legend characters.
        std::vector<cSequence> sequences{};
        /// The first layer drawn behind every work (as a stage's is) instead of over the works drawn below
        /// layer 16, which its opaque empty chips would hide. Always so on OpenGL (cOptions::openGL).
        bool mapBehind = false;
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
        /// With openGL: only the frames captured (captureNextFrame) are rasterised and presented; every other
        /// frame is recorded and executed on the same device with nothing drawn (cShutterDevice), which is
        /// where software OpenGL spends its time. For long runs that keep a picture or two.
        bool drawOnlyCaptured = false;
    };

    void SetUp() override { startGame({}); }
    void TearDown() override { stopGame(); }

    /// Starts the engine and the game; the first frame (the game's start-up) has run on return.
    void startGame(const cOptions& options);
    void stopGame();
    /// Where the test puts scenes of its own in the scene table: they stay until the test goes, through any
    /// number of games it starts and stops.
    cSceneSlots& scenes() { return mScenes; }

    /// A tile of the legend. From the start: '.' empty, '#' a solid block, '/' a slope rising to the right
    /// and '\\' one falling to the right (45 degrees), '-' a one-way block, and the terrain of the player's
    /// rooms below (kStairs... to kSlowTile); tests add their own.
    void tile(char c, uint32_t attribute);
    /// A tile at chip number `chip` of the map. Once a test gives one, the tiles without a number take the
    /// lowest numbers no tile was given, in the order of their characters.
    void tile(char c, uint32_t attribute, uint16_t chip);
    /// The map layers after the first (1, 2, …) of the rooms built from now on, each in the form of
    /// cRoom::rows, any size; none at start.
    void moreLayers(std::vector<std::vector<std::string>> layers) { mMoreLayers = std::move(layers); }

    /// Stairs: their body chips in the air ('r' rising to the right, a shape-1 slope; 'l' rising to the
    /// left, shape 17), the floor chip under their first step ('F' / 'f' for stairs rising right / left;
    /// the player walks through body and foot chips unless it climbs) and the solid floor chip at their
    /// top ('T').
    static constexpr char kStairsRightTile = 'r';
    static constexpr char kStairsLeftTile = 'l';
    static constexpr char kStairsFootRightTile = 'F';
    static constexpr char kStairsFootLeftTile = 'f';
    static constexpr char kStairsTopTile = 'T';
    /// An empty pit chip and a solid block of spikes: touching either kills the player.
    static constexpr char kPitTile = 'P';
    static constexpr char kSpikesTile = 'X';
    /// Still water, and water streaming to the left / right ('(' / ')', '{' / '}' fast).
    static constexpr char kWaterTile = 'W';
    static constexpr char kStreamLeftTile = '(';
    static constexpr char kStreamRightTile = ')';
    static constexpr char kFastStreamLeftTile = '{';
    static constexpr char kFastStreamRightTile = '}';
    /// Solid conveyors carrying what stands on them to the left / right (']' fast to the right).
    static constexpr char kConveyorLeftTile = '<';
    static constexpr char kConveyorRightTile = '>';
    static constexpr char kFastConveyorRightTile = ']';
    /// Slow ground (mud): a block the player walks through at reduced speed and sinks into.
    static constexpr char kSlowTile = 'M';
    /// Legend character of a one-way body: an empty chip with a 16 × 16 solid body of kOneWayBodyAttr on it,
    /// linked into the scene's ring of bodies when the room is built.
    static constexpr char kOneWayBodyTile = '~';
    static constexpr uint32_t kOneWayBodyAttr = 0x10010u;
    /// The one-way bodies the room's legend made, in row order from the top.
    const std::vector<IceObjAdjustRoot::SPtr>& roomBodies() const { return mBodies; }

    /// Writes the room's scroll map and placements, loads them through the scene's slots, makes the scroll
    /// map under layer 30 and the set layer "Layer1". False (and a test failure) when something did not load.
    [[nodiscard]] bool buildRoom(const cRoom& room);
    /// Loads a room of the data set the same way: its placements file and the scroll map it goes with.
    [[nodiscard]] bool loadRoom(const std::string& setDataName, const std::string& scrollMapName);
    /// Pins the scene's camera centre on (x, y), world units (y up), truncated to whole units as the
    /// camera's transform is. From then on the camera task stands still: no following, no snapping to the
    /// map's area codes, no area change and no shake, so a room looks exactly where the test says whatever
    /// its areas; a rebuilt camera is pinned again before the next frame. (The camera's own hold byte only
    /// spares enemies on an area change, it does not stop the snapping.) Without lookAt the camera runs as
    /// the game's does.
    void lookAt(float x, float y);

    /// Starts a new game of `type` and `mode` in save slot 0's record, makes it the game manager's record
    /// and starts the stage on it (score and lives from the record).
    cGameData& startNewGame(int32_t type = 0, int32_t mode = 0);
    /// Makes the player character `index` through the stage event's player factory (the runner installs
    /// cTestCharacter's; a test may install cTestPlayer's), with the test character's sprite set loaded
    /// first, stands it at (x, y) under layer 4 and makes it the event's player; its first frame is the
    /// next one. Null (and a test failure) when none was made.
    cWork* addPlayer(int32_t index, float x, float y, bool entry = false);
    /// The same for the player `make` builds: a class of the test's own.
    cPlBase* placePlayer(const std::function<cPlBase*()>& make, float x, float y);
    /// A stand-in for the player where no player logic is wanted: an actor of the player's kind with vital
    /// 12 under layer 4, made the event's player on first use (again after it is gone) and moved to (x, y)
    /// on every call.
    cTestActor* standInPlayer(float x, float y);

    /// Registers the game's object types plus `rows` with the set engine.
    void registerTypes(std::span<const IceSetObjInfo> rows);

    /// Scripts logical button `button` for frame `frame` (counted as frame() counts) on one device; the
    /// button's first default code is used.
    void script(int32_t frame, int32_t button, cAction action, cDevice device = cDevice::kKeyboard);
    /// Scripts a raw code: an engine key index on the keyboard, a pad code on the first pad.
    void scriptCode(int32_t frame, int32_t code, cAction action, cDevice device = cDevice::kKeyboard);

    /// Runs `work` between frames with a graphics record buffer of its own, executed as soon as `work`
    /// returns, as a device reset between frames is: what it makes on the device (sprite sets loaded
    /// synchronously, sequences, scenes pushed) exists from the next frame on. Graphics records made
    /// between frames without it are dropped, which only the OpenGL device shows.
    void betweenFrames(const std::function<void()>& work);

    /// Runs `count` frames.
    void step(int32_t count);
    /// Runs frames until `done` answers true; reaching `limit` frames first fails the test.
    bool runUntil(const std::function<bool()>& done, int32_t limit);
    /// Runs frames until `done` answers true, at most `limit`; false, without failing, when it never did.
    bool stepUntil(const std::function<bool()>& done, int32_t limit);

    /// Records `read()` after every frame, as one line each time it changes.
    void watch(const std::string& name, std::function<double()> read);
    /// Runs `work` after every frame, after the watches, for as long as the game runs.
    void afterEachFrame(std::function<void()> work) { mAfterFrame.push_back(std::move(work)); }
    /// Appends "<frame> <text>" to the records.
    void note(const std::string& text) { mRecords.add(text); }

    /// With cOptions::openGL: the next frame's picture is kept, read just before it is shown.
    void captureNextFrame();
    /// The kept picture's pixel at (x, y) from its top-left corner, as 0xAARRGGBB; 0 (and a test failure)
    /// outside it or without one.
    uint32_t pixel(int32_t x, int32_t y) const;
    /// The kept picture's pixel under a point of the logical 400 × 240 screen (origin at its centre, y up),
    /// which sits at the centre of the game's view, scaled to fit it.
    uint32_t screenPixel(float x, float y) const;
    /// True when a light pixel (red, green and blue each at least `least`) lies within `radius` logical pixels
    /// of the point (a square): a probe of white words, whose letters leave gaps a single pixel may fall in
    /// and are softened at their edges.
    bool lightNear(float x, float y, float radius, uint32_t least = 0xA0) const;
    /// The kept picture's size in window pixels; 0 without one.
    int32_t frameWidth() const { return mPictureWidth; }
    int32_t frameHeight() const { return mPictureHeight; }
    /// The kept picture's pixels as 0xAARRGGBB, rows from the top; empty without one.
    std::vector<uint32_t> picture() const;
    /// Writes the kept picture as test-output/<name>.png and, with ICE_SHOT_FOLDER set, copies it there; false
    /// (and a test failure) without a picture or when it cannot be written.
    bool keepPicture(const std::string& name) const;

    /// Frames run since the game started.
    int32_t frame() const { return mFrame; }
    /// "<frame> <kind> …" lines in the order they happened: "sound <channel> <hash> started|refused",
    /// "seq <hash> started|refused", "<name> = <value>".
    const std::vector<std::string>& records() const { return mRecords.lines(); }
    /// Changes whenever records() is emptied (a room built again).
    uint32_t recordsDropped() const { return mRecords.drops(); }

    /// An enemy of row class T made by its factory at (x, y) with the placement's values and attached under
    /// T::kLayer, as the set layer makes it; its first frame is the next one.
    template <class T>
    T* makeEnemy(float x, float y, uint8_t flags, uint32_t p1 = 0, uint32_t p2 = 0, uint32_t p3 = 0,
                 uint32_t layerHash = 0x55)
    {
        auto* e = static_cast<T*>(T::create(IceVector3(x, y, 0.0f), T::kType, flags, p1, p2, p3, layerHash));
        e->attachToLayer(T::kLayer, nullptr, true);
        return e;
    }

    /// The works of class T under scene layer `layer` that have not asked to go, in the layer's order; none
    /// without that layer.
    template <class T> std::vector<T*> live(int32_t layer)
    {
        return cShownWorks::liveOnLayer<T>(&context(), layer);
    }

    /// The hash of the motion a sequence holder plays; 0 while it holds none.
    static uint32_t motionOf(const TitleUtil::cObjSeq& holder);
    /// The same for a work's (or an actor part's) own holder.
    template <class W>
        requires requires(W& w) {
            { w.getObjSeq() } -> std::convertible_to<const TitleUtil::cObjSeq&>;
        }
    static uint32_t motionOf(W& work)
    {
        return motionOf(work.getObjSeq());
    }
    template <class W>
        requires requires(W& w) {
            { w.getObjSeq() } -> std::convertible_to<const TitleUtil::cObjSeq&>;
        }
    static uint32_t motionOf(W* work)
    {
        return motionOf(work->getObjSeq());
    }

    /// The test stage scene's context and camera transform; valid while the game runs.
    IceSceneContext& context();
    IceObjParams& camera();
    cScene* scene() const;
    /// Makes the test stage scene's event (stage 1, index 0) in place of a plain one; null goes back to the
    /// plain one. Takes effect for scenes made after the call.
    using cEventFactory = cEventBase* (*)(const cSceneStageParams& params);
    static void setEventFactory(cEventFactory factory);
    /// The test stage scene's event; null without the scene.
    cEventBase* stageEvent() const;
    IceAudioMixer* mixer() const;
    /// How often the test stage event was told of a player's death, and asked for the pause, since the
    /// game started.
    int32_t playerDeadReports() const;
    int32_t pauseRequests() const;
    FakeHostInput& hostInput() const { return *mHostInput; }
    const std::string& dataFolder() const { return mDataFolder; }

private:
    /// Loads the two files through the scene's slots and makes the scroll map, the legend's bodies (when
    /// there is a legend) and the set layer "Layer1".
    bool loadRoomFiles(const std::string& setDataName, const std::string& scrollMapName, const cRoom* legend);
    void pinCamera();
    void onPresent(IceGraDeviceGL& device);
    void afterFrame();
    void addLegendBodies(const cRoom& room);
    /// The players' sprite set, loaded once while the game runs.
    void loadPlayerSprites();
    void enterPlayer(cWork& player, float x, float y);

    IceTempFolder mFolder;
    std::string mDataFolder;
    FakeHostInput* mHostInput = nullptr;
    IceGraDeviceGL* mGLDevice = nullptr;
    /// The shutter in front of the OpenGL device with cOptions::drawOnlyCaptured; null otherwise.
    cShutterDevice* mShutter = nullptr;
    bool mLookAtSet = false;
    float mLookAtX = 0.0f;
    float mLookAtY = 0.0f;
    bool mCaptureArmed = false;
    std::vector<uint8_t> mPicture;
    int32_t mPictureWidth = 0;
    int32_t mPictureHeight = 0;
    std::map<char, uint32_t> mTiles;
    std::map<char, uint16_t> mTileChips;
    std::vector<std::vector<std::string>> mMoreLayers;
    std::vector<IceObjAdjustRoot::SPtr> mBodies;
    /// Sprite sets the runner loaded for its players.
    std::vector<IceTSharedPointer<IceResUpdater>> mSpriteSets;
    cInputScript mScript;
    cRunRecords mRecords;
    std::vector<std::function<void()>> mAfterFrame;
    std::vector<IceSetObjInfo> mTypes;
    IceWeakLink<cWork> mStandIn;
    int32_t mFrame = 0;
    bool mGameStarted = false;
    cSceneSlots mScenes;
    /// The runner's own boot and stage scenes, while its game runs.
    cSceneSlots mRunnerScenes;
};
