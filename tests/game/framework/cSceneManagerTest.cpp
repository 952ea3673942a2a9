/*
 * Checks that cSceneManager moves its stack entries between running, suspended (drawn or not) and
 * ended states through push, pop and replace. It also checks that an ended entry is rebuilt with
 * the params it was pushed with, that unknown ids are refused, and that an id registered without a
 * factory gets a placeholder that pops itself. The last tests step the manager's fade object and
 * brightness overlay frame by frame. Before each test the fixture registers ids 2, 3, 9 and 18
 * with cTestScene::make. After each operation, stack() renders the stack as a string and runFrames
 * advances the game, so each check depends on the frames run before it.
 */
#include "game/framework/cSceneManager.h"

#include "game/framework/cSystemData.h"
#include "tests/game/framework/cSceneTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// Counts its own destruction, so a test sees params live exactly as long as a stack entry holds them.
class cCountedParams : public cSceneParams
{
public:
    // Both the constructor and the destructor adjust the caller's counter, so it reads 0 once
    // every instance is gone.
    explicit cCountedParams(int32_t* alive) : mAlive(alive) { ++*mAlive; }
    ~cCountedParams() override { --*mAlive; }

private:
    // Not owned; the counter must outlive every instance.
    int32_t* mAlive;
};

class cSceneManagerTest : public cSceneTest
{
protected:
    void SetUp() override
    {
        cSceneTest::SetUp();
        // Only these four ids are known to the manager; the tests rely on any other id being
        // unregistered.
        for (int32_t id : {2, 3, 9, 18})
        {
            mScenes.put(id, &cTestScene::make);
        }
    }
    /// The stack as "id:state" words: run (running), sus (suspended, drawn or not: sus+ / sus-), end
    /// (ended, kept for a rebuild).
    std::string stack() const
    {
        std::string out;
        for (const cSceneStackEntry& e : mManager->getStack())
        {
            // A null scene marks an entry that has ended but is kept on the stack. A scene that is
            // not skipped is running. Otherwise its visibility chooses between the sus+ and sus-
            // words.
            const cScene* s = e.scene.get();
            out += (out.empty() ? "" : " ") + std::to_string(e.id) + ":" +
                   (s == nullptr     ? "end"
                    : !s->isSkip()   ? "run"
                    : s->isVisible() ? "sus+"
                                     : "sus-");
        }
        return out;
    }
};
} // namespace

TEST_F(cSceneManagerTest, PushPopAndReplaceMoveScenesThroughTheirStates)
{
    // One row per operation. count is used only by pop and replace, and endCurrent and keepDrawing
    // only by push.
    struct Step
    {
        const char* op;
        int32_t id;
        bool endCurrent;
        bool keepDrawing;
        int32_t count;
        const char* stack;
        int32_t previousOfTop;
        bool topIsOverlay;
    };
    // Trace: push 18 with keepDrawing suspends 9 but keeps it drawn (sus+). Push 2 with endCurrent
    // ends 9 ("9:end"), and the following pop rebuilds 9 with previous id 2. replace 2 with count
    // 1 removes 3 before pushing 2. replace 18 with count 0 removes nothing, leaving three
    // entries. pop 5 on three entries empties the stack, and a pop on an empty stack leaves it
    // empty.
    const Step steps[] = {
        {"push", 9, false, false, 0, "9:run", 0, false},
        {"push", 18, false, true, 0, "9:sus+ 18:run", 9, true},
        {"pop", 0, false, false, 1, "9:run", 0, false},
        {"push", 2, true, false, 0, "9:end 2:run", 9, false},
        {"pop", 0, false, false, 1, "9:run", 2, false},
        {"push", 3, false, false, 0, "9:sus- 3:run", 9, true},
        {"replace", 2, false, false, 1, "9:sus- 2:run", 3, false},
        {"replace", 18, false, false, 0, "9:sus- 2:run 18:run", 2, false},
        {"pop", 0, false, false, 5, "", 0, false},
        {"pop", 0, false, false, 1, "", 0, false},
    };
    int32_t frame = 0;
    cScene* firstStage = nullptr;
    for (const Step& s : steps)
    {
        // frame only labels the trace; it does not drive the frames run.
        SCOPED_TRACE(std::string(s.op) + " " + std::to_string(s.id) + ", frame " + std::to_string(frame++));
        const std::string op = s.op;
        if (op == "push")
        {
            // Arguments are the id, the params, whether to end the current scene, and whether to
            // keep it drawn while suspended.
            ASSERT_TRUE(mManager->push(s.id, nullptr, s.endCurrent, s.keepDrawing));
        }
        else if (op == "pop")
        {
            mManager->pop(s.count);
        }
        else
        {
            ASSERT_TRUE(mManager->replace(s.id, nullptr, s.count));
        }
        EXPECT_EQ(stack(), s.stack);
        if (cScene* top = mManager->getTopScene())
        {
            EXPECT_EQ(top->getPreviousSceneId(), s.previousOfTop);
            EXPECT_EQ(top->isOverlay(), s.topIsOverlay);
            if (firstStage == nullptr)
            {
                firstStage = top;
            }
        }
        // The current-scene check follows a frame, so a stack change is expected to reach the
        // game's current scene within one frame.
        runFrames(1);
        if (cScene* top = mManager->getTopScene())
        {
            EXPECT_EQ(game().getCurrentScene(), top) << "the top scene runs";
        }
    }
}

