#pragma once

// Roads through the first stage's opening: stage 1 on a new game whose record has not seen the opening, and
// what the roads read off it (the watched values in order, the opening's works, the player at the start).

#include "engine/world/IceSceneContext.h"
#include "game/event/cEvent01.h"
#include "game/event/cGmkDemoOp.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneParams.h"
#include "tests/game/event/cStageOneEvent.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

class cOpeningRoad : public cRoomRunner
{
protected:
    static constexpr int32_t kPause = 8;
    static constexpr int32_t kDecide = 10;
    /// A run of the normal opening with decide held, with room to spare.
    static constexpr int32_t kOpeningLimit = 2500;

    void SetUp() override {}
    void TearDown() override
    {
        stopGame();
        setEventFactory(nullptr);
        cEvent01::setOpeningCopyOps(nullptr);
    }

    /// Stage 1 on a new game of `type` in slot 0 whose record has not seen the opening; `copyOps` stands in
    /// for the game's copy when given.
    cEvent01* startOpening(int32_t type, const cOptions& options = {},
                           const cEvent01::cOpeningCopyOps* copyOps = nullptr)
    {
        cEvent01::setOpeningCopyOps(copyOps);
        setEventFactory(&makeStageOneEvent);
        startGame(options);
        startNewGame(type);
        sDataManager::instance()->getSystemData()->setCurrentSlot(0);
        auto* stage = dynamic_cast<cEvent01*>(stageEvent());
        watch("boss", [stage] { return stage->getBossState(); });
        watch("bgm", [] { return sApplication::instance()->getBgmNumber(); });
        watch("phase", [stage] { return stage->getPhase(); });
        return stage;
    }

    cGameData& record() { return *sDataManager::instance()->getGameData(0); }
    cPlBase* player() { return dynamic_cast<cPlBase*>(stageEvent()->getPlayer()); }

    template <class T> std::vector<T*> worksOn(int32_t layer) { return live<T>(layer); }
    cGmkDemoOp* screen()
    {
        const std::vector<cGmkDemoOp*> screens = worksOn<cGmkDemoOp>(cGmkDemoOp::kSceneLayer);
        return screens.empty() ? nullptr : screens.front();
    }

    /// The values a watch took, in order.
    std::vector<int32_t> valuesOf(const std::string& name) const
    {
        std::vector<int32_t> out;
        const std::string key = " " + name + " = ";
        for (const std::string& line : records())
        {
            if (const size_t at = line.find(key); at != std::string::npos)
            {
                out.push_back(std::stoi(line.substr(at + key.size())));
            }
        }
        return out;
    }
    /// The first frame a watch read `value`, −1 when it never did.
    int32_t frameWhen(const std::string& name, int32_t value) const
    {
        const std::string tail = " " + name + " = " + std::to_string(value);
        for (const std::string& line : records())
        {
            if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
            {
                return std::stoi(line);
            }
        }
        return -1;
    }
    int32_t frameOfSound(uint32_t hash) const
    {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08x", hash);
        for (const std::string& line : records())
        {
            if (line.find(" sound ") != std::string::npos && line.find(text) != std::string::npos &&
                line.find("started") != std::string::npos)
            {
                return std::stoi(line);
            }
        }
        return -1;
    }

    void expectPlayerAtTheStart()
    {
        ASSERT_NE(player(), nullptr);
        EXPECT_FLOAT_EQ(player()->getPos().x, 496.0f);
        EXPECT_NEAR(player()->getPos().y, 1712.0f, 16.0f);
        EXPECT_TRUE(player()->getOwnVisible());
    }
};
