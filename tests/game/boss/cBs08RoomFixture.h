#pragma once

// Boss 8's room (a cBossRoom): the stage-8 boss room's floor (its top at y 2736) under a room reaching far
// above the screen, the camera pinned where the stage's camera settles for the first battle, boss 8 placed
// at the room's middle, its sprite sets and stage 8's sounds loaded, the stage-8 responder answering and the
// journal running.

#include "game/boss/boss08/cBs08.h"
#include "game/boss/boss08/cEffBs08.h"
#include "game/boss/boss08/cEshBs08Camel.h"
#include "game/boss/boss08/cEshBs08Region.h"
#include "game/hud/cHudScreenMask.h"
#include "tests/game/support/cBossRoom.h"
#include "tests/game/support/cBossTestKit.h"

#include <iterator>
#include <string>
#include <vector>

namespace cBs08Room
{
constexpr int32_t kFloorRows = 171;
constexpr float kFloorTop = 2736.0f;
static_assert(kFloorTop == kFloorRows * 16.0f);
constexpr float kCameraX = 2600.0f;
constexpr float kCameraY = 2832.0f;
constexpr float kPlaceX = 2600.0f;
/// The stage event's cue 2 and the boss's own cues play these background animations of the room.
inline const char* const kRoomSequences[] = {cBs08::kFlashSequence, cBs08::kStartOutSequence,
                                             cEvent08::kClearOutSequence};

inline cBossRoom::cBossSetup setup(const IceSetObjInfo& row)
{
    cBossRoom::cBossSetup setup;
    setup.row = row;
    setup.placeX = kPlaceX;
    setup.soundGroup = "GROUP_ST_08";
    setup.cameraX = kCameraX;
    setup.cameraY = kCameraY;
    setup.motionNames.assign(std::begin(cBs08Names::kMotionNames), std::end(cBs08Names::kMotionNames));
    setup.layout.width = 200;
    setup.layout.height = 200;
    setup.layout.floorRows = kFloorRows;
    for (const char* name : kRoomSequences)
    {
        setup.layout.sequences.push_back({name, '.', {{'.', 4}}});
    }
    return setup;
}
} // namespace cBs08Room

class cBs08RoomTest : public cBossRoom
{
protected:
    static constexpr float kFloorTop = cBs08Room::kFloorTop;
    static constexpr float kCameraX = cBs08Room::kCameraX;
    static constexpr float kCameraY = cBs08Room::kCameraY;

    /// Whether the stage-8 responder answers (its cues play); otherwise the plain one.
    virtual bool stageEightEvent() { return true; }

    cBossSetup bossRoom() override { return cBs08Room::setup(cBs08::typeRow()); }

    void beforeStart() override
    {
        if (stageEightEvent())
        {
            cEvent08Responder::install();
        }
    }

    void afterJournal() override { mJournal.setDescribe(&describe); }

    static std::string describe(IceTask& task)
    {
        if (dynamic_cast<cBs08*>(&task) != nullptr)
        {
            return "boss";
        }
        if (auto* glass = dynamic_cast<cEffBs08StainedGlassParts*>(&task))
        {
            return "glass " + std::to_string(glass->getPieces().size());
        }
        if (dynamic_cast<cEffBs08CoinBrokenPiece*>(&task) != nullptr)
        {
            return "coin";
        }
        if (dynamic_cast<cEshBs08Region*>(&task) != nullptr)
        {
            return "region";
        }
        if (auto* shell = dynamic_cast<cEshBs08Camel*>(&task))
        {
            return shell->isGreen() ? "shell g" : "shell";
        }
        if (dynamic_cast<cEffBs08CamelGDead*>(&task) != nullptr)
        {
            return "shell g burst";
        }
        if (dynamic_cast<cHudScreenMask*>(&task) != nullptr)
        {
            return "mask";
        }
        return {};
    }

    /// The answers of whichever responder runs.
    cBossAnswers* answers()
    {
        if (cEvent08Responder* eight = cEvent08Responder::current())
        {
            return eight;
        }
        return cBossResponder::current();
    }

    cBs08* boss() { return findBoss<cBs08>(); }

    /// The works of class T under the shot layer that have not asked to go.
    template <class T> std::vector<T*> shots()
    {
        std::vector<T*> out;
        if (IceSceneTaskRoot* layer = context().getLayer(cBs08::kShotLayer))
        {
            for (const auto& child : layer->getChildren())
            {
                if (auto* t = dynamic_cast<T*>(child.get()); t != nullptr && !t->isEndRequested())
                {
                    out.push_back(t);
                }
            }
        }
        return out;
    }
};
