// Stage 8's five endings run straight in the ending room of its map (cEvent08Room.h): each as one ordered
// trace of what it asks of its figures, copies and pictures, what it waits on, and its sounds, achievements,
// placements, music and stage end; then the achievements before the pictures, the language's text set, the
// copies facing left, the dark side's dash, the delayed fade and the gone-actor waits.

#include "tests/game/event/cEvent08Room.h"

#include "game/actor/cHitWork.h"
#include "game/event/cGmkDemo01CharText.h"
#include "game/event/cGmkDemo02Boss10.h"
#include "game/event/cGmkDemo03.h"
#include "game/gimmick/cGmkBs10Copies.h"

#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <tuple>
#include <utility>

namespace
{
/// The achievements an ending sets, in order.
class cEightAchievements final : public IceAchievementStore
{
public:
    // Appends each name in the order the ending sets it, so a test can compare the whole list,
    // duplicates included; storing stats records nothing.
    void setAchievement(const char* name) override { names.emplace_back(name); }
    void storeStats() override {}
    std::vector<std::string> names;
};

/// An ending run straight in the ending room: the boss task's battles stopped and the ending launched on
/// it, decide held so the story text runs fast.
class cEvent08EndingTest : public cEvent08Test
{
protected:
    // The base set-up runs first, then this store takes the achievement calls, so every name an
    // ending sets lands in mEightStore.names.
    void SetUp() override
    {
        cEvent08Test::SetUp();
        IceSAchievement::setStore(&mEightStore);
    }
    // The store is unhooked after the base tear-down, and the achievement system is destroyed only
    // when enterEndingRoom made it. One the program had made before stays for later tests.
    void TearDown() override
    {
        cEvent08Test::TearDown();
        IceSAchievement::setStore(nullptr);
        if (mEightMadeAchievements)
        {
            IceSAchievement::destroy();
            mEightMadeAchievements = false;
        }
    }

    /// Stage 8 in the ending room with its boss task, the battles stopped.
    cEvent08MapTaskBoss* enterEndingRoom()
    {
        // begin() builds stage 8 first. The achievement system is checked only afterwards, so one
        // made while the stage was built is used and not made twice.
        begin();
        if (IceSAchievement::instance() == nullptr)
        {
            IceSAchievement::create();
            mEightMadeAchievements = true;
        }
        // The player is placed in the ending room at (7264, 2432), which makes the room's boss
        // task.
        putPlayer(7264.0f, 2432.0f);
        // Null when the room has no boss task; each caller asserts on that before launching an
        // ending.
        cEvent08MapTaskBoss* task = bossTask();
        if (task != nullptr)
        {
            // Group 0's tasks, the battles per the class comment, are killed between frames so
            // they do not run inside the ending. The ending is launched on the same task later.
            betweenFrames([task] { task->killTaskGroup(0); });
        }
        return task;
    }
    // Decide is held from the next frame on and never released, so each story text is hurried
    // through for the rest of the test.
    void holdDecide() { script(frame() + 1, cGmkDemoPicture::kButtonDecide, cAction::kHold); }

    // The store must outlive every ending run in a test, since the achievement system keeps only a
    // pointer to it from SetUp to TearDown.
    cEightAchievements mEightStore;
    // True only while this fixture owns the achievement instance it created, so TearDown never
    // destroys one it did not make.
    bool mEightMadeAchievements = false;
};
} // namespace

TEST_F(cEvent08EndingTest, TheNormalEndingsVariantOneShowsItsFixedSetUnlocksFiveAndEndsIntoTheCredits)
{
    // The ending is run on the room's own boss task, so the task's weak links (pictureA, quake)
    // can be read as the ending fills them.
    cEvent08MapTaskBoss* task = enterEndingRoom();
    ASSERT_NE(task, nullptr) << "the ending room is the boss task's";
    // The shared pointer keeps the task alive while frames run, even if the room's map layer drops
    // it.
    IceTSharedPointer<IceTask> held(task);
    holdDecide();
    // The launch happens between frames, so the coroutine's first step runs inside a normal frame
    // of the task.
    betweenFrames(
        [task]
        {
            task->launchCoroutine(&cEvent08MapTaskBoss::NormalEnding,
                                  new cEvent08MapTaskBoss::IceCoArgsNormalEnding(1), 1);
        });
    // Two frames are enough for the ending to stop play time and lock input before the picture
    // appears.
    step(2);
    EXPECT_FALSE(sGameManager::instance()->isCounting());
    EXPECT_TRUE(scene()->getContext().isInputLock());
    // The picture comes within 300 frames. quake is already set then, and the music is already 6.
    ASSERT_TRUE(runUntil([&] { return task->pictureA.get() != nullptr; }, 300));
    EXPECT_NEAR(player()->getPos().x, 7264.0f, 1.0f);
    EXPECT_NE(task->quake.get(), nullptr);
    // Variant 1 shows a story picture of kind 7, a fixed set, unlike variant 0.
    auto* picture = dynamic_cast<cGmkDemo01*>(task->pictureA.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getKind(), 7) << "variant 1's fixed set";
    EXPECT_EQ(sApplication::instance()->getBgmNumber(), 6);
    // No achievement is set while the picture's intro runs. It comes only after kInDone is raised,
    // two frames later at the latest.
    EXPECT_TRUE(mEightStore.names.empty()) << "the achievement waits for the picture's intro";
    ASSERT_TRUE(runUntil([&] { return picture->hasDemoFlags(cGmkDemoStoryBits::kInDone); }, 600));
    step(2);
    EXPECT_EQ(mEightStore.names, (std::vector<std::string>{"NEW_ACHIEVEMENT_1_5"}));
    // Play time stays stopped until the stage end, and the text's end is waited on without a limit.
    bool countedEarly = false;
    // Runs until the credits scene opens. Meanwhile it checks every frame that play time does not
    // resume while the picture is still showing.
    ASSERT_TRUE(runUntil(
        [&]
        {
            // Latches true the first frame play time counts while no scene has opened, the picture
            // exists and kOutDone is not yet raised. Once true it stays true.
            countedEarly = countedEarly || (sEightOpened.empty() && task->pictureA.get() != nullptr &&
                                            !picture->hasDemoFlags(cGmkDemoStoryBits::kOutDone) &&
                                            sGameManager::instance()->isCounting());
            // The first opened scene ends the wait. With no frame limit on the text, 3000 frames
            // cover the whole ending.
            return !sEightOpened.empty();
        },
        3000));
    EXPECT_FALSE(countedEarly);
    EXPECT_EQ(sEightOpened, (std::vector<int32_t>{kEightCreditsScene}));
    // The achievement list is unchanged at the end, so the ending sets it exactly once.
    EXPECT_EQ(mEightStore.names, (std::vector<std::string>{"NEW_ACHIEVEMENT_1_5"}));
}

