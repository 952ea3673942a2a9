// The first stage's opening on the test data set: the normal story with the character standing in the mist,
// the nightmare story, held pause skipping either (also while play is locked), what the skip takes away and
// leaves, the record marked seen either way, a character copy gone before the clean-up, and a sprite set of
// the opening that does not load. The character copy is a scripted stand-in here.

#include "game/event/cEvent01.h"

#include "engine/core/IceNameHash.h"
#include "engine/core/IceVariant.h"
#include "engine/world/IceScroll.h"
#include "engine/world/IceSceneContext.h"
#include "game/event/cGmkDemoOp.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/gimmick/cGmk38.h"
#include "game/gimmick/cGmkBs10Character.h"
#include "game/gimmick/cGmkBs10Copies.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneParams.h"
#include "engine/core/IceCoroutine.h"
#include "tests/game/event/cOpeningRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
/// Frames the stand-in's pose plays at time scale 1.
constexpr int32_t kPoseFrames = 40;
/// The frame the test is in, for the stand-in's log.
const cRoomRunner* sRunner = nullptr;

/// A scripted copy of the first character: it logs what it is told with the frame, plays its pose for
/// kPoseFrames frames of its own time, and hides and ends on the frame after it is dismissed.
class cScriptedCopy : public cWork
{
public:
    explicit cScriptedCopy(const IceVector3& position) : cWork(0, 0, 0, 0), at(position) {}

    bool main(IceContext& ctx, IceContext::Stack& st) override
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        for (;;)
        {
            if (dismissed)
            {
                setVisible(false);
                requestEnd();
            }
            else if (poseLeft > 0 && getTimeScale() > 0.0f)
            {
                --poseLeft;
            }
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }

    IceVector3 at;
    int32_t poseLeft = 0;
    bool dismissed = false;

    struct cEntry
    {
        int32_t frame;
        std::string what;
    };
    static inline std::vector<cEntry> sLog;
    static inline int32_t sMade = 0;
    static inline IceWeakLink<cScriptedCopy> sLast;

    static void log(const std::string& what) { sLog.push_back({sRunner->frame(), what}); }
    /// The frame of the n-th entry `what`, −1 without it.
    static int32_t frameOf(const std::string& what, int32_t n = 0)
    {
        for (const cEntry& entry : sLog)
        {
            if (entry.what == what && n-- == 0)
            {
                return entry.frame;
            }
        }
        return -1;
    }
    static std::vector<std::string> entries()
    {
        std::vector<std::string> out;
        for (const cEntry& entry : sLog)
        {
            out.push_back(entry.what);
        }
        return out;
    }

    static cWork* create(const IceVector3& position)
    {
        auto* copy = new cScriptedCopy(position);
        copy->attachToLayer(2, nullptr, true);
        ++sMade;
        sLast = copy;
        log("made");
        return copy;
    }
    static void setMotion(cWork& work, cEvent01::cCopyMotion motion)
    {
        auto& copy = static_cast<cScriptedCopy&>(work);
        switch (motion)
        {
        case cEvent01::cCopyMotion::kStay:
            log("stay0");
            copy.poseLeft = 0;
            break;
        case cEvent01::cCopyMotion::kPose:
            log("pose1");
            copy.poseLeft = kPoseFrames;
            break;
        case cEvent01::cCopyMotion::kStandAside:
            log("demo_stand_naname");
            copy.poseLeft = 0;
            break;
        }
    }
    static bool isMotionPlaying(cWork& work) { return static_cast<cScriptedCopy&>(work).poseLeft > 0; }
    static void dismiss(cWork& work)
    {
        log("dismissed");
        static_cast<cScriptedCopy&>(work).dismissed = true;
    }
};

constexpr cEvent01::cOpeningCopyOps kScriptedCopyOps = {&cScriptedCopy::create, &cScriptedCopy::setMotion,
                                                        &cScriptedCopy::isMotionPlaying, &cScriptedCopy::dismiss};

class cEvent01OpeningTest : public cOpeningRoad
{
protected:
    void TearDown() override
    {
        cOpeningRoad::TearDown();
        cScriptedCopy::sLog.clear();
        cScriptedCopy::sMade = 0;
        sRunner = nullptr;
    }

    /// Stage 1 on a new game of `type` in slot 0 whose record has not seen the opening, with the stand-in.
    cEvent01* start(int32_t type, const cOptions& options = {})
    {
        sRunner = this;
        return startOpening(type, options, &kScriptedCopyOps);
    }
};

