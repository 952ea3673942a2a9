#pragma once

// Boss 5 in its room (a cBossRoom): the room spans world x 0-7200 so that the boss's own x values (6400-7200)
// lie in it, open above, its floor (two rows, top at y 32) only under x 6600-7200 with the breakable chips
// 48-58 in its lower row (the chip breaker finds them on screen; the floor's top stays whole, as the stage's
// does), and the mast standing on it; the camera stands at (6800, 120), so the screen spans
// x 6600-7000 and y 0-240. The boss is placed at the camera's x; its sprite sets and stage 5's sounds are
// loaded, the responder event and the journal run, and the journal notes the room's background animations as
// they start ("seq+") and stop ("seq-"). No player unless a test makes one.

#include "engine/core/IceNameHash.h"
#include "engine/world/IceScroll.h"
#include "game/boss/boss05/cBs05.h"
#include "game/boss/boss05/cEffBs05.h"
#include "game/boss/boss05/cEshBs05.h"
#include "game/gimmick/cGmk32.h"
#include "tests/game/support/cBossRoom.h"
#include "tests/game/support/cBossTestKit.h"

#include <iterator>
#include <map>
#include <string>
#include <vector>

/// Boss 5's room as its stage has it, for the room tests and the fight.
struct cBs05Room
{
    static constexpr float kCameraX = 6800.0f;
    static constexpr float kCameraY = 120.0f;
    static constexpr float kFloorTop = 32.0f;
    static constexpr int32_t kFloorFromColumn = 412;
    static constexpr int32_t kBreakablesColumn = 420;
    /// The mast, where stage 5's boss rooms stand it.
    static constexpr float kMastX = 6968.0f;

    static inline const char* const kSequences[] = {
        cBs05::kThunderLoop1, cBs05::kThunderLoop2, cBs05::kBossThunder,    cBs05::kMast,  cBs05::kMastFlash,
        cBs05::kBossFlashIn,  cBs05::kBossFlashLoop, cBs05::kBossFlashOut, cBs05::kRain,
        cBs05::kRainOut,      cBs05::kBossSuperIn,   cBs05::kBossSuperLoop, cBs05::kBossSuperOut,
        cBs05::kMastStop,
    };

    static cBossRoom::cBossSetup setup(const IceSetObjInfo& row)
    {
        cBossRoom::cBossSetup setup;
        setup.row = row;
        setup.placeX = kCameraX;
        setup.cameraX = kCameraX;
        setup.cameraY = kCameraY;
        setup.soundGroup = "GROUP_ST_05";
        setup.moreSprites = {cGmk32::kSpriteSet};
        setup.motionNames.assign(std::begin(cBs05Names::kMotionNames), std::end(cBs05Names::kMotionNames));
        setup.layout.width = 450;
        setup.layout.height = 20;
        setup.layout.floorRows = 2;
        for (uint16_t chip = cBossRoom::kFirstBreakableChip; chip <= cBossRoom::kLastBreakableChip; ++chip)
        {
            setup.layout.breakables.push_back(
                {0, kBreakablesColumn + chip - cBossRoom::kFirstBreakableChip, 1, chip});
        }
        for (const char* name : kSequences)
        {
            setup.layout.sequences.push_back({name, '.', {{'.', 4}}});
        }
        return setup;
    }

    /// No floor left of x 6600; the mast on the floor.
    static void edit(cRoomRunner::cRoom& room)
    {
        for (size_t r = room.rows.size() - 2; r < room.rows.size(); ++r)
        {
            for (int32_t c = 0; c < kFloorFromColumn; ++c)
            {
                room.rows[r][static_cast<size_t>(c)] = '.';
            }
        }
        room.placements.push_back({cGmk32::kType, kMastX, kFloorTop});
    }
};

class cBs05RoomTest : public cBossRoom
{
protected:
    static constexpr float kCameraX = cBs05Room::kCameraX;
    static constexpr float kCameraY = cBs05Room::kCameraY;
    static constexpr float kFloorTop = cBs05Room::kFloorTop;
    static constexpr float kHoverY = kFloorTop + 96.0f;

    cBossSetup bossRoom() override { return cBs05Room::setup(cBs05::typeRow()); }
    void editRoom(cRoom& room) override { cBs05Room::edit(room); }

    void afterJournal() override
    {
        mJournal.setDescribe(&describe);
        afterEachFrame(
            [this]
            {
                IceScroll* map = scrollMap();
                if (map == nullptr)
                {
                    return;
                }
                for (const char* name : cBs05Room::kSequences)
                {
                    const bool playing = map->isSequencePlaying(IceNameHash(name));
                    bool& was = mPlaying[name];
                    if (playing != was)
                    {
                        mJournal.add(playing ? "seq+" : "seq-", name);
                        was = playing;
                    }
                }
            });
    }

    static std::string describe(IceTask& task)
    {
        if (dynamic_cast<cBs05*>(&task) != nullptr)
        {
            return "boss";
        }
        if (auto* shot = dynamic_cast<cEshBs05*>(&task))
        {
            return "shot " + std::to_string(shot->getShotKind());
        }
        return {};
    }

    cBs05* boss() { return findBoss<cBs05>(); }
    /// The standing mast; null once it broke.
    cGmk32* mast()
    {
        for (cGmk32* m : live<cGmk32>(cGmkWork::kLayer))
        {
            if (m->getFlags() == cGmk32::kStanding)
            {
                return m;
            }
        }
        return nullptr;
    }
    /// The fight-long watchers, as the intro starts them: the death and the tornado's sound.
    void startWatchers()
    {
        boss()->launchCoroutine(&cBs05::move, new IceTask::IceCoArgs, cBs05::kGroupWatch);
        boss()->launchCoroutine(&cBs05::tornadoStormSeCall, new IceTask::IceCoArgs, cBs05::kGroupWatch);
    }

    /// The boss's live shots of `kind` under `layer`.
    std::vector<cEshBs05*> shots(uint32_t kind, int32_t layer = cEshWork::kLayer)
    {
        std::vector<cEshBs05*> out;
        for (cEshBs05* s : live<cEshBs05>(layer))
        {
            if (s->getShotKind() == kind && !s->isFinished())
            {
                out.push_back(s);
            }
        }
        return out;
    }

    /// The first frame of `text` among the journal's entries of `kind` at or after `from`; −1 when none.
    int32_t firstAfter(const std::string& kind, const std::string& text, int32_t from = 0) const
    {
        for (int32_t f : mJournal.frames(kind, text))
        {
            if (f >= from)
            {
                return f;
            }
        }
        return -1;
    }

    std::map<std::string, bool> mPlaying;
};

/// The room with the intro held back: the boss stands hidden on the floor under its placement.
class cBs05HeldRoomTest : public cBs05RoomTest
{
protected:
    void beforeRoom() override { cBossResponder::current()->introAllowed = false; }
    void SetUp() override
    {
        cBs05RoomTest::SetUp();
        step(3);
        ASSERT_NE(boss(), nullptr);
    }

    /// The boss shown hovering at hover point `side` (1 the right one, as the fight begins), facing into
    /// the room, starting `attack` with the next frame.
    void startHovering(int32_t side, bool (cBs05::*attack)(IceTask::IceContext&, IceTask::IceContext::Stack&))
    {
        cBs05* b = boss();
        b->setVisible(true);
        b->warpToSide(side == 1 ? 0 : 1);
        b->setPos(IceVector3(b->getPos().x, kHoverY, 0.0f));
        b->setSide(side);
        b->setDirection(side);
        b->startState(attack);
    }
};