namespace
{
/// One ending as the room runs it: how it is launched, its achievement, where the player stands, which
/// picture closes it and whether it loads the final boss's set.
struct cEightEndingCase
{
    // Used only for SCOPED_TRACE, so a failure names the ending.
    const char* name;
    // The coroutine body launched on the boss task: NormalEnding, TrueEnding, DarkSideEnding or
    // AwakeingEnding.
    bool (cEvent08MapTaskBoss::*body)(IceTask::IceContext&, IceTask::IceContext::Stack&);
    // A value of 0 or more picks NormalEnding's variant through IceCoArgsNormalEnding; -1 launches
    // with plain coroutine args.
    int32_t variant;
    // Defaults to null, as in the delayed-fade test's case, which sets only the first three
    // fields.
    const char* achievement = nullptr;
    // The x the player is expected at once the closing picture exists, within one unit.
    float playerX = 0.0f;
    // True when the closing picture is pictureB instead of pictureA.
    bool darkPicture = false;
    // True when the ending must hold a sprite set whose name contains "Demo_Bs10".
    bool finalBossSet = false;
};
const cEightEndingCase kEightEndingCases[] = {
    {"normal 0", &cEvent08MapTaskBoss::NormalEnding, 0, "NEW_ACHIEVEMENT_1_4", 7264.0f, false, false},
    {"true", &cEvent08MapTaskBoss::TrueEnding, -1, "NEW_ACHIEVEMENT_1_0", 7264.0f, false, false},
    {"dark side", &cEvent08MapTaskBoss::DarkSideEnding, -1, "NEW_ACHIEVEMENT_1_1", 7224.0f, true, false},
    {"awakening", &cEvent08MapTaskBoss::AwakeingEnding, -1, "NEW_ACHIEVEMENT_1_3", 7224.0f, true, true},
};

// Looks for `part` as a substring of any held sprite set's name and skips null entries. The search
// is case-sensitive, so "Demo_Bs10" does not match a set named "Demo_bs10".
bool eightHoldsSet(const cEvent08MapTaskBoss& task, const char* part)
{
    return std::any_of(task.getHeldSpriteSets().begin(), task.getHeldSpriteSets().end(),
                       [part](const IceRes::SPtr& set)
                       { return set.get() != nullptr && set->name().find(part) != std::string::npos; });
}

void launchEightEnding(cEvent08MapTaskBoss* task, const cEightEndingCase& c)
{
    // For example, variant 1 gives IceCoArgsNormalEnding(1), while the true ending's -1 gives base
    // IceCoArgs. The task takes the args pointer with the launch.
    IceTask::IceCoArgs* args =
        c.variant >= 0 ? new cEvent08MapTaskBoss::IceCoArgsNormalEnding(c.variant) : new IceTask::IceCoArgs;
    task->launchCoroutine(c.body, args, 1);
}
} // namespace

TEST_F(cEvent08EndingTest,
       EachEndingPlacesThePlayerUnlocksItsAchievementBeforeItsPictureAndEndsIntoTheCredits)
{
    // The four endings run one after the other in a single test. The fixture is torn down and set
    // up again between them, so each starts from a fresh stage.
    for (const cEightEndingCase& c : kEightEndingCases)
    {
        SCOPED_TRACE(c.name);
        mEightStore.names.clear();
        cEvent08MapTaskBoss* task = enterEndingRoom();
        ASSERT_NE(task, nullptr);
        IceTSharedPointer<IceTask> held(task);
        holdDecide();
        betweenFrames([task, &c] { launchEightEnding(task, c); });
        // A reference to the task's own link, so each read sees whatever the ending has placed by
        // then.
        IceWeakLink<cWork>& picture = c.darkPicture ? task->pictureB : task->pictureA;
        ASSERT_TRUE(runUntil([&] { return picture.get() != nullptr; }, 3000));
        EXPECT_NEAR(player()->getPos().x, c.playerX, 1.0f);
        EXPECT_FALSE(sGameManager::instance()->isCounting());
        // Of the four cases only the awakening holds the final boss's set, while every ending
        // holds "Demo_bs09".
        EXPECT_EQ(eightHoldsSet(*task, "Demo_Bs10"), c.finalBossSet);
        EXPECT_TRUE(eightHoldsSet(*task, "Demo_bs09"));
        // For the normal ending the achievement waits for the picture's intro, so it is checked
        // here only for the endings launched with variant -1.
        if (c.variant < 0)
        {
            EXPECT_EQ(mEightStore.names, (std::vector<std::string>{c.achievement})) << "before the picture";
        }
        ASSERT_TRUE(runUntil([&] { return !sEightOpened.empty(); }, 3000));
        EXPECT_EQ(sEightOpened, (std::vector<int32_t>{kEightCreditsScene}));
        EXPECT_EQ(mEightStore.names, (std::vector<std::string>{c.achievement}));
        // The task is released before TearDown, so the stage can drop it with the rest of the
        // room.
        held.reset();
        // TearDown stops the game and unhooks the store. SetUp then hooks it again, so the next
        // case starts with no stage and a cleared list.
        TearDown();
        SetUp();
    }
}