TEST_F(cEvent01OpeningTest, TheNormalOpeningTellsTheStoryPlaysTheMistSceneAndStartsTheStage)
{
    cEvent01* stage = start(0);
    ASSERT_NE(stage, nullptr);
    script(frame() + 1, kDecide, cAction::kHold);
    watch("copy.scale",
          []
          {
              const cScriptedCopy* copy = cScriptedCopy::sLast.get();
              return copy != nullptr ? copy->getOwnTimeScale() : -1.0;
          });
    watch("counting", [] { return sGameManager::instance()->isCounting() ? 1 : 0; });
    bool screenSeen = false;
    bool playerHidden = false;
    size_t mistsSeen = 0;
    afterEachFrame(
        [&]
        {
            screenSeen = screenSeen || screen() != nullptr;
            mistsSeen = std::max(mistsSeen, worksOn<cGmk38>(cGmk38::kLayer).size());
            playerHidden = playerHidden || (player() != nullptr && !player()->getOwnVisible());
        });
    ASSERT_TRUE(runUntil([&] { return stage->isOpeningDone(); }, kOpeningLimit));
    EXPECT_TRUE(screenSeen);
    EXPECT_TRUE(playerHidden);
    EXPECT_EQ(mistsSeen, 2u);
    ASSERT_EQ(cScriptedCopy::sMade, 1);
    ASSERT_NE(cScriptedCopy::sLast.get(), nullptr);
    EXPECT_FLOAT_EQ(cScriptedCopy::sLast->at.x, 600.0f);
    EXPECT_FLOAT_EQ(cScriptedCopy::sLast->at.y, 1232.0f);

    // The hand-shake: 2 while the text scrolls, 1 for the mist in the frame the text's 3 comes, the mist's 4
    // and its 3.
    EXPECT_EQ(valuesOf("boss"), (std::vector<int32_t>{0, 2, 1, 4, 3}));
    const int32_t mistAppeared = frameWhen("boss", 4);

    // The copy: frozen on its pose until 95 frames after the mist's 4, then the pose runs to its end, the
    // cue 27 frames after it starts, "stay0", and 60 frames later "demo_stand_naname".
    EXPECT_EQ(cScriptedCopy::entries(),
              (std::vector<std::string>{"made", "stay0", "pose1", "pose1", "stay0", "demo_stand_naname",
                                        "dismissed"}));
    EXPECT_EQ(valuesOf("copy.scale"), (std::vector<int32_t>{-1, 1, 0, 1}));
    const int32_t posed = cScriptedCopy::frameOf("pose1", 1);
    EXPECT_NEAR(posed - mistAppeared, 95, 1);
    EXPECT_NEAR(frameOfSound(cEvent01::kPoseCue) - posed, 27, 1);
    EXPECT_NEAR(cScriptedCopy::frameOf("stay0", 1) - posed, kPoseFrames, 2);
    EXPECT_NEAR(cScriptedCopy::frameOf("demo_stand_naname") - cScriptedCopy::frameOf("stay0", 1), 60, 1);
    // Play time stood still from the mist to the end of the scene.
    EXPECT_EQ(frameWhen("counting", 0) >= 0, true);

    // The end: the music is out, the player stands visible at the start, the pieces are going.
    EXPECT_EQ(sApplication::instance()->getBgmNumber(), -1);
    expectPlayerAtTheStart();
    EXPECT_TRUE(sGameManager::instance()->isCounting());
    step(2);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_TRUE(worksOn<cGmk38>(cGmk38::kLayer).empty());
    EXPECT_EQ(cScriptedCopy::sLast.get(), nullptr) << "the copy ends the frame after it is dismissed";

    // The opening's sprite sets stay with the event, outside its name-keyed sets.
    EXPECT_EQ(stage->getHeldSpriteSets().size(), 4u);
    EXPECT_EQ(stage->getSpriteSets().count(IceVariant("Openingext00.osb").nameHash()), 0u);

    ASSERT_TRUE(runUntil([&] { return stage->getPhase() == cEvent01::kPhasePlay; }, 1500));
    EXPECT_TRUE(record().isFlag(cEvent01::kFlagOpeningSeen));
    // The opening's music, out at its end, then the stage's.
    const std::vector<int32_t> music = valuesOf("bgm");
    const auto opening = std::find(music.begin(), music.end(), cEvent01::kOpeningBgm);
    ASSERT_NE(opening, music.end());
    ASSERT_NE(opening + 1, music.end());
    EXPECT_EQ(*(opening + 1), -1);
    EXPECT_NE(std::find(opening, music.end(), cEvent01::kStageBgm), music.end());
}

