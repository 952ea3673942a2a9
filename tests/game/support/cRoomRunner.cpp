/*
 * Runs a test room inside the real game engine. startGame installs the services (an SDL window
 * with OpenGL, optionally behind a shutter device, or a fake window; fake input pads; an audio
 * mixer; the test player factory), starts the engine, waits for the common resources, resets the
 * random generator and pushes a plain stage scene whose event a settable factory makes. buildRoom
 * writes a text legend out as scroll map and set data files, and loadRoomFiles loads them and
 * builds the scroll and set layer between frames. step advances frames with scripted input, a
 * pinned camera, audio draining and record keeping; captureNextFrame arms a read-back of the
 * presented frame. State the engine reaches through plain function pointers is kept in file-scope
 * statics, which startGame sets and stopGame clears.
 */
#include "tests/game/support/cRoomRunner.h"

#include "game/actor/cHitWork.h"
#include "game/event/cEventBase.h"
#include "game/scene/cSceneParams.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cObjectTypes.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/gameMain.h"
#include "game/framework/cGameData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cPngFile.h"
#include "tests/game/support/cTestPlayer.h"

#include "engine/platform/IceFile.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSApplication.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/platform/IceSSoundEng.h"
#include "engine/platform/IceSStorageEng.h"
#include "engine/platform/host/IceAudioMixer.h"
#include "engine/platform/host/sdl/IceHostWindowSDL.h"
#include "engine/render/IceGraFrameLink.h"
#include "engine/render/IceSFontEng.h"
#include "engine/render/IceSGraEng.h"
#include "engine/render/IceWndView.h"
#include "engine/render/backend/IceGraBackEndDevice.h"
#include "engine/render/backend/gl/IceGraDeviceGL.h"
#include "engine/render/host/fontconfig/IceHostFontsFontconfig.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceResObjSeq.h"
#include "engine/world/IceResScroll.h"
#include "engine/world/IceResSetData.h"
#include "engine/world/IceSScrollEng.h"
#include "engine/world/IceScroll.h"
#include "engine/world/IceWorldFrameLink.h"
#include "tests/game/support/cFrameReadBack.h"
#include "tests/game/support/cShutterDevice.h"
#include "tests/game/support/cTestActor.h"
#include "tests/game/support/cTestCharacter.h"
#include "tests/support/FakeHostInput.h"
#include "tests/support/IceTestDataSet.h"
#include "tools/datagen/lib/IceDataGen.h"
#include "tools/datagen/lib/ScrollMapWriter.h"
#include "tools/datagen/lib/SetDataWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

namespace
{
/// Owned by the sound engine while the game runs.
IceAudioMixer* sMixer = nullptr;

/// Output frames of one 1/60 s frame at the mixer's rate.
constexpr uint32_t kMixFramesPerFrame = IceAudioMixer::kDefaultOutputRate / 60;

// The caller takes ownership of the mixer; sMixer is a non-owning copy that afterFrame drains each
// frame and stopGame clears.
std::unique_ptr<IceHostAudio> makeMixer()
{
    auto mixer = std::make_unique<IceAudioMixer>();
    sMixer = mixer.get();
    return mixer;
}

/// The stage the runner's scene plays, and what makes its event (a plain event without one).
cSceneStageParams sRunnerStage(1, 0);
// Set by setEventFactory and not cleared by stopGame, so a factory stays in force until it is set
// again.
cRoomRunner::cEventFactory sEventFactory = nullptr;

/// Rooms are run in a scene of their own on an empty stack: the boot scene leaves at once, as the road
/// from boot to the title would otherwise run beneath the room.
cScene* makeBootStandIn(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    return new cScenePlaceholder(manager, view, params, parent);
}

/// Reports of the test stage event's flows since the game started.
int32_t sPlayerDeadReports = 0;
// Both counters are zeroed in startGame and read through playerDeadReports and pauseRequests.
int32_t sPauseRequests = 0;

/// A plain stage event that counts the flows works start.
class cRunnerEvent final : public cEventBase
{
public:
    explicit cRunnerEvent(const cSceneStageParams& params) : cEventBase(params) {}
    // These overrides never call the base class, so the death and pause flows are only counted,
    // never run.
    void launchPlayerDead() override { ++sPlayerDeadReports; }
    void startGamePause() override { ++sPauseRequests; }
};

/// The stage scene rooms run in: a plain scene with a stage event whose player tests set.
class cRunnerStageScene final : public cScene
{
public:
    // The event comes from sEventFactory when one is set, else from a cRunnerEvent; both are given
    // sRunnerStage.
    cRunnerStageScene(cSceneManager* manager, IceWndView* view, cScene* parent)
        : cScene(manager, view, parent),
          mEvent(sEventFactory != nullptr ? sEventFactory(sRunnerStage) : new cRunnerEvent(sRunnerStage))
    {
        // As the stage scene does: the event runs as the scene's child, after the scene's layers.
        setStageEvent(mEvent.get());
        addChildTask(mEvent.get());
    }
    // The destructor body runs before mEvent is released, so the scene drops its stage event
    // pointer while the event still exists.
    ~cRunnerStageScene() override { setStageEvent(nullptr); }

    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* /*params*/, cScene* parent)
    {
        return new cRunnerStageScene(manager, view, parent);
    }

