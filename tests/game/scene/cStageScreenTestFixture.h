#pragma once

// The pause menu and the game-over screen pushed over the room runner's stage, as the stage event pushes
// them, with the automatic save, the options (a placeholder) and a stage map that answers what a test says.

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/scene/cSceneGameOver.h"
#include "game/scene/cSceneParams.h"
#include "game/scene/cScenePauseMenu.h"
#include "game/sub/cSubMenuBase.h"
#include "game/sub/cSubMessage.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

/// The stage map as the pause menu meets it: it notes the page it was opened on, answers the stage the test
/// set (12: none) and pops itself in its first frame.
class cStageMapStandIn : public cScene
{
public:
    static inline int32_t sAnswer = cSceneTwirightRegretParams::kNoStage;
    static inline int32_t sOpenedOn = 0;
    static inline int32_t sOpened = 0;

    cStageMapStandIn(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
        : cScene(manager, view, parent), mParams(dynamic_cast<cSceneTwirightRegretParams*>(params))
    {
        ++sOpened;
        launchCoroutine(&cStageMapStandIn::answer, new IceCoArgs, 0);
    }
    bool answer(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        if (mParams != nullptr)
        {
            sOpenedOn = mParams->stageNo;
            mParams->chosenStage = sAnswer;
        }
        getOwner()->pop(1);
        ICE_CO_GUARD();
        ICE_CO_FINISH();
    }

private:
    cSceneTwirightRegretParams* mParams;
};

class cStageScreenTest : public cGameSceneTest
{
protected:
    static constexpr int32_t kOptionSceneId = 5;
    static constexpr int32_t kStageMapSceneId = 8;
    static constexpr int32_t kFrameLimit = 900;

    void SetUp() override
    {
        cGameSceneTest::SetUp();
        scenes().put(kOptionSceneId, nullptr);
        scenes().put(kStageMapSceneId, [](cSceneManager* m, IceWndView* v, cSceneParams* p, cScene* parent) -> cScene*
                     { return new cStageMapStandIn(m, v, p, parent); });
        scenes().put(cScenePauseMenu::kSceneId, &cScenePauseMenu::make);
        scenes().put(cSceneGameOver::kSceneId, &cSceneGameOver::make);
        scenes().put(cSceneAutoSave::kSceneId, &cSceneAutoSave::make);
        cStageMapStandIn::sAnswer = cSceneTwirightRegretParams::kNoStage;
        cStageMapStandIn::sOpenedOn = 0;
        cStageMapStandIn::sOpened = 0;
        sTops.clear();
        cSceneManager::setTopObserver(&cStageScreenTest::onTop);
        sDataManager::instance()->getSystemData()->setCurrentSlot(0);
        (void)startNewGame(0, 0);
    }
    void TearDown() override
    {
        cSceneManager::setTopObserver(nullptr);
        sGameManager::instance()->setBossRush(false, false, false);
        cGameSceneTest::TearDown();
    }

    static void onTop(const cSceneManager& /*manager*/, int32_t top) { sTops.push_back(top); }
    static bool cameOnTop(int32_t id) { return std::find(sTops.begin(), sTops.end(), id) != sTops.end(); }

    /// Pushes scene `id` with `params` over the stage in a frame, keeping the stage drawn for the pause menu.
    template <class S> S* pushOverStage(int32_t id, cSceneParams* params, bool keepDrawing)
    {
        duringFrame([id, params, keepDrawing] { EXPECT_TRUE(manager()->push(id, params, false, keepDrawing)); });
        return dynamic_cast<S*>(manager()->getTopScene());
    }

    /// A one-frame press in the next frame, that frame and the one after (the button is up again in it, so
    /// a press right after is a new one).
    void press(int32_t button)
    {
        script(frame() + 1, button, cAction::kPress);
        step(2);
    }
    /// Frames until the screen's menu stands faded in and the screen reads input; false past the limit.
    template <class S> bool waitMenu(const S* screen)
    {
        const bool ready = screen != nullptr && runUntil(
                                                    [screen]
                                                    {
                                                        const cSubMenuBase* menu = screen->getMenu();
                                                        return menu != nullptr && !menu->busy && menu->isVisible() &&
                                                               menu->cursor && menu->cursor->getOwnVisible();
                                                    },
                                                    kFrameLimit);
        step(2);
        return ready;
    }
    /// Frames until `screen` shows a message that takes answers.
    template <class S> bool waitMessage(const S& screen)
    {
        return runUntil(
            [&screen]
            {
                const cSubMessage* message = screen.getMessage();
                return message != nullptr && !message->animating && message->isVisible();
            },
            kFrameLimit);
    }
    bool waitTop(int32_t id) { return runUntil([id] { return manager()->getTopId() == id; }, kFrameLimit); }
    /// The records' lines holding `text`.
    int32_t countRecords(const std::string& text) const
    {
        return static_cast<int32_t>(std::count_if(records().begin(), records().end(), [&text](const std::string& line)
                                                  { return line.find(text) != std::string::npos; }));
    }
    static std::string hex(uint32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08x", value);
        return text;
    }
    static std::string seqStarted(const char* motion) { return "seq " + hex(IceNameHash(motion)) + " started"; }
    static std::string soundStarted(int32_t channel, uint32_t hash)
    {
        return "sound " + std::to_string(channel) + " " + hex(hash) + " started";
    }

    static inline std::vector<int32_t> sTops;
};
