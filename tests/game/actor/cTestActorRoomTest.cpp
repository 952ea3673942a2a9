// The test actor placed in a room by its placement and hit by a scripted attacker, frame by frame.

#include "tests/game/support/cTestActor.h"

#include "engine/world/IceSceneContext.h"
#include "game/framework/sParamInfo.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
cTestActor* findActor(IceSceneContext& context)
{
    for (const auto& child : context.getLayer(6)->getChildren())
    {
        if (auto* actor = dynamic_cast<cTestActor*>(child.get()))
        {
            return actor;
        }
    }
    return nullptr;
}
} // namespace

using cTestActorRoomTest = cRoomRunner;

TEST_F(cTestActorRoomTest, APlacedActorTakesItsRecordAndTheScriptedBlowsFrameByFrame)
{
    ASSERT_NE(sParamInfo::instance(), nullptr);
    const std::vector<IceSetObjInfo> rows = {cTestActor::typeRow()};
    registerTypes(rows);
    cRoom room;
    room.rows.assign(6, std::string(25, '.'));
    room.rows.push_back(std::string(25, '#'));
    room.placements.push_back({cTestActor::kType, 120.0f, 16.0f, 0, 0, 0, 5});
    lookAt(200.0f, 56.0f);
    ASSERT_TRUE(buildRoom(room));
    ASSERT_TRUE(runUntil([&] { return findActor(context()) != nullptr; }, 10));
    cTestActor* actor = findActor(context());
    EXPECT_EQ(actor->getVital(), 10);
    EXPECT_EQ(actor->getP3(), 5u);
    EXPECT_EQ(actor->getPos(), IceVector3(120.0f, 16.0f, 0.0f));
    actor->setWinceLevel(1);

    auto* attacker = new cScriptedAttacker(2);
    attacker->setPos(IceVector3(130.0f, 16.0f, 0.0f));
    attacker->attachToLayer(7, nullptr, true);
    attacker->hitAt(2, actor);
    attacker->hitAt(3, actor, false);
    attacker->hitAt(20, actor);
    const int32_t start = frame();
    watch("vital", [actor] { return actor->getVital(); });
    watch("wincing", [actor] { return actor->isWincing() ? 1.0 : 0.0; });
    step(25);
    // The first blow and the continued touch cost one vital and start one wince of ten frames; the third
    // blow, a new contact, another.
    const std::vector<std::string> expected = {
        std::to_string(start + 1) + " vital = 10",   std::to_string(start + 1) + " wincing = 0",
        std::to_string(start + 2) + " vital = 9",    std::to_string(start + 3) + " wincing = 1",
        std::to_string(start + 13) + " wincing = 0", std::to_string(start + 20) + " vital = 8",
        std::to_string(start + 21) + " wincing = 1",
    };
    EXPECT_EQ(records(), expected);
}
