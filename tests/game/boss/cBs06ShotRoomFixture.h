#pragma once

// Boss 6's parasols, needle ball and needles and its entrance whirlwind in a boss room of their own, owned by
// a stand-in boss (the scripted test boss, implementing boss 6's owner interface): the test writes its
// status bytes and parasol slots, the stand-in answers the whirlwind's motion entries from boss 6's motion
// table and plays from stage 6's sound group as the boss does. The room is one screen, 25 × 15 chips, walled
// on every side: the floor's top at y 16, the ceiling's underside at y 224, the outer walls' faces at x 16
// and 384. A pillar (column 20) closes the main room at x 320 and, with column 23, leaves a pocket 32 pixels
// wide (x 336-368) beside it. The floor has a hole 48 pixels wide by the left wall (x 16-64), through which a
// work falls out of the room. The camera stands at the room's centre; the common effects are loaded.

#include "game/boss/boss06/cBs06ShotNames.h"
#include "game/boss/boss06/cEffBs06AppTornado.h"
#include "game/boss/boss06/cEshBs06Needle.h"
#include "game/boss/boss06/cEshBs06Parasol.h"
#include "game/boss/boss06/iBs06Owner.h"
#include "tests/game/boss/cBsShotRoomFixture.h"
#include "tests/game/support/cTestEnemy.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

/// The owner every work of these tests has.
class cBs06StandIn : public cTestShotOwner<cBs06StandIn, iBs06Owner>
{
public:
    static constexpr uint32_t kType = kKindBoss << 16 | 0x7F06;
    static IceSetObjInfo typeRow() { return row(kType, "Bs_06.osb/EmTest00.osb"); }

    using cTestShotOwner::cTestShotOwner;

    cBs06Status::A& getStatusA() override { return statusA; }
    cBs06Status::B& getStatusB() override { return statusB; }
    /// Entries 4-7 of boss 6's motion table: the whirlwind's.
    uint32_t getMotionHash(int32_t index) const override
    {
        const int32_t i = index - cBs06ShotNames::kTornadoFrontIndex;
        return i >= 0 && i < static_cast<int32_t>(cBs06ShotNames::kTornadoMotions.size())
                   ? cBs06ShotNames::kTornadoMotions[static_cast<size_t>(i)]
                   : 0u;
    }
    cEshBs06Parasol* getParasol(int32_t slot) override
    {
        return slot >= 0 && slot < kParasolSlots ? parasols[static_cast<size_t>(slot)].get() : nullptr;
    }

    cBs06Status::A statusA;
    cBs06Status::B statusB;
    std::array<IceWeakLink<cEshBs06Parasol>, kParasolSlots> parasols;
};

class cBs06ShotRoomTest : public cBsShotRoomTest<cBs06StandIn>
{
protected:
    static constexpr float kCameraX = 200.0f;
    static constexpr float kCameraY = 120.0f;
    static constexpr float kFloorTop = 16.0f;
    static constexpr float kCeiling = 224.0f;
    static constexpr float kLeftFace = 16.0f;
    /// The pillar's left face: the main room's right wall.
    static constexpr float kRightFace = 320.0f;
    /// The pocket beside the pillar, 32 pixels wide.
    static constexpr float kPocketLeft = 336.0f;
    static constexpr float kPocketRight = 368.0f;
    /// The floor's hole.
    static constexpr float kHoleLeft = 16.0f;
    static constexpr float kHoleRight = 64.0f;

    cBossSetup bossRoom() override
    {
        cBossSetup setup;
        setup.row = cBs06StandIn::typeRow();
        setup.placeX = kCameraX;
        setup.cameraX = kCameraX;
        setup.cameraY = kCameraY;
        setup.soundGroup = "GROUP_ST_06";
        setup.moreSprites = {"EffCmm.osb"};
        setup.layout.width = 25;
        setup.layout.height = 15;
        setup.layout.floorRows = 1;
        setup.layout.ceilingRows = 1;
        setup.layout.leftWall = true;
        setup.layout.rightWall = true;
        setup.motionNames.assign(std::begin(cBs06ShotNames::kShotNames),
                                 std::end(cBs06ShotNames::kShotNames));
        setup.motionNames.insert(setup.motionNames.end(), std::begin(cBs06ShotNames::kTornadoNames),
                                 std::end(cBs06ShotNames::kTornadoNames));
        setup.motionNames.insert(setup.motionNames.end(), std::begin(cBs06ShotNames::kCrimsonNames),
                                 std::end(cBs06ShotNames::kCrimsonNames));
        return setup;
    }

    void editRoom(cRoom& room) override
    {
        for (size_t r = 1; r + 1 < room.rows.size(); ++r)
        {
            room.rows[r][20] = '#';
            room.rows[r][23] = '#';
        }
        for (size_t c = 1; c <= 3; ++c)
        {
            room.rows.back()[c] = '.';
        }
    }

    /// The last frame an entry of `kind` with `text` was journaled; −1 when none was.
    int32_t last(const std::string& kind, const std::string& text) const
    {
        const std::vector<int32_t> f = mJournal.frames(kind, text);
        return f.empty() ? -1 : f.back();
    }
    int32_t lastMotion(const std::string& motion) const { return last("motion", motion); }

    /// Stands the boss at `at` (between frames).
    void moveBoss(const IceVector3& at) { boss()->setPos(at); }

    /// A parasol of `index` made by the stand-in into slot `slot`, between frames.
    cEshBs06Parasol* parasol(int8_t index, float direction, int32_t slot = 0)
    {
        cEshBs06Parasol::Desc desc;
        desc.owner = boss();
        desc.spawnParam = boss()->getPlacement();
        desc.position = boss()->getPos();
        desc.direction = direction;
        desc.index = index;
        cEshBs06Parasol* made = cEshBs06Parasol::create(desc);
        if (slot >= 0 && slot < iBs06Owner::kParasolSlots)
        {
            boss()->parasols[static_cast<size_t>(slot)].set(made);
        }
        return made;
    }

    std::vector<cEshBs06Needle*> needles() { return live<cEshBs06Needle>(cEshWork::kLayer); }

    /// Frames a sound (by its hash) was asked for, whether or not the loaded sounds hold it.
    std::vector<int32_t> soundFrames(uint32_t hash) const
    {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08x", hash);
        std::vector<int32_t> out = mJournal.frames("sound", text);
        for (int32_t f : mJournal.frames("sound", std::string(text) + " refused"))
        {
            out.push_back(f);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    static int32_t lastOf(const std::vector<int32_t>& frames) { return frames.empty() ? -1 : frames.back(); }

    /// Steps until parasol `p` is in `action`, at most `limit` frames; false when it never was.
    bool untilAction(const IceWeakLink<cEshBs06Parasol>& p, int32_t action, int32_t limit)
    {
        return stepUntil([&] { return p.get() != nullptr && p->getAction() == action; }, limit);
    }
};