TEST_F(cSceneManagerTest, AnEndedSceneIsRebuiltWithTheParamsItWasPushedWith)
{
    int32_t alive = 0;
    ASSERT_TRUE(mManager->push(9, new cCountedParams(&alive), false, false));
    cScene* first = mManager->getTopScene();
    IceWeakLink<cScene> firstLink = first;
    // Kept to compare pointer identity with the rebuilt scene's params.
    const cSceneParams* params = static_cast<cTestScene*>(first)->params;
    EXPECT_EQ(alive, 1);
    runFrames(1);
    // endCurrent is true here, and the frame after the push destroys the first scene while its
    // entry stays on the stack.
    ASSERT_TRUE(mManager->push(2, nullptr, true, false));
    runFrames(1);
    EXPECT_EQ(firstLink.get(), nullptr) << "ended by the push";
    EXPECT_EQ(alive, 1) << "the entry keeps the params";
    mManager->pop(1);
    auto* rebuilt = static_cast<cTestScene*>(mManager->getTopScene());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->params, params);
    EXPECT_EQ(rebuilt->getPreviousSceneId(), 2);
    // The count is checked only after a frame has run following the pop.
    mManager->pop(1);
    runFrames(1);
    EXPECT_EQ(alive, 0) << "popping the entry releases its params";
}

TEST_F(cSceneManagerTest, UnknownIdsAreRefusedAndUnbuiltScenesPopThemselves)
{
    // None of these ids is registered, so push and replace return false, createScene returns null,
    // and nothing reaches the stack.
    for (int32_t id : {0, 23, -1})
    {
        EXPECT_FALSE(mManager->push(id, nullptr, false, false)) << id;
        EXPECT_FALSE(mManager->replace(id, nullptr, 1)) << id;
        EXPECT_EQ(mManager->createScene(id, nullptr, nullptr), nullptr) << id;
    }
    EXPECT_TRUE(mManager->getStack().empty());
    EXPECT_FALSE(cSceneManager::registerScene(23, &cTestScene::make));

    ASSERT_TRUE(mManager->push(9, nullptr, true, false));
    runFrames(1);
    // Id 5 is registered with a null factory. The push still succeeds, but the top becomes a
    // cScenePlaceholder.
    mScenes.put(5, nullptr);
    ASSERT_TRUE(mManager->push(5, nullptr, true, false));
    EXPECT_NE(dynamic_cast<cScenePlaceholder*>(mManager->getTopScene()), nullptr);
    runFrames(1);
    EXPECT_EQ(stack(), "9:run") << "the placeholder popped itself and the stage was rebuilt";
    // One more frame is needed before the rebuilt scene becomes the game's current scene.
    runFrames(1);
    EXPECT_EQ(game().getCurrentScene(), mManager->getTopScene());
}