TEST_F(cEvent08EndingTest, TheDarkSideEndingGoesOnWhenItsCoreAndCopiesAreGone)
{
    cEvent08MapTaskBoss* task = enterEndingRoom();
    ASSERT_NE(task, nullptr);
    IceTSharedPointer<IceTask> held(task);
    holdDecide();
    // kEightEndingCases[2] is the dark side ending.
    betweenFrames([task] { launchEightEnding(task, kEightEndingCases[2]); });
    // The wait starts once the ending has made its core. Ending it early tests the ending's waits
    // on actors that are gone.
    ASSERT_TRUE(runUntil([&] { return task->core.get() != nullptr; }, 300));
    betweenFrames(
        [task]
        {
            // The core and the Torhaven and Corvia copies are asked to end in the same frame.
            // Links that are already empty are skipped.
            for (IceWeakLink<cWork>* link : {&task->core, &task->copyTorhaven, &task->copyCorvia})
            {
                if (cWork* work = link->get())
                {
                    work->requestEnd();
                }
            }
        });
    // The credits still open within 3000 frames, so no wait on one of those actors blocks once it
    // is gone.
    ASSERT_TRUE(runUntil([&] { return !sEightOpened.empty(); }, 3000)) << "no wait on a gone actor holds it";
    EXPECT_EQ(mEightStore.names, (std::vector<std::string>{"NEW_ACHIEVEMENT_1_1"}));
}

TEST_F(cEvent08EndingTest, TheLanguagePicksTheTextSet)
{
    begin();
    for (const int32_t language : {0, 1})
    {
        SCOPED_TRACE(language);
        // The language is set through the system data, and endingSets reads it on each call.
        sDataManager::instance()->getSystemData()->setLanguage(language);
        // The language picks the text set. Language 0 takes "Patch:EndingText00.osb", any other
        // value takes "EndingText00_en.osb", and "Demo_bs09.osb" always follows.
        const std::string sets = cEvent08MapTaskBoss::endingSets("Ending00.osb", false);
        EXPECT_EQ(sets, language == 0 ? "Ending00.osb/Patch:EndingText00.osb/Demo_bs09.osb"
                                      : "Ending00.osb/EndingText00_en.osb/Demo_bs09.osb");
    }
    // The language is still 1 from the loop's last pass, hence the "_en" text. Passing true
    // appends "Demo_Bs10.osb" at the end.
    EXPECT_EQ(cEvent08MapTaskBoss::endingSets("Ending01.osb", true),
              "Ending01.osb/EndingText00_en.osb/Demo_bs09.osb/Demo_Bs10.osb");
    // The choice is saved: later programs follow the locale again.
    sDataManager::instance()->getSystemData()->followSystemLanguage();
}

TEST_F(cEvent08EndingTest, TheCopiesFaceLeftAndTheDarkSidesDashWaitsOnTheTorhavenCopysBusyFlag)
{
    cEvent08MapTaskBoss* task = enterEndingRoom();
    ASSERT_NE(task, nullptr);
    IceTSharedPointer<IceTask> held(task);
    // Decide is not held here. The dark side ending reaches its dash anyway.
    betweenFrames([task] { launchEightEnding(task, kEightEndingCases[2]); });
    // The first achievement is set during chargeCore, after the copies are placed and have each
    // lived a frame. The copies are read from that point on.
    ASSERT_TRUE(runUntil([&] { return !mEightStore.names.empty(); }, 600));
    for (IceWeakLink<cWork>* link :
         {&task->copyTorhaven, &task->copyCorvia, &task->copyOstric, &task->copyVekkel})
    {
        auto* copy = dynamic_cast<cGmkBs10Character*>(link->get());
        ASSERT_NE(copy, nullptr);
        // A direction of 1 is facing left. The trace's follower reads any value other than 0 as
        // left.
        EXPECT_EQ(copy->getDirection(), 1) << "faced left once it had lived a frame";
    }
    auto* torhaven = dynamic_cast<cGmkBs10Character*>(task->copyTorhaven.get());
    auto* core = dynamic_cast<cGmkDemo02*>(task->core.get());
    ASSERT_NE(core, nullptr);
    // Waits up to 1200 frames for the Torhaven copy's busy flag, which is raised when its dash
    // starts.
    ASSERT_TRUE(runUntil([&] { return (torhaven->flags & cGmkBs10Character::kBusy) != 0; }, 1200));
    EXPECT_EQ(torhaven->getMotionIndex(), torhaven->getDashMotion());
    // While the dash runs the core is not asked on.
    while ((torhaven->flags & cGmkBs10Character::kBusy) != 0)
    {
        EXPECT_EQ(core->getActFlags() & cGmkDemo02::kRequestCoreMoveCenter2, 0);
        EXPECT_EQ(torhaven->getMotionIndex(), torhaven->getDashMotion());
        ASSERT_LT(frame(), 5000);
        step(1);
    }
    // One frame after busy clears, the copy plays its guard motion, within 4 units of x 7392.
    step(1);
    EXPECT_EQ(torhaven->getMotionIndex(), torhaven->getGuardMotion());
    EXPECT_NEAR(torhaven->getPos().x, 7392.0f, 4.0f);
}