    // The scene's player is whatever the event holds, so setPlayer on the event (as in
    // enterPlayer) decides it.
    cWork* getPlayer() const override { return mEvent->getPlayer(); }

private:
    IceTSharedPointer<cEventBase> mEvent;
};

} // namespace

// Order matters: every service row, hook and factory is installed before engineStartup, which
// builds the engine from them. An ASSERT failure returns from this function early.
void cRoomRunner::startGame(const cOptions& options)
{
    // Each test's game is a new game: what the last one said was missing is said again.
    cMissingData::forget();
    // Shapes 1 and 17 are the full-height slopes; bit 16 makes a chip one-way.
    mTiles = {{'.', 0u},
              {'#', 16u},
              {'/', 1u},
              {'\\', 17u},
              {'-', 0x10010u},
              {kOneWayBodyTile, 0u},
              {kStairsRightTile, cHitWork::kAttrStairsBody | 1u},
              {kStairsLeftTile, cHitWork::kAttrStairsBody | 17u},
              {kStairsFootRightTile, cHitWork::kAttrStairsFoot | 1u},
              {kStairsFootLeftTile, cHitWork::kAttrStairsFoot | 17u},
              {kStairsTopTile, cHitWork::kAttrStairsTop | 16u},
              {kPitTile, cHitWork::kAttrPit},
              {kSpikesTile, cHitWork::kAttrSpikes | 16u},
              {kWaterTile, cHitWork::kAttrWater},
              {kStreamLeftTile, cHitWork::kAttrWater | cHitWork::kAttrCurrentLeft},
              {kStreamRightTile, cHitWork::kAttrWater | cHitWork::kAttrCurrentRight},
              {kFastStreamLeftTile, cHitWork::kAttrWater | cHitWork::kAttrCurrentLeft | cHitWork::kAttrFastCurrent},
              {kFastStreamRightTile, cHitWork::kAttrWater | cHitWork::kAttrCurrentRight | cHitWork::kAttrFastCurrent},
              {kConveyorLeftTile, cHitWork::kAttrCurrentLeft | 16u},
              {kConveyorRightTile, cHitWork::kAttrCurrentRight | 16u},
              {kFastConveyorRightTile, cHitWork::kAttrCurrentRight | cHitWork::kAttrFastCurrent | 16u},
              {kSlowTile, cHitWork::kAttrSlow | 16u}};
    // The tile legend above is rebuilt from its defaults and every per-room list is emptied, so
    // tile() overrides and layers from an earlier test are gone.
    mTileChips.clear();
    mMoreLayers.clear();
    mBodies.clear();
    mScript.clear();
    mRecords.clear();
    mFrame = 0;
    mDataFolder = mFolder.path();
    std::string error;
    ASSERT_TRUE(IceTestDataSet::linkInto(mDataFolder, options.missingFiles, error)) << error;
    // Reads and writes both resolve in this test's own data folder, which buildRoom writes its
    // files into.
    IceFile::setBasePaths(mDataFolder, mDataFolder);

    // A room runs hundreds or thousands of frames and reads no graphics trace.
    traceGraphics(false);
    pickStandIns();
    // The device pointers stay null until the device factory below runs during engine startup;
    // captureNextFrame relies on mGLDevice being null without OpenGL.
    mGLDevice = nullptr;
    mShutter = nullptr;
    mCaptureArmed = false;
    mPicture.clear();
    mPictureWidth = 0;
    mPictureHeight = 0;
    mLookAtSet = false;
    if (options.openGL)
    {
        // As the program starts: the SDL window with its OpenGL context, no settings file.
        engineServiceRow(IceEngineService::FrameWindow).create = []
        { IceSFrameWindow::create(iceCreateHostWindowSDL(), std::string()); };
        // Copied so the lambda does not depend on the options reference.
        const bool shutter = options.drawOnlyCaptured;
        IceGraFrameLink::install(
            [this, shutter]
            {
                auto device = std::make_unique<IceGraDeviceGL>([] { return iceHostSDLWindow(); });
                mGLDevice = device.get();
                // After every present, onPresent reads the frame back if a capture is armed.
                device->setPresentHook([this](IceGraDeviceGL& gl) { onPresent(gl); });
                if (!shutter)
                {
                    return std::make_unique<IceGraBackEndDevice>(std::move(device));
                }
                // With drawOnlyCaptured the GL device is wrapped in a shutter that
                // captureNextFrame opens and onPresent closes; mShutter and mGLDevice are
                // non-owning pointers into the device chain.
                auto closed = std::make_unique<cShutterDevice>(std::move(device));
                mShutter = closed.get();
                return std::make_unique<IceGraBackEndDevice>(std::move(closed));
            });
    }
    else
    {
        // Without OpenGL no frame can be read back; captureNextFrame then fails its assertion.
        pickFakeWindow();
    }
    IceWorldFrameLink::install();
    IceSFontEng::installServiceRow([] { return iceCreateHostFontsFontconfig(); });
    const int32_t pads = options.pads;
    // Each pad gets a numbered name; mHostInput is kept so step can feed scripted input to it.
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
    sApplication::setAudioHostFactory(&makeMixer);
    cTestCharacter::made().clear();
    // Players made by the stage event come from cTestCharacter::create, and the list of made
    // characters starts empty for each test.
    cEventBase::setPlayerFactory(&cTestCharacter::create);
    sPlayerDeadReports = 0;
    sPauseRequests = 0;
    gameInstallHooks();
    // Records are keyed to mFrame, the counter step advances.
    mRecords.start(&mFrame);
    mRunnerScenes.put(cSceneManager::kBootSceneId, &makeBootStandIn);
    if (options.beforeStartup)
    {
        // Runs after every default above is in place and before the engine starts, so a test can
        // override any of them.
        options.beforeStartup();
    }
    engineStartup();
    ASSERT_TRUE(IceSFrameWindow::instance()->createWindow());
    initFrame();
    mGameStarted = true;

    sApplication* app = sApplication::instance();
    ASSERT_NE(app, nullptr);
    // The common resources load in the background; frame 1 of every run comes after them, however long the
    // reads took.
    for (int32_t i = 0;
         i < kLoadFrameLimit && !app->isCommonResourceLoaded() && !app->hasCommonResourceFailed(); ++i)
    {
        // The wait ends early if the resources fail to load, and never runs past kLoadFrameLimit
        // frames.
        runFrames(1);
    }
    mRecords.clearLines();
    // A default-constructed generator after loading, so the room's random draws do not depend on
    // how many frames the loading took.
    app->getRand() = IceRand();
    cSceneManager* manager = app->getMainSceneManager();
    ASSERT_NE(manager, nullptr);
    // The stage scene is registered only now, after loading, and pushed between frames so the push
    // is not part of a frame's update.
    mRunnerScenes.put(kStageSceneId, &cRunnerStageScene::make);
    bool pushed = false;
    betweenFrames(
        [&]
        {
            pushed = manager->push(kStageSceneId, nullptr, false, false);
            // The view stays black until a first fade-in; the test stage shows at once.
            manager->startFadeIn(0.0f);
        });
    ASSERT_TRUE(pushed);
    ASSERT_NE(scene(), nullptr);
    // Current at once, so the room's loads find the scene's slots before its first frame.
    scene()->publish();
}