TEST_F(cEvent01OpeningTest, HeldPauseSkipsAfterAFadeEvenWithPlayLockedAndTheLoopMarksTheOpeningSeen)
{
    struct cCase
    {
        const char* name;
        int32_t type;
        /// Holds pause once this is true.
        bool inMist;
    };
    for (const cCase& c : {cCase{"text", 0, false}, cCase{"mist", 0, true}, cCase{"nightmare", 1, false}})
    {
        SCOPED_TRACE(c.name);
        cEvent01* stage = start(c.type);
        ASSERT_NE(stage, nullptr);
        if (c.inMist)
        {
            script(frame() + 1, kDecide, cAction::kHold);
            ASSERT_TRUE(runUntil([&] { return stage->getBossState() == cEventBase::kBossAppeared; }, kOpeningLimit));
            step(20);
            ASSERT_NE(cScriptedCopy::sLast.get(), nullptr);
            EXPECT_FLOAT_EQ(cScriptedCopy::sLast->getOwnTimeScale(), 0.0f) << "skipped while frozen";
        }
        else
        {
            ASSERT_TRUE(runUntil([&] { return screen() != nullptr; }, 600));
            step(30);
        }
        ASSERT_TRUE(scene()->getContext().isInputLock());
        // The text has gone by the time the mist plays.
        IceWeakLink<cGmkDemoOp> text(screen());
        ASSERT_EQ(text.get() != nullptr, !c.inMist);
        const size_t mists = worksOn<cGmk38>(cGmk38::kLayer).size();
        EXPECT_EQ(mists, c.type == 0 ? 2u : 0u);
        // The test data's music is short: it still plays while the text scrolls.
        EXPECT_TRUE(c.inMist || sApplication::instance()->getBgmNumber() == cEvent01::kOpeningBgm);
        script(frame() + 1, kPause, cAction::kHold);
        step(1);
        // The fade first: the cut-scene still runs in the frame the skip begins.
        EXPECT_TRUE(text.get() == nullptr || !text->isEndRequested());
        EXPECT_EQ(worksOn<cGmk38>(cGmk38::kLayer).size(), mists);
        ASSERT_TRUE(runUntil([&] { return stage->getPhase() != cEventBase::kPhaseSetUp; }, 60));
        script(frame() + 1, kPause, cAction::kRelease);
        EXPECT_EQ(stage->getPhase(), cEvent01::kPhaseOpeningSeen);
        EXPECT_FALSE(stage->isOpeningDone());
        EXPECT_TRUE(text.get() == nullptr || text->isEndRequested());
        EXPECT_TRUE(worksOn<cGmk38>(cGmk38::kLayer).empty());
        ASSERT_NE(player(), nullptr);
        EXPECT_FLOAT_EQ(player()->getPos().x, 496.0f);
        if (c.type == 0)
        {
            expectPlayerAtTheStart();
            EXPECT_EQ(sApplication::instance()->getBgmNumber(), -1);
            EXPECT_EQ(cScriptedCopy::entries().back(), "dismissed");
            step(2);
            EXPECT_EQ(cScriptedCopy::sLast.get(), nullptr);
        }
        else
        {
            // The nightmare skip leaves the music playing; it made no copy and no mist.
            EXPECT_EQ(sApplication::instance()->getBgmNumber(), cEvent01::kOpeningBgm);
            EXPECT_EQ(cScriptedCopy::sMade, 0);
            EXPECT_TRUE(stage->getScroll()->isSequencePlaying(IceNameHash("Nightmare")));
        }
        step(2);
        EXPECT_TRUE(record().isFlag(cEvent01::kFlagOpeningSeen));
        EXPECT_FALSE(stage->isOpeningDone());
        EXPECT_EQ(pauseRequests(), 0);
        TearDown();
    }
}

TEST_F(cEvent01OpeningTest, TheNightmareOpeningTellsItsShortStoryAndFadesTheMusicAtItsEnd)
{
    cEvent01* stage = start(1);
    ASSERT_NE(stage, nullptr);
    script(frame() + 1, kDecide, cAction::kHold);
    uint32_t variant = 99;
    afterEachFrame(
        [&]
        {
            if (const cGmkDemoOp* shown = screen())
            {
                variant = shown->getFlags();
            }
        });
    ASSERT_TRUE(runUntil([&] { return stage->isOpeningDone(); }, kOpeningLimit));
    // The music plays to the end of the short story: the watcher fades it when it sees the end, in the next
    // frame.
    EXPECT_EQ(sApplication::instance()->getBgmNumber(), cEvent01::kOpeningBgm);
    step(1);
    EXPECT_EQ(variant, cGmkDemoOp::kVariantNightmare);
    EXPECT_EQ(cScriptedCopy::sMade, 0);
    EXPECT_EQ(valuesOf("boss"), (std::vector<int32_t>{0, 2, 3}));
    EXPECT_EQ(sApplication::instance()->getBgmNumber(), -1);
    ASSERT_NE(player(), nullptr);
    EXPECT_FLOAT_EQ(player()->getPos().x, 496.0f);
    ASSERT_TRUE(runUntil([&] { return stage->getPhase() == cEvent01::kPhasePlay; }, 1500));
    EXPECT_TRUE(stage->getScroll()->isSequencePlaying(IceNameHash("Nightmare")));
    EXPECT_TRUE(record().isFlag(cEvent01::kFlagOpeningSeen));
}