TEST_F(cEvent08EndingTest, TheDelayedFadeClearsTheCoveredScreenTwoFramesAfterThePictureCame)
{
    cEvent08MapTaskBoss* task = enterEndingRoom();
    ASSERT_NE(task, nullptr);
    IceTSharedPointer<IceTask> held(task);
    // A normal ending of variant 1, built in place with no achievement or player x, since only the
    // screen mask is checked.
    betweenFrames([task] { launchEightEnding(task, {"normal 1", &cEvent08MapTaskBoss::NormalEnding, 1}); });
    ASSERT_TRUE(runUntil([&] { return task->pictureA.get() != nullptr; }, 600));
    // The frame the picture first exists is the zero point of the fade delay.
    const int32_t pictured = frame();
    // The alpha must be exactly 1.0, so the screen is fully covered when the picture arrives.
    EXPECT_EQ(scene()->getScreenMask()->getCurrentColor().a, 1.0f) << "covered when the picture comes";
    int32_t cleared = -1;
    // Steps at most 10 frames past the picture. The first frame the mask's alpha reads exactly 0.0
    // is taken as the clear; cleared stays -1 if no frame reaches it.
    while (cleared < 0 && frame() < pictured + 10)
    {
        step(1);
        if (scene()->getScreenMask()->getCurrentColor().a == 0.0f)
        {
            cleared = frame();
        }
    }
    // A clear between 2 and 4 frames after the picture passes. For example, a picture at frame 300
    // and a clear at 302 gives 2.
    EXPECT_GE(cleared - pictured, 2) << "held covered for its delay";
    EXPECT_LE(cleared - pictured, 4);
}

TEST_F(cEvent08EndingTest, TheAwakeningPlaysItsCuesInOrderThenItsMusicAndPicture)
{
    cEvent08MapTaskBoss* task = enterEndingRoom();
    ASSERT_NE(task, nullptr);
    IceTSharedPointer<IceTask> held(task);
    holdDecide();
    betweenFrames([task] { launchEightEnding(task, kEightEndingCases[3]); });
    // The awakening closes with pictureB, the dark picture, after music 33 has started.
    ASSERT_TRUE(runUntil([&] { return task->pictureB.get() != nullptr; }, 3000));
    EXPECT_EQ(sApplication::instance()->getBgmNumber(), 33);
    EXPECT_NE(task->finalBoss.get(), nullptr);
    // Only the Torhaven copy is placed, so the Corvia link stays empty.
    EXPECT_EQ(task->copyCorvia.get(), nullptr) << "the Torhaven copy stands alone";
    auto* picture = dynamic_cast<cGmkDemo04*>(task->pictureB.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getKind(), 0);
    // The soul's taking, its grip and the final boss's pose, in that order.
    std::vector<size_t> at;
    // The same three cue hashes that trace() names last. Each is found as the first record that
    // holds its hash in "0x%08x" form and the word "started".
    for (const uint32_t hash : {0x6F0A9506u, 0x7EE41278u, 0x661956A5u})
    {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08x", hash);
        const auto found = std::find_if(records().begin(), records().end(),
                                        [&](const std::string& r) {
                                            return r.find(hex) != std::string::npos &&
                                                   r.find("started") != std::string::npos;
                                        });
        // A cue that never started fails here, and its hex is printed.
        ASSERT_NE(found, records().end()) << hex;
        at.push_back(static_cast<size_t>(found - records().begin()));
    }
    // The records are kept in the order things happened, so their positions give the cues' order.
    EXPECT_LT(at[0], at[1]);
    EXPECT_LT(at[1], at[2]);
}