// Guarded by mGameStarted, so a second call does nothing.
void cRoomRunner::stopGame()
{
    if (!mGameStarted)
    {
        return;
    }
    mGameStarted = false;
    // Per-frame work, bodies and sprite set holders are released while the engine still runs,
    // before stopEngine.
    mAfterFrame.clear();
    mBodies.clear();
    mSpriteSets.clear();
    stopEngine();
    // The rest undoes what startGame installed: scene factories, device pointers, records, the
    // audio and player factories and the file base paths.
    mRunnerScenes.restore();
    mGLDevice = nullptr;
    mShutter = nullptr;
    mRecords.stop();
    sApplication::setAudioHostFactory(nullptr);
    cEventBase::setPlayerFactory(nullptr);
    cTestCharacter::made().clear();
    sMixer = nullptr;
    IceFile::setBasePaths({}, {});
}

int32_t cRoomRunner::playerDeadReports() const
{
    return sPlayerDeadReports;
}

int32_t cRoomRunner::pauseRequests() const
{
    return sPauseRequests;
}

IceAudioMixer* cRoomRunner::mixer() const
{
    return sMixer;
}

// Searches the scene stack for the stage scene by id; null if the application or manager is gone
// or the scene is not on the stack.
cScene* cRoomRunner::scene() const
{
    const sApplication* app = sApplication::instance();
    const cSceneManager* manager = app != nullptr ? app->getMainSceneManager() : nullptr;
    if (manager == nullptr)
    {
        return nullptr;
    }
    for (const cSceneStackEntry& entry : manager->getStack())
    {
        if (entry.id == kStageSceneId)
        {
            return entry.scene.get();
        }
    }
    return nullptr;
}

void cRoomRunner::setEventFactory(cEventFactory factory)
{
    sEventFactory = factory;
}

