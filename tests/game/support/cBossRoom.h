#pragma once

// A boss in a room of its own, on the room runner: the room from a few numbers, the boss placed from its real
// object-type row, its sprite sets and its stage's sounds loaded, the camera pinned where its stage's camera
// stands, the responder event answering its hand-shake and the journal recording what it does.
//
// A fixture derives from cBossRoom and answers bossRoom(); boss 1's room (tests/game/boss/cBs01RoomFixture.h)
// is the model:
//
//     class cBsNNRoomTest : public cBossRoom
//     {
//     protected:
//         cBossSetup bossRoom() override
//         {
//             cBossSetup setup;
//             setup.row = cBsNN::typeRow();
//             setup.placeX = 160.0f;
//             setup.cameraX = 480.0f;
//             setup.cameraY = 112.0f;
//             setup.soundGroup = "GROUP_ST_0N";
//             setup.motionNames = {std::begin(kNames), std::end(kNames)};
//             return setup;
//         }
//         cBsNN* boss() { return findBoss<cBsNN>(); }
//     };

#include "engine/platform/IceResUpdaterLoadSound.h"
#include "engine/world/IceResObjSeq.h"
#include "engine/world/IceSSetEng.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cRoomRunner.h"
#include "tests/game/support/cShownWorks.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class cTestActor;
class IceScroll;

class cBossRoom : public cRoomRunner
{
public:
    /// The breakable chips 48-58 (the boss rooms' chip breaker turns them into broken ones) are drawn by the
    /// characters of the same code, '0' (48) to ':' (58); they are solid.
    static constexpr uint16_t kFirstBreakableChip = 48;
    static constexpr uint16_t kLastBreakableChip = 58;
    static constexpr char breakableTile(uint16_t chip) { return static_cast<char>(chip); }
    /// The empty chip is chip 0 in a room with breakables, as the breaker's broken chips expect.
    static constexpr uint16_t kEmptyChip = 0;
    /// The attribute of the breakables: a solid block, as '#'.
    static constexpr uint32_t kSolidAttribute = 16;

    /// The room, in chips (16 pixels), the top row first in the map but counted here from the bottom.
    struct cLayout
    {
        int32_t width = 60;
        int32_t height = 12;
        /// Solid rows at the bottom: the floor's top lies at floorRows × 16.
        int32_t floorRows = 1;
        /// Solid rows at the top; 0: the room is open above.
        int32_t ceilingRows = 0;
        /// A solid column at the left and right edge.
        bool leftWall = false;
        bool rightWall = false;
        /// A run of breakable chips: `count` chips of number `chip` (48-58) in row `row` (0 the bottom row)
        /// from column `column` on, in place of what the room had there.
        struct cBreakables
        {
            int32_t row = 0;
            int32_t column = 0;
            int32_t count = 1;
            uint16_t chip = kFirstBreakableChip;
        };
        std::vector<cBreakables> breakables;
        /// The scroll map's named background animations the boss plays.
        std::vector<cSequence> sequences;
    };

    /// The boss and where it fights.
    struct cBossSetup
    {
        /// Its object-type row, as the game registers it (or a test's variant of it); the room places the
        /// boss by its type and loads the sprite sets it preloads.
        IceSetObjInfo row;
        /// The placement (the row's factory may stand the boss away from it).
        float placeX = 0.0f;
        /// The placement's y; the floor's top when not given.
        std::optional<float> placeY;
        uint8_t flags = 0;
        uint32_t p1 = 0;
        uint32_t p2 = 0;
        uint32_t p3 = 0;
        /// Sprite sets loaded besides those of the row.
        std::vector<std::string> moreSprites;
        /// The stage's sound group ("GROUP_ST_01"); none when empty.
        std::string soundGroup;
        /// Where the stage's camera stands for the fight.
        float cameraX = 0.0f;
        float cameraY = 0.0f;
        /// The runner's player stand-in (an actor of the player's kind, vital 12) on the floor at this x;
        /// none when not given.
        std::optional<float> playerX;
        /// The names the journal translates motion hashes by.
        std::vector<const char*> motionNames;
        cLayout layout;
        /// Frames the boss may take to spawn.
        int32_t spawnLimit = 30;
    };

protected:
    /// The boss and its room.
    virtual cBossSetup bossRoom() = 0;
    /// What the game starts with.
    virtual cOptions options() { return {}; }
    /// Runs before the game starts (stand-ins whose makers must be installed first).
    virtual void beforeStart() {}
    /// Runs once the journal is attached (its names for the boss's works, more watches).
    virtual void afterJournal() {}
    /// Runs before the room is built: the event may be told to hold back, or taken away.
    virtual void beforeRoom() {}
    /// Changes the room before it is built.
    virtual void editRoom(cRoom& /*room*/) {}
    /// Runs after the game stopped (the stand-ins' makers go).
    virtual void afterStop() {}

    void SetUp() override;
    void TearDown() override;

    /// The room a layout makes: rows of '.', the floor, ceiling and walls of '#', the breakables.
    static cRoom makeRoom(const cLayout& layout);

    /// The first work of class T under the row's layer that has not asked to go; null before the boss
    /// spawned or once it asked to go.
    template <class T> T* findBoss()
    {
        return cShownWorks::findOnLayer<T>(&context(), static_cast<int32_t>(mSetup.row.layer));
    }
    /// Gone: destroyed, or asked to go.
    template <class T> static bool gone(const IceWeakLink<T>& w)
    {
        return w.get() == nullptr || w.get()->isEndRequested();
    }
    /// The runner's player stand-in (standInPlayer) at (x, y), y the floor's top when not given.
    cTestActor* player(float x, std::optional<float> y = std::nullopt);
    /// Runs until the boss has written `state` (or the limit fails the test).
    bool runToState(int32_t state, int32_t limit);
    /// The room's scroll map; null before it is built.
    static IceScroll* scrollMap();
    /// The y of the floor's top.
    float floorTop() const { return static_cast<float>(mSetup.layout.floorRows) * kChip; }
    const cBossSetup& setup() const { return mSetup; }

    cBossJournal mJournal;
    /// The player stand-in; null until player() made it.
    cTestActor* mPlayer = nullptr;

    /// Whether the boss has spawned: by default a boss work under the row's layer.
    virtual bool bossSpawned();

private:
    cBossSetup mSetup;
    std::vector<IceResUpdaterLoadOSB::SPtr> mSprites;
    IceTSharedPointer<IceResUpdaterLoadSound> mSounds;
};