namespace
{
/// A name for each bit of a status word.
using cEightBitNames = std::vector<std::pair<uint32_t, const char*>>;

// Bit-to-name tables for followBits. Each entry names one mask, and a change in its bit becomes a
// "+name" or "-name" note.
const cEightBitNames kEightQuakeBits = {{cGmkDemo03::kFlagShakePaused, "ShakePaused"},
                                        {cGmkDemo03::kFlagFinished, "Finished"},
                                        {cGmkDemo03::kFlagQuake, "Quake"},
                                        {cGmkDemo03::kFlagAura, "Aura"},
                                        {cGmkDemo03::kFlagBomb, "Bomb"}};
// The story picture's request and done bits, as kReqStart, kInDone and so on; cGmkDemoStoryBits
// holds the masks.
const cEightBitNames kEightStoryBits = {
    {cGmkDemoStoryBits::kReqStart, "ReqStart"}, {cGmkDemoStoryBits::kReqSlide, "ReqSlide"},
    {cGmkDemoStoryBits::kReqAnime, "ReqAnime"}, {cGmkDemoStoryBits::kReqOut, "ReqOut"},
    {cGmkDemoStoryBits::kInDone, "InDone"},     {cGmkDemoStoryBits::kSlideDone, "SlideDone"},
    {cGmkDemoStoryBits::kTextDone, "TextDone"}, {cGmkDemoStoryBits::kOutDone, "OutDone"}};
// The dark picture uses cGmkDemo04's own masks. There is no kReqAnime here, so it notes one
// request fewer than the story picture.
const cEightBitNames kEightDarkBits = {
    {cGmkDemo04::kReqStart, "ReqStart"},   {cGmkDemo04::kReqSlide, "ReqSlide"},
    {cGmkDemo04::kReqOut, "ReqOut"},       {cGmkDemo04::kInDone, "InDone"},
    {cGmkDemo04::kSlideDone, "SlideDone"}, {cGmkDemo04::kTextDone, "TextDone"},
    {cGmkDemo04::kOutDone, "OutDone"}};
// The caption has two bits to note, showing and ending.
const cEightBitNames kEightCaptionBits = {{cGmkDemo01CharText::kReqShow, "ReqShow"},
                                          {cGmkDemo01CharText::kReqEnd, "ReqEnd"}};
/// The requests of the core's and the final boss's actions, by action number less one.
const cEightBitNames kEightCoreRequests = {{cGmkDemo02::kRequestBsDisp, "BsDisp"},
                                           {cGmkDemo02::kRequestChangeCore, "ChangeCore"},
                                           {cGmkDemo02::kRequestEffCore, "EffCore"},
                                           {cGmkDemo02::kRequestCoreMoveGet, "CoreMoveGet"},
                                           {cGmkDemo02::kRequestCoreMoveCenter, "CoreMoveCenter"},
                                           {cGmkDemo02::kRequestCoreMoveCenter2, "CoreMoveCenter2"},
                                           {cGmkDemo02::kRequestCoreHold, "CoreHold"},
                                           {cGmkDemo02::kRequestBurstIn, "BurstIn"},
                                           {cGmkDemo02::kRequestBurstOut, "BurstOut"},
                                           {cGmkDemo02::kRequestBurstWide, "BurstWide"}};
// The final boss's two requests, looked up through cGmkDemo02Boss10::kRows.
const cEightBitNames kEightFinalBossRequests = {{cGmkDemo02Boss10::kRequestBsDisp, "BsDisp"},
                                                {cGmkDemo02Boss10::kRequestPose, "Pose"}};

/// The name of a figure's action `number` (0: at rest), from its rows' requests.
template <size_t N>
std::string eightActionName(const std::array<cGmkDemo02Sequencer::cRow, N>& rows, const cEightBitNames& names,
                            int32_t number)
{
    // Action 0, a negative number or one past N reads as "rest". With N rows, action 1 reads
    // rows[0] and action N reads rows[N - 1].
    if (number <= 0 || number > static_cast<int32_t>(N))
    {
        return "rest";
    }
    // The first name whose bit equals the row's request wins. The match is on the whole request
    // value, not on a single bit within it.
    for (const auto& [bit, name] : names)
    {
        if (bit == rows[static_cast<size_t>(number - 1)].request)
        {
            return name;
        }
    }
    // A row whose request is not in the table is written by its number, for example "action 3".
    return "action " + std::to_string(number);
}

/// A copy's motion by the name of the part it plays.
std::string eightMotionName(const cGmkBs10Character& copy)
{
    // Compares the copy's current motion index with each part's index in the table's order. When
    // two parts share an index, the earlier name is reported.
    const int32_t motion = copy.getMotionIndex();
    const std::pair<int32_t, const char*> parts[] = {{copy.getStayMotion(), "stay"},
                                                     {copy.getKneelMotion(), "kneel"},
                                                     {copy.getDownMotion(), "down"},
                                                     {copy.getGuardMotion(), "guard"},
                                                     {copy.getDashMotion(), "dash"},
                                                     {copy.getDamageMotion(), "damage"},
                                                     {copy.getDeadMotion(), "dead"},
                                                     {copy.getExtraMotion1(), "soulget0"},
                                                     {copy.getExtraMotion2(), "soulget1"},
                                                     {copy.getExtraMotion3(), "weapon3_pose"},
                                                     {cGmkBs10Torhaven::kGuard2Motion, "guard2"}};
    for (const auto& [index, name] : parts)
    {
        if (index == motion)
        {
            return name;
        }
    }
    // An index that matches no part is written by number, so an unexpected motion still shows in
    // the trace.
    return "motion " + std::to_string(motion);
}

/// One ending's trace as the table states it.
struct cEightTraceCase
{
    // Only name, body and variant are used for the trace. The case's own achievement stays null;
    // the trace lines carry it instead.
    cEightEndingCase ending;
    // Lines that must appear in this order among the trace's lines, with any others allowed in
    // between.
    std::vector<std::string> trace;
};

/// The ending room, its ending traced: after every frame each of the task's actors is read and what changed
/// is noted, "<actor> <what>": placed with its x, gone; a status bit raised (+) or cleared (−); a figure's
/// action ("rest" once it is through: what the ending's waits wait for); a copy's motion, its busy flag, its
/// facing; and the player's x and looks, the music, play time, input, the achievements and the scenes
/// opened. The ending's own sound cues are picked from the sounds recorded. The trace has the grain of a
/// frame: a frame's sounds come before its notes, and its notes in the order the followers are listed.
class cEvent08EndingTraceTest : public cEvent08EndingTest
{
protected:
    /// What is followed: its name, how it reads now (empty: not there), and how it read last.
    struct cFollowed
    {
        // A name with no space gets a "gone" note when its reading turns empty. "player x" and
        // "core does" never do.
        std::string name;
        // Returns the empty string when the thing is not there, as when its link is empty.
        std::function<std::string()> read;
        // Starts empty, so the first non-empty reading is always noted.
        std::string last;
    };

    // Followers are read in the order they are added, which sets the order of a frame's notes.
    void follow(const std::string& name, std::function<std::string()> read)
    {
        mFollowed.push_back({name, std::move(read), std::string()});
    }
    /// A status word's bits, each rise and fall its own note.
    void followBits(const std::string& name, std::function<int64_t()> read, const cEightBitNames& names)
    {
        // The last reading is shared through a pointer, so the copied lambda keeps its state from
        // frame to frame. It starts at -1, so every set bit of the first reading is noted as a
        // rise.
        auto last = std::make_shared<int64_t>(-1);
        mBitWatches.push_back(
            [this, name, read = std::move(read), names, last]
            {
                const int64_t now = read();
                // A missing actor reads -1. That frame gives no falls, and last becomes -1 again,
                // so an actor that comes back notes its set bits as rises once more.
                if (now >= 0)
                {
                    for (const auto& [bit, bitName] : names)
                    {
                        // For example, last 0b01 and now 0b10 note "-" for the first bit and "+"
                        // for the second, in the names table's order.
                        const bool was = *last >= 0 && (*last & bit) != 0;
                        const bool is = (now & bit) != 0;
                        if (was != is)
                        {
                            note(name + (is ? " +" : " -") + bitName);
                        }
                    }
                }
                *last = now;
            });
    }
    void followPlaced(const std::string& name, const IceWeakLink<cWork>& link)
    {
        // Reads "placed" for a cHitWork and "made" for any other work, and empty when the link is
        // empty.
        follow(name,
               [&link]
               {
                   const cWork* work = link.get();
                   if (work == nullptr)
                   {
                       return std::string();
                   }
                   return std::string(dynamic_cast<const cHitWork*>(work) != nullptr ? "placed" : "made");
               });
        // The x it was made at, once.
        auto seen = std::make_shared<const cWork*>(nullptr);
        // This goes into the bit watches, which run after all followers, so a frame's "placed"
        // notes come before its "at" notes. eightFigures lists them that way.
        mBitWatches.push_back(
            [this, name, &link, seen]
            {
                cWork* work = link.get();
                auto* placed = dynamic_cast<cHitWork*>(work);
                if (work != *seen && placed != nullptr)
                {
                    note(name + " at " + std::to_string(std::lround(placed->getPos().x)));
                }
                *seen = work;
            });
    }