cEventBase* cRoomRunner::stageEvent() const
{
    const cScene* s = scene();
    // Null when there is no stage scene or its stage event is not a cEventBase.
    return s != nullptr ? dynamic_cast<cEventBase*>(s->getStageEvent()) : nullptr;
}

IceSceneContext& cRoomRunner::context()
{
    // Only callable while the stage scene is on the stack; scene() is dereferenced without a
    // check.
    return scene()->getContext();
}

IceObjParams& cRoomRunner::camera()
{
    return *scene()->getCamera();
}

void cRoomRunner::tile(char c, uint32_t attribute)
{
    mTiles[c] = attribute;
}

// A tile given a chip keeps that number; tiles set without one get a chip assigned in buildRoom.
void cRoomRunner::tile(char c, uint32_t attribute, uint16_t chip)
{
    mTiles[c] = attribute;
    mTileChips[c] = chip;
}

bool cRoomRunner::buildRoom(const cRoom& room)
{
    // The map: each legend character one plain tile, its colour made from its character so the tiles differ.
    std::ostringstream text;
    text << "chip " << static_cast<int>(kChip) << "\n";
    // Chip numbers: the tiles given one keep it; the others fill the lowest free numbers.
    std::map<uint32_t, char> byChip;
    for (const auto& [c, chip] : mTileChips)
    {
        byChip[chip] = c;
    }
    uint32_t next = 0;
    for (const auto& [c, attribute] : mTiles)
    {
        if (mTileChips.count(c) != 0)
        {
            continue;
        }
        while (byChip.count(next) != 0)
        {
            ++next;
        }
        byChip[next] = c;
    }
    for (const auto& [chip, c] : byChip)
    {
        char colour[8];
        // Red is the character code times 2, modulo 256; green and blue are fixed. For '#' (35)
        // red is 70, giving 466080.
        std::snprintf(colour, sizeof colour, "%02X%02X%02X", static_cast<unsigned>(c) * 2u % 256u, 0x60u,
                      0x80u);
        // One line per tile in chip order: character, colour, attribute and chip.
        text << "tile " << c << " " << colour << " " << mTiles[c] << " " << chip << "\n";
    }
    for (const cSequence& sequence : room.sequences)
    {
        text << "sequence " << sequence.name << " " << sequence.tile;
        for (const auto& [look, frames] : sequence.frames)
        {
            text << " " << look << " " << frames;
        }
        text << "\n";
    }
    // A layer holds at most 255 blocks a row: a wider room is written with blocks of several chips, one strip
    // of a row each, every distinct strip a block of its own.
    size_t widest = 0;
    for (const std::string& row : room.rows)
    {
        widest = std::max(widest, row.size());
    }
    for (const std::vector<std::string>& layer : mMoreLayers)
    {
        for (const std::string& row : layer)
        {
            widest = std::max(widest, row.size());
        }
    }
    // Chips per block, rounded up and at least 1: with a limit of 255, a 600-chip row gives strip
    // 3, so 200 blocks. Any width up to the limit, including 0, gives strip 1.
    const size_t strip = std::max<size_t>(1, (widest + kMaxLayerWidth - 1) / kMaxLayerWidth);
    std::map<std::string, char> strips;
    std::ostringstream blocks;
    const auto blockRow = [&](const std::string& row) -> std::string
    {
        if (strip == 1)
        {
            return row;
        }
        std::string out;
        for (size_t at = 0; at < row.size(); at += strip)
        {
            std::string piece = row.substr(at, strip);
            // The last piece is padded with floor: a 7-chip row with strip 3 becomes abc, def and
            // g followed by two dots.
            piece.resize(strip, '.');
            auto found = strips.find(piece);
            if (found == strips.end())
            {
                // Block names: the printable characters after the space.
                const char name = static_cast<char>('!' + strips.size());
                if (name > '~')
                {
                    ADD_FAILURE() << "room map: more distinct strips of " << strip << " chips than block names";
                }
                found = strips.emplace(piece, name).first;
                // Each new strip is also written as a one-row block definition; repeated strips
                // reuse the name.
                blocks << "room " << name << "\n" << piece << "\nend\n";
            }
            out += found->second;
        }
        return out;
    };
    std::ostringstream layers;
    const auto writeLayer = [&](const std::vector<std::string>& rows, bool behind)
    {
        // A layer of flags 128 is drawn first, one of flags 0 over the works drawn below layer 16.
        layers << (behind ? "layer 128\n" : "layer 0\n");
        for (const std::string& row : rows)
        {
            layers << blockRow(row) << "\n";
        }
        layers << "end\n";
    };
    // A picture shows the works over the room, as every stage draws its first layer behind them: drawn over
    // them, its opaque air would hide each work drawn below layer 16.
    writeLayer(room.rows, room.mapBehind || mGLDevice != nullptr);
    for (const std::vector<std::string>& layer : mMoreLayers)
    {
        writeLayer(layer, false);
    }
    if (strip > 1 && !room.areas.empty())
    {
        ADD_FAILURE() << "room map: area codes are given per chip, which a room wider than " << kMaxLayerWidth
                      << " chips does not keep";
        return false;
    }
    // With several chips a block, the block size header must come before the tiles, blocks and
    // layers.
    const std::string description = (strip > 1 ? "block " + std::to_string(strip) + " 1\n" : std::string()) +
                                    text.str() + blocks.str() + layers.str();
    datagen::ScrollMapDesc map;
    std::string error;
    if (!datagen::parseScrollMapDescription(description, map, error))
    {
        ADD_FAILURE() << "room map: " << error;
        return false;
    }
    if (!room.areas.empty())
    {
        // The map keeps one code per block (a chip here), bottom row first.
        const size_t size = room.areaSize;
        // Each area character c becomes the code c - '0' and covers areaSize by areaSize chips.
        // With areaSize 2 and areas {"01","23"}, the area is 4 by 4, and its first row written is
        // 2,2,3,3 (the bottom row, twice).
        map.areaWidth = static_cast<uint8_t>(room.areas[0].size() * size);
        map.areaHeight = static_cast<uint8_t>(room.areas.size() * size);
        map.area.clear();
        for (auto row = room.areas.rbegin(); row != room.areas.rend(); ++row)
        {
            for (size_t k = 0; k < size; ++k)
            {
                for (const char c : *row)
                {
                    map.area.insert(map.area.end(), size, static_cast<uint8_t>(c - '0'));
                }
            }
        }
    }
    std::vector<uint8_t> mapBytes;
    // The scroll map is written deflated and the set data plain, both into the data folder set in
    // startGame.
    if (!datagen::writeScrollMap(map, mapBytes, error) ||
        !IceDataGen::writeDataFile(mDataFolder, "Room.scb", mapBytes, IceDataGen::Body::Deflated))
    {
        ADD_FAILURE() << "room map: " << error;
        return false;
    }

    datagen::SetDataDesc placements;
    placements.scrollMap = "Room.scb";
    datagen::SetLayerDesc layer;
    // Layer1 is the name loadRoomFiles asks createSetLayer for.
    layer.name = "Layer1";
    for (const cPlacement& p : room.placements)
    {
        datagen::SetPlacementDesc d;
        d.type = p.type;
        d.x = p.x;
        d.y = p.y;
        d.flags = p.flags;
        d.p1 = p.p1;
        d.p2 = p.p2;
        d.p3 = p.p3;
        d.respawn = p.respawn;
        layer.placements.push_back(d);
    }
    placements.layers.push_back(layer);
    for (const cNamedPosition& position : room.positions)
    {
        placements.positions.push_back({position.name, position.x, position.y});
    }
    std::vector<uint8_t> setBytes;
    if (!datagen::writeSetData(placements, setBytes, error) ||
        !IceDataGen::writeDataFile(mDataFolder, "Room.stb", setBytes, IceDataGen::Body::Plain))
    {
        ADD_FAILURE() << "room placements: " << error;
        return false;
    }

    // The room goes along as the legend, so its one-way tiles get bodies.
    return loadRoomFiles("Room.stb", "Room.scb", &room);
}

