#pragma once

// Boss 10's room (a cBossRoom): one screen 400 px wide closed by a one-chip wall at each edge (their faces at
// the camera's x ± 184), a floor four chips deep, the camera pinned over it, boss 10 placed left of the middle, its
// sprite set and stage 9's sounds loaded, the responder answering and the journal running. The director is
// not made yet (a test may give the boss a scripted one); the shot controller is the boss's own.

#include "game/boss/boss10/cBs10.h"
#include "game/boss/boss10/cEffBs10.h"
#include "game/boss/boss10/cEshBs10Amulet.h"
#include "game/boss/boss10/cEshBs10Blade.h"
#include "game/boss/boss10/cEshBs10Chain.h"
#include "game/boss/boss10/cEshBs10Control.h"
#include "game/boss/boss10/cEshBs10Fire.h"
#include "game/boss/boss10/cEshBs10Hand.h"
#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/gimmick/cGmkDebris.h"
#include "tests/game/support/cBossRoom.h"
#include "tests/game/support/cBossTestKit.h"

#include <iterator>
#include <optional>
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

/// The director's three queries as a test sets them: a point each, or none.
class cBs10ScriptedDirector : public cWork, public iBs10Director
{
public:
    cBs10ScriptedDirector() : cWork(0, 0, 0, 0) {}
    ~cBs10ScriptedDirector() override = default;

    void startDeathReaction() override {}
    bool isOstricChantBroken() override { return chantBroken; }
    bool isOstricChantReleased() override { return chantReleased; }
    void startVekkelAttack() override { ++vekkelAttacks; }
    bool isOstricBusy() const override { return ostricBusy; }
    bool isVekkelBusy() const override { return vekkelBusy; }
    void corviaPlayDead1() override { firstDeaths.emplace_back("Corvia"); }
    void ostricPlayDead1() override { firstDeaths.emplace_back("Ostric"); }
    void vekkelPlayDead1() override { firstDeaths.emplace_back("Vekkel"); }
    bool getOstricPos(IceVector3& out) override { return give(ostric, out); }
    bool getVekkelPos(IceVector3& out) override { return give(vekkel, out); }
    bool getAimPos(IceVector3& out) override { return give(aim, out); }

    std::optional<IceVector3> ostric;
    std::optional<IceVector3> vekkel;
    std::optional<IceVector3> aim;
    /// What the finale reads, and what it asked for: the volleys started, the copies' first death motions
    /// in the order asked.
    bool chantBroken = false;
    bool chantReleased = false;
    bool ostricBusy = false;
    bool vekkelBusy = false;
    int32_t vekkelAttacks = 0;
    std::vector<std::string> firstDeaths;

private:
    static bool give(const std::optional<IceVector3>& point, IceVector3& out)
    {
        if (point)
        {
            out = *point;
        }
        return point.has_value();
    }
};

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
        if (dynamic_cast<cEshBs10AppAmulet*>(&task) != nullptr)
        {
            return "app amulet";
        }
        if (dynamic_cast<cEshBs10Amulet*>(&task) != nullptr)
        {
            return "amulet";
        }
        if (dynamic_cast<cEshBs10SickleWave*>(&task) != nullptr)
        {
            return "sickle";
        }
        if (dynamic_cast<cEshBs10Fire*>(&task) != nullptr)
        {
            return "fire";
        }
        if (dynamic_cast<cEshBs10SkullFire*>(&task) != nullptr)
        {
            return "skull fire";
        }
        if (auto* debris = dynamic_cast<cGmkBrokenPiece*>(&task))
        {
            return "debris " + std::to_string(debris->getPieces().size());
        }
        return {};
    }

    cBs10* boss() { return findBoss<cBs10>(); }

    /// The boss with its entrance stopped, on the floor at `x` facing `direction`, and its controller.
    cEshBs10Control* stillControl(float x, int32_t direction)
    {
        cBs10* b = boss();
        if (b == nullptr)
        {
            return nullptr;
        }
        step(1);
        b->killTaskGroup(cWork::kGroupAction);
        b->setPos(IceVector3(x, kFloorTop, 0.0f));
        b->setDirection(direction);
        b->setMotion(cBs10Names::kStay);
        step(1);
        return b->getShotControl();
    }

    /// A scripted director given to the boss; null without the boss.
    cBs10ScriptedDirector* scriptedDirector()
    {
        cBs10* b = boss();
        if (b == nullptr)
        {
            return nullptr;
        }
        auto* director = new cBs10ScriptedDirector;
        b->attachDirector(director);
        return director;
    }

    /// The first frame of `kind` entries with `text`; −1 when there is none.
    int32_t firstFrame(const std::string& kind, const std::string& text) const
    {
        const std::vector<int32_t> frames = mJournal.frames(kind, text);
        return frames.empty() ? -1 : frames.front();
    }
};

/// The room with the real Torhaven for the player (addPlayer), whose body and hit group the shots meet.
class cBs10PlayerRoomTest : public cBs10RoomTest
{
protected:
    void beforeRoom() override
    {
        startNewGame(0, 0).recalcMaxLife();
        sDataManager::instance()->getSystemData()->setCurrentSlot(0);
        cEventBase::setPlayerFactory(nullptr);
    }
};