// A fade of n frames shows alpha k/n in its k-th update and ends in its (n+1)-th; the fade-in hides the
// object at its end.
TEST_F(cSceneManagerTest, FadesStepOncePerUpdateAndClearTheFadingFlagAtTheirEnd)
{
    IceObjSeq* fade = mManager->getFadeObject();
    ASSERT_NE(fade, nullptr);
    // A 30-frame fade-out: update k sets alpha to k/30, so update 30 reaches 1.0.
    mManager->startFadeOut(30.0f);
    EXPECT_TRUE(mManager->isFading());
    for (int32_t k = 1; k <= 30; ++k)
    {
        runFrames(1);
        ASSERT_FLOAT_EQ(fade->getOwnModColor().a, static_cast<float>(k) / 30.0f) << k;
        ASSERT_TRUE(mManager->isFading()) << k;
    }
    // The 31st update ends the fade and leaves the object visible at full alpha.
    runFrames(1);
    EXPECT_FALSE(mManager->isFading());
    EXPECT_TRUE(fade->getOwnVisible());
    EXPECT_FLOAT_EQ(fade->getOwnModColor().a, 1.0f);

    // The white fade-in sets the additive red to 1 and lowers alpha by 1/30 per update.
    mManager->startFadeInWhite(30.0f);
    for (int32_t k = 1; k <= 30; ++k)
    {
        runFrames(1);
        ASSERT_FLOAT_EQ(fade->getOwnModColor().a, 1.0f - static_cast<float>(k) / 30.0f) << k;
        ASSERT_FLOAT_EQ(fade->getOwnAddColor().r, 1.0f);
    }
    EXPECT_TRUE(fade->getOwnVisible());
    // The 31st update ends the fade-in and hides the object.
    runFrames(1);
    EXPECT_FALSE(fade->getOwnVisible());
    EXPECT_FALSE(mManager->isFading());

    // With alpha preset to 0.5, a 0-frame fade ends in its first update without touching alpha but
    // resets the additive red left by the white fade.
    fade->setModColor({1.0f, 1.0f, 1.0f, 0.5f});
    mManager->startFadeOut(0.0f);
    runFrames(1);
    EXPECT_FALSE(mManager->isFading());
    EXPECT_FLOAT_EQ(fade->getOwnModColor().a, 0.5f) << "a fade of 0 frames ends at once";
    EXPECT_FLOAT_EQ(fade->getOwnAddColor().r, 0.0f);
}

TEST_F(cSceneManagerTest, BrightnessOverlayFollowsTheFactorEveryFrameAlsoDuringAFade)
{
    IceObjSeq* overlay = mManager->getBrightnessOverlay();
    struct Case
    {
        float factor;
        float alpha;
    };
    // The overlay alpha is 1 minus the factor (1.0 gives 0, 0.75 gives 0.25, 0.5 gives 0.5) and is
    // checked in each of the first three frames of a running 4-frame fade.
    for (const Case& c : {Case{1.0f, 0.0f}, Case{0.75f, 0.25f}, Case{0.5f, 0.5f}})
    {
        game().setBrightness(c.factor);
        mManager->startFadeOut(4.0f);
        for (int32_t f = 0; f < 3; ++f)
        {
            runFrames(1);
            EXPECT_FLOAT_EQ(overlay->getOwnModColor().a, c.alpha) << c.factor;
        }
        // These frames let the fade finish before the next case starts one.
        runFrames(3);
    }
    cSystemData settings;
    // A setting of 50 is expected to give alpha 0.25, the same as a factor of 0.75.
    settings.setBrightness(50);
    settings.apply();
    runFrames(1);
    EXPECT_FLOAT_EQ(overlay->getOwnModColor().a, 0.25f) << "brightness 50 from the settings";
}