bool cRoomRunner::loadRoom(const std::string& setDataName, const std::string& scrollMapName)
{
    // Prebuilt files have no legend, so no one-way bodies are added.
    return loadRoomFiles(setDataName, scrollMapName, nullptr);
}

bool cRoomRunner::loadRoomFiles(const std::string& setDataName, const std::string& scrollMapName,
                                const cRoom* legend)
{
    cScene* const stage = scene();
    if (stage == nullptr)
    {
        ADD_FAILURE() << "no stage scene to build the room in";
        return false;
    }
    // The scene must be current for the load requests to find its resource slots.
    stage->publish();
    IceResUpdaterLoadSTB* setLoader = IceResUpdaterLoadSTB::request(setDataName.c_str());
    IceResUpdaterLoadSCB* mapLoader = IceResUpdaterLoadSCB::request(scrollMapName.c_str());
    if (setLoader == nullptr || mapLoader == nullptr)
    {
        ADD_FAILURE() << "no scene slot for the room";
        return false;
    }
    // The holders keep both loaders alive through the waits below.
    const IceResUpdaterLoad::SPtr setHold(setLoader);
    const IceResUpdaterLoad::SPtr mapHold(mapLoader);
    // The reads run on worker threads; waiting for them here makes the frame the room is ready in the same
    // in every run.
    for (const IceResUpdaterLoad* loader : {setHold.get(), mapHold.get()})
    {
        if (loader->request())
        {
            loader->request()->waitDone();
        }
    }
    // runUntil adds its own failure on timeout.
    if (!runUntil([&] { return setLoader->resource()->ready() != 0 && mapLoader->resource()->ready() != 0; },
                  kLoadFrameLimit))
    {
        return false;
    }
    if (setLoader->failed() != 0 || mapLoader->failed() != 0)
    {
        ADD_FAILURE() << "the room's files did not load";
        return false;
    }
    bool made = false;
    // The scroll, bodies and set layer are built between frames, so they all first take part in
    // the same frame.
    betweenFrames(
        [&]
        {
            stage->publish();
            IceScroll* scroll = IceResUpdaterLoadSCB::createScroll();
            if (scroll == nullptr)
            {
                ADD_FAILURE() << "no scroll map made";
                return;
            }
            scroll->setSceneGraph(stage->getObjectGraph());
            // Parented to the camera so the map scrolls with it; point filtering keeps the chips
            // sharp.
            scroll->IceObjParams::setParent(stage->getCamera());
            scroll->setMinFilterPoint();
            scroll->setMagFilterPoint();
            stage->getContext().getLayer(IceSceneContext::kScrollLayer)->addChildTask(scroll);
            if (legend != nullptr)
            {
                // Bodies are added before the set layer, so they exist before any placed work
                // does.
                addLegendBodies(*legend);
            }
            if (IceSSceneContext::instance()->createSetLayer("Layer1", 128.0f, 32.0f) == nullptr)
            {
                ADD_FAILURE() << "no set layer made";
                return;
            }
            made = true;
        });
    return made;
}

