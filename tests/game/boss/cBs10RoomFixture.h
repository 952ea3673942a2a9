#pragma once

// Boss 10's room (a cBossRoom): one screen 400 px wide closed by a one-chip wall at each edge (their faces at
// the camera's x ± 184), a floor four chips deep, the camera pinned over it, boss 10 placed left of the middle, its
// sprite set and stage 9's sounds loaded, the responder answering and the journal running. The director is
// not made yet; the shot controller is the boss's own.

#include "game/boss/boss10/cBs10.h"
#include "game/boss/boss10/cEffBs10.h"
#include "game/boss/boss10/cEshBs10Blade.h"
#include "game/boss/boss10/cEshBs10Chain.h"
#include "game/boss/boss10/cEshBs10Control.h"
#include "game/boss/boss10/cEshBs10Hand.h"
#include "game/gimmick/cGmkDebris.h"
#include "tests/game/support/cBossRoom.h"
#include "tests/game/support/cBossTestKit.h"

#include <iterator>
#include <string>
#include <vector>

namespace cBs10Room
{
constexpr int32_t kWidthChips = 25;
constexpr float kCameraX = 200.0f;
constexpr float kCameraY = 160.0f;
/// Four rows of floor, so that nothing falling fast goes through it.
constexpr int32_t kFloorRows = 4;
constexpr float kFloorTop = kFloorRows * 16.0f;
constexpr float kPlaceX = 120.0f;
/// The inner faces of the two walls.
constexpr float kLeftWallFace = 16.0f;
constexpr float kRightWallFace = 384.0f;
static_assert(kRightWallFace == kCameraX + 184.0f && kLeftWallFace == kCameraX - 184.0f);

inline cBossRoom::cBossSetup setup(const IceSetObjInfo& row)
{
    cBossRoom::cBossSetup setup;
    setup.row = row;
    setup.placeX = kPlaceX;
    setup.soundGroup = "GROUP_ST_09";
    setup.cameraX = kCameraX;
    setup.cameraY = kCameraY;
    setup.motionNames.assign(std::begin(cBs10Names::kMotionNames), std::end(cBs10Names::kMotionNames));
    setup.layout.width = kWidthChips;
    setup.layout.height = 16;
    setup.layout.floorRows = kFloorRows;
    setup.layout.leftWall = true;
    setup.layout.rightWall = true;
    return setup;
}
} // namespace cBs10Room

class cBs10RoomTest : public cBossRoom
{
protected:
    static constexpr float kCameraX = cBs10Room::kCameraX;
    static constexpr float kFloorTop = cBs10Room::kFloorTop;

    cBossSetup bossRoom() override { return cBs10Room::setup(cBs10::typeRow()); }

    void afterJournal() override { mJournal.setDescribe(&describe); }

    static std::string describe(IceTask& task)
    {
        if (dynamic_cast<cBs10*>(&task) != nullptr)
        {
            return "boss";
        }
        if (dynamic_cast<cEffBs10AppSword*>(&task) != nullptr)
        {
            return "sword";
        }
        if (dynamic_cast<cEffBs10AppMantle*>(&task) != nullptr)
        {
            return "mantle";
        }
        if (dynamic_cast<cEffBs10Skull*>(&task) != nullptr)
        {
            return "skull";
        }
        if (dynamic_cast<cEshBs10Chain*>(&task) != nullptr)
        {
            return "chain";
        }
        if (dynamic_cast<cEshBs10Hand*>(&task) != nullptr)
        {
            return "hands";
        }
        if (dynamic_cast<cEshBs10Blade*>(&task) != nullptr)
        {
            return "blade";
        }
        if (dynamic_cast<cEshBs10BladeLandWave*>(&task) != nullptr)
        {
            return "wave";
        }
        if (auto* debris = dynamic_cast<cGmkBrokenPiece*>(&task))
        {
            return "debris " + std::to_string(debris->getPieces().size());
        }
        return {};
    }

    cBs10* boss() { return findBoss<cBs10>(); }

    /// The live works of class T under scene layer `layer`.
    template <class T> std::vector<T*> worksOn(int32_t layer)
    {
        std::vector<T*> out;
        if (IceSceneTaskRoot* root = context().getLayer(layer))
        {
            for (const auto& child : root->getChildren())
            {
                if (auto* w = dynamic_cast<T*>(child.get()); w != nullptr && !w->isEndRequested())
                {
                    out.push_back(w);
                }
            }
        }
        return out;
    }

    /// The first frame of `kind` entries with `text`; −1 when there is none.
    int32_t firstFrame(const std::string& kind, const std::string& text) const
    {
        const std::vector<int32_t> frames = mJournal.frames(kind, text);
        return frames.empty() ? -1 : frames.front();
    }
};