    /// Follows everything the ending drives on `task`.
    void traceEnding(cEvent08MapTaskBoss* task)
    {
        // Both lists are cleared so that a task traced earlier in the same test is no longer read.
        mFollowed.clear();
        mBitWatches.clear();
        // The player's x is rounded to a whole number, so small drift within half a unit makes no
        // note.
        follow("player x", [this]
               { return player() != nullptr ? std::to_string(std::lround(player()->getPos().x)) : ""; });
        // Hidden is read from the control flag kControlHidden; a missing player reads empty.
        follow("player",
               [this]
               {
                   return player() == nullptr                                       ? ""
                          : (player()->controlFlags & cPlBase::kControlHidden) != 0 ? "hidden"
                                                                                    : "shown";
               });
        follow("music", [] { return std::to_string(sApplication::instance()->getBgmNumber()); });
        follow("play time", [] { return sGameManager::instance()->isCounting() ? "counts" : "stopped"; });
        follow("input",
               [this] {
                   return scene() == nullptr ? "" : scene()->getContext().isInputLock() ? "locked" : "free";
               });
        // Only the last scene opened is shown, so a second opening of the same scene makes no new
        // note.
        follow("scene", [] { return sEightOpened.empty() ? "" : std::to_string(sEightOpened.back()); });
        // Each of the task's actor links gets a placed/made follower and a one-time x note, in
        // this order. That order sets the order of "placed" notes within a frame.
        for (auto [name, link] : std::initializer_list<std::pair<const char*, IceWeakLink<cWork>*>>{
                 {"quake", &task->quake},
                 {"core", &task->core},
                 {"final boss", &task->finalBoss},
                 {"caption", &task->charText},
                 {"picture", &task->pictureA},
                 {"dark picture", &task->pictureB},
                 {"torhaven", &task->copyTorhaven},
                 {"corvia", &task->copyCorvia},
                 {"ostric", &task->copyOstric},
                 {"vekkel", &task->copyVekkel}})
        {
            followPlaced(name, *link);
        }
        // The quake's flags are its own, not demo flags. It reads -1 while quake is empty or not a
        // cGmkDemo03.
        followBits(
            "quake",
            [task]
            {
                auto* q = dynamic_cast<cGmkDemo03*>(task->quake.get());
                return q ? int64_t{q->getFlags()} : -1;
            },
            kEightQuakeBits);
        // The two pictures and the caption share cGmkDemoBase's demo flags. Each uses its own
        // table of names.
        for (auto [name, link, names] :
             std::initializer_list<std::tuple<const char*, IceWeakLink<cWork>*, const cEightBitNames*>>{
                 {"picture", &task->pictureA, &kEightStoryBits},
                 {"dark picture", &task->pictureB, &kEightDarkBits},
                 {"caption", &task->charText, &kEightCaptionBits}})
        {
            followBits(
                name,
                [link]
                {
                    auto* demo = dynamic_cast<cGmkDemoBase*>(link->get());
                    return demo ? int64_t{demo->getDemoFlags()} : -1;
                },
                *names);
        }
        // The core's current action is shown as its request's name, or "rest" when its action is
        // 0. An ending's wait for the core ends when it returns to "rest".
        follow("core does",
               [task]
               {
                   auto* core = dynamic_cast<cGmkDemo02*>(task->core.get());
                   return core ? eightActionName(cGmkDemo02::kRows, kEightCoreRequests, core->getAction())
                               : "";
               });
        follow("final boss does",
               [task]
               {
                   auto* boss = dynamic_cast<cGmkDemo02Boss10*>(task->finalBoss.get());
                   return boss ? eightActionName(cGmkDemo02Boss10::kRows, kEightFinalBossRequests,
                                                 boss->getAction())
                               : "";
               });
        // What the actors' bits cause comes after them in a frame's notes: the achievements.
        mBitWatches.push_back(
            [this, seen = std::make_shared<size_t>(0)]
            {
                // The seen count is shared by the watch's copies, so each name in the store is
                // noted once, in order, however many come in a frame.
                for (; *seen < mEightStore.names.size(); ++*seen)
                {
                    note("achievement " + mEightStore.names[*seen]);
                }
            });
        // Each copy gets three followers: its motion by name, its busy flag and its facing. All of
        // their names contain a space, so none notes "gone".
        for (auto [name, link] : std::initializer_list<std::pair<const char*, IceWeakLink<cWork>*>>{
                 {"torhaven", &task->copyTorhaven},
                 {"corvia", &task->copyCorvia},
                 {"ostric", &task->copyOstric},
                 {"vekkel", &task->copyVekkel}})
        {
            follow(std::string(name) + " plays",
                   [link]
                   {
                       auto* c = dynamic_cast<cGmkBs10Character*>(link->get());
                       return c ? eightMotionName(*c) : "";
                   });
            follow(std::string(name) + " is",
                   [link]
                   {
                       auto* c = dynamic_cast<cGmkBs10Character*>(link->get());
                       return c ? ((c->flags & cGmkBs10Character::kBusy) != 0 ? "busy" : "free") : "";
                   });
            follow(std::string(name) + " faces",
                   [link]
                   {
                       auto* c = dynamic_cast<cGmkBs10Character*>(link->get());
                       return c ? (c->getDirection() != 0 ? "left" : "right") : "";
                   });
        }
        // After every frame, followers are read first and bit watches run second. This fixed order
        // is the grain the tables rely on.
        afterEachFrame(
            [this]
            {
                for (cFollowed& f : mFollowed)
                {
                    const std::string now = f.read();
                    // A change to a non-empty reading makes a note. A change to empty makes a
                    // "gone" note only for names without a space, and only if something was there
                    // before.
                    if (now != f.last && !now.empty())
                    {
                        note(f.name + " " + now);
                    }
                    else if (now.empty() && !f.last.empty() && f.name.find(' ') == std::string::npos)
                    {
                        note(f.name + " gone");
                    }
                    f.last = now;
                }
                for (const auto& watch : mBitWatches)
                {
                    watch();
                }
            });
    }

