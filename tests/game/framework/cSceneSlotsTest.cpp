// The test kit's scene slots: whatever order holders go in, the scene table ends as it began.

#include "tests/game/support/cSceneSlots.h"

#include "tests/game/framework/cSceneTestFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{
cScene* makeFirst(cSceneManager* /*m*/, IceWndView* /*v*/, cSceneParams* /*p*/, cScene* /*parent*/)
{
    return nullptr;
}
cScene* makeSecond(cSceneManager* /*m*/, IceWndView* /*v*/, cSceneParams* /*p*/, cScene* /*parent*/)
{
    return nullptr;
}

std::array<cSceneManager::cSceneFactory, cSceneManager::kLastSceneId + 1> table()
{
    std::array<cSceneManager::cSceneFactory, cSceneManager::kLastSceneId + 1> out = {};
    for (int32_t id = cSceneManager::kFirstSceneId; id <= cSceneManager::kLastSceneId; ++id)
    {
        out[static_cast<size_t>(id)] = cSceneManager::findFactory(id);
    }
    return out;
}

TEST(cSceneSlots, HoldersThatGoInAnyOrderLeaveTheTableAsItWas)
{
    constexpr int32_t kShared = 7;
    constexpr int32_t kOwn = 8;
    // The slot begins with a factory of its own, as the game's table gives it.
    cSceneSlots game;
    game.put(kShared, &cTestScene::make);
    const auto before = table();
    for (const bool firstGoesFirst : {true, false})
    {
        SCOPED_TRACE(firstGoesFirst ? "the first holder goes first" : "the second holder goes first");
        auto first = std::make_unique<cSceneSlots>();
        auto second = std::make_unique<cSceneSlots>();
        first->put(kShared, &makeFirst);
        first->put(kOwn, &makeFirst);
        second->put(kShared, &makeSecond);
        // A second put in a slot it holds already, and an emptied slot.
        second->put(kShared, nullptr);
        EXPECT_EQ(cSceneManager::findFactory(kShared), nullptr);
        if (firstGoesFirst)
        {
            first.reset();
            EXPECT_EQ(cSceneManager::findFactory(kShared), nullptr) << "the later holder's put stays";
            EXPECT_EQ(cSceneManager::findFactory(kOwn), before[kOwn]);
            second.reset();
        }
        else
        {
            second->restore();
            EXPECT_EQ(cSceneManager::findFactory(kShared), &makeFirst);
            // Used again after a restore.
            second->put(kOwn, &makeSecond);
            second.reset();
            EXPECT_EQ(cSceneManager::findFactory(kOwn), &makeFirst);
            first.reset();
        }
        EXPECT_EQ(table(), before);
    }
    game.restore();
}
} // namespace