TEST_F(cEvent01OpeningTest, ACopyGoneBeforeTheCleanUpIsPassedOverAndTheSceneGoesOnWithoutIt)
{
    for (const bool skip : {true, false})
    {
        SCOPED_TRACE(skip ? "skipped" : "played through");
        cEvent01* stage = start(0);
        ASSERT_NE(stage, nullptr);
        script(frame() + 1, kDecide, cAction::kHold);
        ASSERT_TRUE(runUntil([&] { return cScriptedCopy::sLast.get() != nullptr; }, 600));
        // Gone by itself, untold.
        cScriptedCopy::sLast->dismissed = true;
        ASSERT_TRUE(runUntil([] { return cScriptedCopy::sLast.get() == nullptr; }, 300));
        if (skip)
        {
            script(frame() + 1, kPause, cAction::kHold);
        }
        ASSERT_TRUE(runUntil([&] { return stage->getPhase() != cEventBase::kPhaseSetUp; }, kOpeningLimit));
        EXPECT_EQ(stage->isOpeningDone(), !skip);
        const std::vector<std::string> told = cScriptedCopy::entries();
        EXPECT_EQ(told, std::vector<std::string>{"made"});
        expectPlayerAtTheStart();
        TearDown();
    }
}

TEST_F(cEvent01OpeningTest, ASetOfTheOpeningThatDoesNotLoadIsPassedOverAndTheOpeningStillEnds)
{
    cOptions options;
    options.missingFiles = {"Openingext00.osb"};
    cEvent01* stage = start(0, options);
    ASSERT_NE(stage, nullptr);
    script(frame() + 1, kDecide, cAction::kHold);
    ASSERT_TRUE(runUntil([&] { return stage->isOpeningDone(); }, kOpeningLimit));
    EXPECT_EQ(stage->getHeldSpriteSets().size(), 3u);
    expectPlayerAtTheStart();
}
} // namespace

namespace
{
TEST_F(cEvent01OpeningTest, TorhavensCopyStandsFrozenInTheMistAndIsGoneAfterTheScene)
{
    cEvent01* stage = start(0);
    ASSERT_NE(stage, nullptr);
    cEvent01::setOpeningCopyOps(nullptr);
    script(frame() + 1, kDecide, cAction::kHold);
    ASSERT_TRUE(runUntil([&] { return stage->getBossState() == cEventBase::kBossAppeared; }, kOpeningLimit));
    IceWeakLink<cGmkBs10Character> copy(dynamic_cast<cGmkBs10Character*>(stage->getOpeningCopy()));
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_NE(dynamic_cast<cGmkBs10Torhaven*>(copy.get()), nullptr);
    EXPECT_FLOAT_EQ(copy->getPos().x, 600.0f);
    EXPECT_FLOAT_EQ(copy->getOwnTimeScale(), 0.0f);
    ASSERT_TRUE(runUntil([&] { return copy->getOwnTimeScale() > 0.0f; }, 200));
    ASSERT_TRUE(runUntil([&] { return stage->isOpeningDone(); }, kOpeningLimit));
    step(2);
    EXPECT_EQ(copy.get(), nullptr);
    expectPlayerAtTheStart();
}
} // namespace

TEST_F(cEvent01OpeningTest, WithoutARecordInUseTheStageStartsWithoutTheOpening)
{
    // No slot to mark the opening seen in: it would play again at every restart, so the stage starts at
    // once, with no story screen and no copy in the mist.
    cEvent01* stage = start(0);
    ASSERT_NE(stage, nullptr);
    sDataManager::instance()->getSystemData()->setCurrentSlot(-1);
    ASSERT_EQ(sDataManager::instance()->getGameData(sDataManager::kCurrentSlot), nullptr);
    bool screenSeen = false;
    bool openingPhase = false;
    afterEachFrame(
        [&]
        {
            screenSeen = screenSeen || screen() != nullptr;
            openingPhase = openingPhase || stage->getPhase() == cEvent01::kPhaseOpeningSeen;
        });
    ASSERT_TRUE(runUntil([&] { return stage->getPhase() != cEventBase::kPhaseSetUp; }, kOpeningLimit));
    step(60);
    EXPECT_FALSE(openingPhase);
    EXPECT_FALSE(screenSeen);
    EXPECT_EQ(cScriptedCopy::sMade, 0);
    EXPECT_FALSE(record().isFlag(cEvent01::kFlagOpeningSeen)) << "no record took the mark";
}