    /// The notes and the ending's sound cues, in order, without their frames.
    std::vector<std::string> trace() const
    {
        // Cue hashes and the trace names given to them. A sound record counts only if it holds one
        // of these hashes and the word "started".
        const std::pair<uint32_t, const char*> cues[] = {{0x0D84EEB0u, "sound guard swell"},
                                                         {0x97158FF7u, "sound guard clash"},
                                                         {0x6F0A9506u, "sound soul get"},
                                                         {0x7EE41278u, "sound soul grip"},
                                                         {0x661956A5u, "sound final pose"}};
        std::vector<std::string> lines;
        for (const std::string& record : records())
        {
            // Drops the record's first word, the frame, up to and including the first space. With
            // no space, find gives npos, npos + 1 is 0, and the whole record is kept.
            const std::string line = record.substr(record.find(' ') + 1);
            // rfind with position 0 tests for a prefix. A sound record becomes a cue line only
            // when it holds a listed hash; all other sounds are dropped.
            if (line.rfind("sound ", 0) == 0)
            {
                for (const auto& [hash, name] : cues)
                {
                    char hex[16];
                    std::snprintf(hex, sizeof hex, "0x%08x", hash);
                    if (line.find(hex) != std::string::npos && line.find("started") != std::string::npos)
                    {
                        lines.emplace_back(name);
                    }
                }
            }
            else if (line.rfind("seq ", 0) != 0)
            {
                lines.push_back(line);
            }
        }
        return lines;
    }

    std::vector<cFollowed> mFollowed;
    std::vector<std::function<void()>> mBitWatches;
};

/// Where `wanted` first fails to follow in order in `seen` (its size when all of it does).
size_t eightFirstMissing(const std::vector<std::string>& seen, const std::vector<std::string>& wanted)
{
    // Counts how much of `wanted` appears in order within `seen`, with other lines allowed
    // between. For example, seen {a, x, b} and wanted {a, b, c} give 2, so "c" is the first
    // missing.
    size_t at = 0;
    for (const std::string& line : seen)
    {
        if (at < wanted.size() && line == wanted[at])
        {
            ++at;
        }
    }
    return at;
}

std::string eightJoined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
    {
        // Two spaces before each line and a newline after, so a failure message shows the trace
        // one line per note.
        out += "  " + line + "\n";
    }
    return out;
}

/// The parts of a trace, one after the other.
std::vector<std::string> eightLines(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> lines;
    for (const std::vector<std::string>& part : parts)
    {
        // Joins the parts end to end, keeping each part's order.
        lines.insert(lines.end(), part.begin(), part.end());
    }
    return lines;
}

/// The normal ending's trace, with the achievement of its variant.
std::vector<std::string> eightNormalTrace(const char* achievement)
{
    // Both normal variants share this trace and differ only in the achievement. It comes between
    // the picture's +InDone and +ReqSlide.
    return {"player x 7264",     "play time stopped",  "input locked",     "player hidden",
            "quake placed",      "quake at 7400",      "quake +Finished",  "music 6",
            "picture placed",    "picture +ReqStart",  "picture +InDone",  achievement,
            "picture +ReqSlide", "picture +SlideDone", "quake +Quake",     "picture +ReqAnime",
            "picture +TextDone", "picture +ReqOut",    "picture +OutDone", "scene 6"};
}

/// What openFigures places for the true and dark-side endings, the copies at these x (Torhaven, Corvia,
/// Ostric, Vekkel), up to the core's first action done and the Torhaven copy kneeling, turned left.
std::vector<std::string> eightFigures(const std::array<int32_t, 4>& x)
{
    // The "placed" lines come before the "at" lines because the followers run before the x watches
    // in each frame.
    std::vector<std::string> lines = {"player hidden",   "quake placed",  "core placed",   "caption placed",
                                      "torhaven placed", "corvia placed", "ostric placed", "vekkel placed",
                                      "quake at 7400",   "core at 7536"};
    // The same order as the x argument: Torhaven, Corvia, Ostric, Vekkel.
    const char* copies[] = {"torhaven", "corvia", "ostric", "vekkel"};
    for (size_t i = 0; i < x.size(); ++i)
    {
        lines.push_back(std::string(copies[i]) + " at " + std::to_string(x[i]));
    }
    // After the copies' x notes, the quake's bit rises, the core shows itself and returns to rest,
    // and the Torhaven copy kneels and turns left.
    lines.insert(lines.end(), {"quake +Quake", "core does BsDisp", "core does rest", "torhaven plays kneel",
                               "torhaven faces left"});
    return lines;
}

/// chargeCore after the achievement: the core's change, then its charge with the aura.
std::vector<std::string> eightCharge(const char* achievement)
{
    // Each core action is followed by "rest", which is the point at which the ending's wait on
    // that action ends.
    return {achievement,   "core does ChangeCore", "core does rest",
            "quake +Aura", "core does EffCore",    "core does rest"};
}

/// The close of the dark endings: the quake stopped, their music and darkPicture's hand-shake into the
/// credits.
const std::vector<std::string> kEightDarkClose = {"quake +Finished",
                                                  "quake -Quake",
                                                  "music 33",
                                                  "dark picture placed",
                                                  "dark picture +ReqStart",
                                                  "dark picture +InDone",
                                                  "dark picture +ReqSlide",
                                                  "dark picture +SlideDone",
                                                  "dark picture +TextDone",
                                                  "dark picture +ReqOut",
                                                  "dark picture +OutDone",
                                                  "scene 6"};