void cRoomRunner::addLegendBodies(const cRoom& room)
{
    mBodies.clear();
    IceObjAdjustRoot* ring = IceSScrollEng::instance()->getRing();
    for (size_t r = 0; r < room.rows.size(); ++r)
    {
        // Rows are flipped so the last row is at the bottom: with 3 rows, row 0's centre is at 2.5
        // chips and row 2's at 0.5 chips.
        const float y = kChip * static_cast<float>(room.rows.size() - 1 - r) + kChip * 0.5f;
        for (size_t c = 0; c < room.rows[r].size(); ++c)
        {
            if (room.rows[r][c] != kOneWayBodyTile)
            {
                continue;
            }
            IceObjAdjust::SPtr body = new IceObjAdjust(this, {0.0f, 0.0f, kChip, kChip}, kOneWayBodyAttr);
            // Translation to the chip's centre, for a body one chip square.
            body->getLocalMatrix().setRow(3, kChip * static_cast<float>(c) + kChip * 0.5f, y, 0.0f, 1.0f);
            body->linkTo(*ring);
            // Twice: the first update also counts the jump from the origin as movement.
            body->update();
            body->update();
            // mBodies keeps each body alive until the next legend room or stopGame.
            mBodies.emplace_back(body.get());
        }
    }
}

void cRoomRunner::lookAt(float x, float y)
{
    mLookAtSet = true;
    mLookAtX = x;
    mLookAtY = y;
    // Applied at once and again before every stepped frame, so the camera's own movement never
    // takes over.
    pinCamera();
}

void cRoomRunner::pinCamera()
{
    const cScene* stage = mLookAtSet ? scene() : nullptr;
    cTaskCamera* camera = stage != nullptr ? stage->getCamera() : nullptr;
    if (camera == nullptr)
    {
        return;
    }
    camera->setSkip(true);
    camera->setPosition({mLookAtX, mLookAtY, 0.0f}, true);
    // The camera transform maps world to screen, so it holds the negated camera position.
    IceMatrix& m = camera->getLocalMatrix();
    // Truncated to whole pixels: looking at x 100.7 gives a translation of -100.
    m.setTranslation({std::trunc(-mLookAtX), std::trunc(-mLookAtY), m.getTranslation().z});
}

void cRoomRunner::captureNextFrame()
{
    ASSERT_NE(mGLDevice, nullptr) << "frames are read back only with the OpenGL device";
    // Only the next present is read; opening the shutter lets a drawOnlyCaptured run draw that
    // frame.
    mCaptureArmed = true;
    if (mShutter != nullptr)
    {
        mShutter->setOpen(true);
    }
}

void cRoomRunner::onPresent(IceGraDeviceGL& device)
{
    if (!mCaptureArmed)
    {
        return;
    }
    // Disarmed and closed before reading, so each arm reads exactly one frame.
    mCaptureArmed = false;
    if (mShutter != nullptr)
    {
        mShutter->setOpen(false);
    }
    int32_t width = 0;
    int32_t height = 0;
    if (!readPresentedFrame(device, mPicture, width, height))
    {
        ADD_FAILURE() << "the frame could not be read back";
    }
    mPictureWidth = width;
    mPictureHeight = height;
}

