#pragma once

// Boss 6 in a room shaped as its stage's boss room (a cBossRoom, one screen of 25 × 15 chips): the floor's top
// at y 48 (three rows), the ceiling's underside at y 224, the west wall two chips thick (its face at x 32) and,
// on the east, a wall hanging from the ceiling down to y 80 (columns 23-24, its face at x 368) that turns the
// hovering boss and leaves a passage 32 high over the floor. The boss is placed at x 100 from its real row;
// the room's "RoomBlood" animation exists; stage 6's sounds and the common effects are loaded; the responder
// event and the journal run. No player unless a test makes one.

#include "game/boss/boss06/cBs06.h"
#include "game/boss/boss06/cEshBs06BloodyRain.h"
#include "game/boss/boss06/cEshBs06BloodyStorm.h"
#include "game/boss/boss06/cEshBs06CrimsonDrop.h"
#include "game/boss/boss06/cEshBs06Needle.h"
#include "game/boss/boss06/cEshBs06Parasol.h"
#include "tests/game/support/cBossRoom.h"
#include "tests/game/support/cBossTestKit.h"

#include <iterator>
#include <string>
#include <vector>

/// The room: one screen over the stage's boss room, the boss placed 68 px east of the west wall's face.
inline cBossRoom::cBossSetup bs06StageRoom()
{
    cBossRoom::cBossSetup setup;
    setup.row = cBs06::typeRow();
    setup.placeX = 100.0f;
    setup.cameraX = 200.0f;
    setup.cameraY = 120.0f;
    setup.soundGroup = "GROUP_ST_06";
    setup.moreSprites = {"EffCmm.osb"};
    setup.layout.width = 25;
    setup.layout.height = 15;
    setup.layout.floorRows = 3;
    setup.layout.ceilingRows = 1;
    setup.layout.leftWall = true;
    setup.layout.sequences.push_back({"RoomBlood", '.', {{'.', 4}}});
    setup.motionNames.assign(std::begin(cBs06::kMotionNames), std::end(cBs06::kMotionNames));
    setup.motionNames.push_back("parasol_step");
    return setup;
}

/// The west wall's second column; the east wall hanging from the ceiling down to y 80 (rows 1-9).
inline void bs06Walls(cRoomRunner::cRoom& room)
{
    for (std::string& row : room.rows)
    {
        row[1] = '#';
    }
    for (size_t r = 1; r <= 9; ++r)
    {
        room.rows[r][23] = '#';
        room.rows[r][24] = '#';
    }
}

class cBs06RoomTest : public cBossRoom
{
protected:
    static constexpr float kCameraX = 200.0f;
    static constexpr float kCameraY = 120.0f;
    static constexpr float kPlaceX = 100.0f;
    static constexpr float kFloorTop = 48.0f;
    static constexpr float kCeiling = 224.0f;
    static constexpr float kWestFace = 32.0f;
    static constexpr float kEastFace = 368.0f;
    /// The hanging wall's lower edge.
    static constexpr float kHangingBottom = 80.0f;

    cBossSetup bossRoom() override { return bs06StageRoom(); }
    void editRoom(cRoom& room) override { bs06Walls(room); }

    void afterJournal() override { mJournal.setDescribe(&describe); }

    static std::string describe(IceTask& task)
    {
        if (dynamic_cast<cBs06*>(&task) != nullptr)
        {
            return "boss";
        }
        if (auto* p = dynamic_cast<cEshBs06Parasol*>(&task))
        {
            return "parasol " + std::to_string(p->getIndex());
        }
        if (dynamic_cast<cEshBs06NeedleCore*>(&task) != nullptr)
        {
            return "needle core";
        }
        if (dynamic_cast<cEshBs06BloodyRain*>(&task) != nullptr)
        {
            return "rain";
        }
        if (dynamic_cast<cEshBs06BloodyStorm*>(&task) != nullptr)
        {
            return "storm";
        }
        if (dynamic_cast<cEshBs06CrimsonDropMng*>(&task) != nullptr)
        {
            return "crimson";
        }
        if (dynamic_cast<cEffBs06AppTornado*>(&task) != nullptr)
        {
            return "tornado";
        }
        return {};
    }

    cBs06* boss() { return findBoss<cBs06>(); }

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

    /// Runs the appearance until the first action has started (state 5 answered).
    void toFight()
    {
        ASSERT_TRUE(runToState(cEventBase::kBossAppeared, 900));
        ASSERT_TRUE(stepUntil([&] { return boss() != nullptr && boss()->getCurrentAction() > 0; }, 30));
    }

    /// Starts action `body` on the fighting boss (between frames), as the action table would.
    void start(bool (cBs06::*body)(IceTask::IceContext&, IceTask::IceContext::Stack&))
    {
        boss()->startState(body);
    }
    /// Starts action `body` (of id `id`) and runs it until the table's next action has begun.
    void runAction(bool (cBs06::*body)(IceTask::IceContext&, IceTask::IceContext::Stack&), int32_t id)
    {
        start(body);
        step(1);
        ASSERT_EQ(boss()->getCurrentAction(), id);
        ASSERT_TRUE(runUntil([&] { return boss()->getCurrentAction() != id; }, 900));
    }
};