// The table runs the normal ending twice, once per variant. The other three endings are launched
// with variant -1.
const cEightTraceCase kEightTraceCases[] = {
    {{"normal 0", &cEvent08MapTaskBoss::NormalEnding, 0},
     eightNormalTrace("achievement NEW_ACHIEVEMENT_1_4")},
    {{"normal 1", &cEvent08MapTaskBoss::NormalEnding, 1},
     eightNormalTrace("achievement NEW_ACHIEVEMENT_1_5")},
    {{"true", &cEvent08MapTaskBoss::TrueEnding, -1},
     eightLines({{"player x 7264", "play time stopped", "input locked"},
                 eightFigures({7264, 7352, 7304, 7328}),
                 {"corvia faces left", "ostric faces left", "vekkel faces left"},
                 eightCharge("achievement NEW_ACHIEVEMENT_1_0"),
                 {"core does CoreMoveCenter",
                  "quake +ShakePaused",
                  "caption +ReqShow",
                  "core does rest",
                  "corvia plays guard",
                  "ostric plays guard",
                  "vekkel plays guard",
                  "quake -ShakePaused",
                  "caption +ReqEnd",
                  "quake -Aura",
                  "quake +Bomb",
                  "core does BurstIn",
                  "core does rest",
                  "corvia plays dead",
                  "ostric plays dead",
                  "vekkel plays dead",
                  "quake -Bomb",
                  "core does BurstOut",
                  "core does rest",
                  "music 3",
                  "picture placed",
                  "quake +Finished",
                  "quake -Quake",
                  "picture +ReqStart",
                  "picture +InDone",
                  "picture +ReqSlide",
                  "picture +SlideDone",
                  "quake +Quake",
                  "picture +ReqAnime",
                  "picture +TextDone",
                  "picture +ReqOut",
                  "picture +OutDone",
                  "scene 6"}})},
    {{"dark side", &cEvent08MapTaskBoss::DarkSideEnding, -1},
     eightLines({{"play time stopped", "input locked", "player x 7224"},
                 eightFigures({7240, 7336, 7304, 7272}),
                 {"corvia plays down", "corvia faces left", "ostric plays down", "ostric faces left",
                  "vekkel plays down", "vekkel faces left"},
                 eightCharge("achievement NEW_ACHIEVEMENT_1_1"),
                 {"torhaven plays dash",
                  "torhaven is busy",
                  "torhaven plays guard",
                  "torhaven is free",
                  "core does CoreMoveCenter2",
                  "sound guard swell",
                  "sound guard clash",
                  "core does rest",
                  "torhaven plays guard2",
                  "quake +ShakePaused",
                  "quake -Aura",
                  "caption +ReqShow",
                  "torhaven plays kneel",
                  "caption +ReqEnd",
                  "core does CoreHold",
                  "quake -ShakePaused",
                  "core does rest",
                  "quake +Bomb",
                  "core does BurstWide",
                  "corvia plays damage",
                  "corvia is busy",
                  "ostric plays damage",
                  "ostric is busy",
                  "vekkel plays damage",
                  "vekkel is busy",
                  "vekkel is free",
                  "ostric is free",
                  "corvia is free",
                  "core does rest",
                  "quake -Bomb"},
                 kEightDarkClose})},
    {{"awakening", &cEvent08MapTaskBoss::AwakeingEnding, -1},
     eightLines({{"play time stopped",
                  "input locked",
                  "player x 7224",
                  "player hidden",
                  "quake placed",
                  "core placed",
                  "torhaven placed",
                  "quake at 7400",
                  "core at 7536",
                  "torhaven at 7400",
                  "quake +Quake",
                  "core does ChangeCore",
                  "core does rest",
                  "achievement NEW_ACHIEVEMENT_1_3",
                  "sound soul get",
                  "torhaven plays soulget0",
                  "core does CoreMoveGet",
                  "core does rest",
                  "sound soul grip",
                  "core does CoreHold",
                  "torhaven plays soulget1",
                  "torhaven plays weapon3_pose",
                  "quake +Bomb",
                  "core does rest",
                  "core does BurstIn",
                  "core does rest",
                  "final boss placed",
                  "final boss at 7400",
                  "final boss does BsDisp",
                  "final boss does rest",
                  "quake -Bomb",
                  "core does BurstOut",
                  "core does rest",
                  "sound final pose",
                  "final boss does Pose",
                  "final boss does rest"},
                 kEightDarkClose})},
};
} // namespace

// Each ending is traced on a fresh stage. Its table trace must appear in order within what was
// seen, with extra lines allowed between.
TEST_F(cEvent08EndingTraceTest, EachEndingRunsItsStepsInTheTablesOrder)
{
    for (const cEightTraceCase& c : kEightTraceCases)
    {
        SCOPED_TRACE(c.ending.name);
        mEightStore.names.clear();
        cEvent08MapTaskBoss* task = enterEndingRoom();
        ASSERT_NE(task, nullptr);
        IceTSharedPointer<IceTask> held(task);
        // The followers are set up before the launch, so the ending's first frame is already
        // noted.
        traceEnding(task);
        holdDecide();
        betweenFrames([task, &c] { launchEightEnding(task, c.ending); });
        // If the credits never open within 4000 frames, the trace so far is printed and the check
        // below still runs.
        EXPECT_TRUE(runUntil([&] { return !sEightOpened.empty(); }, 4000)) << eightJoined(trace());
        // One more frame runs after the scene opens, before the records are read.
        step(1);
        const std::vector<std::string> seen = trace();
        const size_t matched = eightFirstMissing(seen, c.trace);
        // On failure, the first wanted line not found in order is shown, followed by the whole
        // trace.
        EXPECT_EQ(matched, c.trace.size())
            << "first missing: " << (matched < c.trace.size() ? c.trace[matched] : "") << "\ntrace:\n"
            << eightJoined(seen);
        held.reset();
        // As in the achievement test, tear-down and set-up reset the stage and the store before
        // the next ending.
        TearDown();
        SetUp();
    }
}