uint32_t cRoomRunner::pixel(int32_t x, int32_t y) const
{
    // Outside the picture, or before any capture, a failure is added and 0 returned.
    if (x < 0 || y < 0 || x >= mPictureWidth || y >= mPictureHeight)
    {
        ADD_FAILURE() << "no captured pixel at " << x << ", " << y;
        return 0;
    }
    const uint8_t* p =
        &mPicture[(static_cast<size_t>(y) * static_cast<size_t>(mPictureWidth) + static_cast<size_t>(x)) *
                  4u];
    // Byte 3 of the pixel goes to the top 8 bits and byte 0 to the lowest.
    return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

std::vector<uint32_t> cRoomRunner::picture() const
{
    std::vector<uint32_t> argb;
    argb.reserve(static_cast<size_t>(mPictureWidth) * static_cast<size_t>(mPictureHeight));
    // Rows are copied in the order they are stored, each pixel through pixel().
    for (int32_t y = 0; y < mPictureHeight; ++y)
    {
        for (int32_t x = 0; x < mPictureWidth; ++x)
        {
            argb.push_back(pixel(x, y));
        }
    }
    return argb;
}

bool cRoomRunner::keepPicture(const std::string& name) const
{
    const std::string file = testOutputPath(name);
    // Fails when no frame was captured, since the width is still 0.
    if (mPictureWidth <= 0 || !writePng(file, mPictureWidth, mPictureHeight, picture()))
    {
        ADD_FAILURE() << "no picture to keep as " << file;
        return false;
    }
    return keepInShotFolder(file, name);
}

cWork* cRoomRunner::addPlayer(int32_t index, float x, float y, bool entry)
{
    cEventBase* event = stageEvent();
    if (event == nullptr)
    {
        ADD_FAILURE() << "no stage event to make the player";
        return nullptr;
    }
    cWork* player = nullptr;
    // The player is made between frames, with the scene current and its sprites requested, then
    // positioned and made the event's player.
    betweenFrames(
        [&]
        {
            scene()->publish();
            loadPlayerSprites();
            player = event->createPlayer(index, entry);
            if (player != nullptr)
            {
                enterPlayer(*player, x, y);
            }
        });
    if (player == nullptr)
    {
        ADD_FAILURE() << "no player made for index " << index;
    }
    return player;
}

uint32_t cRoomRunner::screenPixel(float x, float y) const
{
    const IceWndView* view = sApplication::instance()->getMainView();
    const IceVector3 centre = view->getWorldMatrix().getTranslation();
    // The scale is the smaller of the view's two ratios to the game screen.
    const float scale = std::min(view->getWidth() / sApplication::kScreenWidth,
                                 view->getHeight() / sApplication::kScaleHeight);
    const float px = static_cast<float>(mPictureWidth) / 2.0f + centre.x + scale * x;
    // The y is flipped because picture rows go down: a 640 by 480 picture, a view at the origin,
    // scale 2 and world point (10,5) give pixel (340, 230).
    const float py = static_cast<float>(mPictureHeight) / 2.0f - centre.y - scale * y;
    return pixel(static_cast<int32_t>(std::floor(px)), static_cast<int32_t>(std::floor(py)));
}

bool cRoomRunner::lightNear(float x, float y, float radius, uint32_t least) const
{
    // Samples a square of side 2 times radius at half-unit steps (radius 1 gives 25 samples), and
    // returns true at the first pixel whose three low bytes all reach `least`; the top byte is
    // ignored.
    for (float dy = -radius; dy <= radius; dy += 0.5f)
    {
        for (float dx = -radius; dx <= radius; dx += 0.5f)
        {
            const uint32_t c = screenPixel(x + dx, y + dy);
            if ((c >> 16 & 0xFFu) >= least && (c >> 8 & 0xFFu) >= least && (c & 0xFFu) >= least)
            {
                return true;
            }
        }
    }
    return false;
}

void cRoomRunner::registerTypes(std::span<const IceSetObjInfo> rows)
{
    mTypes.assign(cObjectTypes::table().begin(), cObjectTypes::table().end());
    mTypes.insert(mTypes.end(), rows.begin(), rows.end());
    // Each room's types are the game's table plus the test's rows; registration returning false is
    // reported as an earlier set layer still alive.
    EXPECT_TRUE(IceSSetEng::instance()->registerObjectTypes(mTypes)) << "a set layer of an earlier room lives on";
}

void cRoomRunner::script(int32_t frameNumber, int32_t button, cAction action, cDevice device)
{
    // Frame numbers match mFrame in step, which is incremented before the script applies, so frame
    // 1 is the first stepped frame.
    mScript.add(frameNumber, button, action, device);
}

void cRoomRunner::scriptCode(int32_t frameNumber, int32_t code, cAction action, cDevice device)
{
    mScript.addCode(frameNumber, code, action, device);
}

void cRoomRunner::afterFrame()
{
    if (sMixer != nullptr)
    {
        // One frame of output is mixed into a local buffer and dropped, so the mixer advances at
        // the game's frame rate.
        std::vector<float> out(kMixFramesPerFrame * IceAudioMixer::kOutputChannels);
        sMixer->mix(out.data(), kMixFramesPerFrame);
    }
    mRecords.afterFrame();
    for (const std::function<void()>& work : mAfterFrame)
    {
        work();
    }
}

cGameData& cRoomRunner::startNewGame(int32_t type, int32_t mode)
{
    // Always game data slot 0; the stage starts with the record just reset.
    cGameData* record = sDataManager::instance()->getGameData(0);
    record->startNewGame(type, mode);
    sGameManager::instance()->setGameData(record);
    sGameManager::instance()->startStage(false);
    return *record;
}

void cRoomRunner::loadPlayerSprites()
{
    if (!cWork::isResourceLoaded(cTestPlayer::kSpriteSet))
    {
        // Requested only if not yet loaded; mSpriteSets holds the loader until stopGame.
        mSpriteSets.emplace_back(new IceResUpdaterLoadOSB(cTestPlayer::kSpriteSet, false));
    }
}

cPlBase* cRoomRunner::placePlayer(const std::function<cPlBase*()>& make, float x, float y)
{
    cPlBase* player = nullptr;
    betweenFrames(
        [&]
        {
            loadPlayerSprites();
            // make must return a player; enterPlayer dereferences it.
            player = make();
            enterPlayer(*player, x, y);
        });
    return player;
}

cTestActor* cRoomRunner::standInPlayer(float x, float y)
{
    // Made once, then only moved on later calls.
    auto* player = dynamic_cast<cTestActor*>(mStandIn.get());
    if (player == nullptr)
    {
        player = new cTestActor(cWork::kKindPlayer, 0);
        player->setVital(12);
        player->attachToLayer(kPlayerLayer, nullptr, true);
        stageEvent()->setPlayer(player);
        mStandIn = player;
    }
    player->setPos(IceVector3(x, y, 0.0f));
    return player;
}

uint32_t cRoomRunner::motionOf(const TitleUtil::cObjSeq& holder)
{
    const IceObjSeq* seq = holder.getObjSeq();
    return seq != nullptr ? seq->getCurrentHash() : 0u;
}

void cRoomRunner::enterPlayer(cWork& player, float x, float y)
{
    if (auto* hittable = dynamic_cast<cHitWork*>(&player))
    {
        hittable->setPos({x, y, 0.0f});
    }
    if (auto* base = dynamic_cast<cPlBase*>(&player))
    {
        base->framePos = base->getPos();
    }
    // Positioned before it joins the player layer and becomes the event's player.
    player.attachToLayer(kPlayerLayer, nullptr, true);
    stageEvent()->setPlayer(&player);
}

void cRoomRunner::betweenFrames(const std::function<void()>& work)
{
    IceSGraEng* graphics = IceSGraEng::instance();
    if (graphics != nullptr)
    {
        // Work done between frames records into a fresh buffer, and its commands are handed off
        // and executed at once rather than waiting for a frame.
        graphics->resetRecordBuffer();
    }
    work();
    if (graphics != nullptr)
    {
        graphics->handOff();
        (void)graphics->executeCommands();
    }
}

void cRoomRunner::step(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        // The clock is a fake one, so a file read on its own thread would take more frames the busier the
        // machine is: each frame waits for the files asked for before it, as the road runner's do.
        if (IceSStorageEng* storage = IceSStorageEng::instance())
        {
            // Each frame waits for the reads asked for before it; then input, camera pin, the
            // frame itself and the after-frame work run, in that order.
            storage->waitForRequests();
        }
        ++mFrame;
        mScript.apply(mFrame, *mHostInput);
        pinCamera();
        runFrames(1);
        afterFrame();
    }
}

bool cRoomRunner::stepUntil(const std::function<bool()>& done, int32_t limit)
{
    // done is checked before each step and once after the last: with limit 3 and done true after 3
    // steps, the final check returns true. A limit of 0 only checks. Unlike runUntil, a timeout
    // adds no failure.
    for (int32_t i = 0; i < limit; ++i)
    {
        if (done())
        {
            return true;
        }
        step(1);
    }
    return done();
}

bool cRoomRunner::runUntil(const std::function<bool()>& done, int32_t limit)
{
    for (int32_t i = 0; i < limit; ++i)
    {
        if (done())
        {
            return true;
        }
        step(1);
    }
    if (done())
    {
        return true;
    }
    // A timeout is a test failure here, unlike in stepUntil.
    ADD_FAILURE() << "the condition did not come true within " << limit << " frames";
    return false;
}

void cRoomRunner::watch(const std::string& name, std::function<double()> read)
{
    mRecords.watch(name, std::move(read));
}
