// The recruitable characters against a scripted stage event: the appearance, the up prompt, the recruit with
// its dialogue and the defeat with its soul and message, the tutorial pieces and progress bits either way,
// the hand-shake values, and what happens when the soul's effect or the window goes away.

#include "game/enemy/cEmDemo.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/framework/cObjectTypes.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/gimmick/cGmk13.h"
#include "game/gimmick/cGmk14.h"
#include "game/hud/cHudButton.h"
#include "game/hud/cHudDemoText.h"
#include "game/hud/cHudDemoWindowCtrl.h"
#include "game/hud/cHudStgPlCharacterIcon.h"
#include "game/player/cPlBase.h"
#include "tests/game/gimmick/cGmkDoorRoomFixture.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>

namespace
{
// Default x for a placed character; the attacker, the heroes and most range cases are placed as
// offsets from it, e.g. a hero at kCharX - 160 = 160 stands 160 px away.
constexpr float kCharX = 320.0f;
// Frame cap for the longer waits; readThrough doubles it to 2400 frames.
constexpr int32_t kLimit = 1200;
/// The pinned camera's screen: x 120 to 520.
constexpr float kScreenMinX = 120.0f;
// The recruit's block lands at kScreenMaxX - 32 = 488, the same x the right-edge test gives the
// player; the posts land at kScreenMinX + 64 = 184 and kScreenMinX + 208 = 328.
constexpr float kScreenMaxX = 520.0f;
// Passed to each cScriptedAttacker the fixture makes, so every strike in these tests is built from
// the same value.
constexpr int32_t kDemoPlainHit = 2;

// Extends the door-room fixture: the characters' sprites and text sets are loaded once per test,
// and a per-frame hook plays the event's walk when the joining state is reached.
class cEmDemoTest : public cGmkDoorRoomTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first so the room and stage event exist before the loads and the
        // frame hook that reads the event.
        cGmkDoorRoomTest::SetUp();
        // The loads are queued between frames, and each must report zero failures or the test
        // stops here.
        betweenFrames(
            [&]
            {
                // Both the own and the _en text sets are loaded because the language test switches
                // between them on one character.
                for (const char* name : {"PlCorvia.osb", "PlOstric.osb", "PlVekkl.osb", "DemoText00.osb",
                                         "DemoText00_en.osb", "DemoText01.osb", "DemoText01_en.osb",
                                         "DemoText02.osb", "DemoText02_en.osb", "Set14.osb", "IconFace00.osb"})
                {
                    mSets.emplace_back(new IceResUpdaterLoadOSB(name, false));
                }
            });
        for (const IceResUpdaterLoadOSB::SPtr& set : mSets)
        {
            ASSERT_EQ(set->failed(), 0);
        }
        // The scripted event's part of the walk: on 4 it walks the player to 224 from the room's left edge.
        afterEachFrame(
            [&]
            {
                cEventBase* event = stageEvent();
                // The joining state holds for many frames, so without mWalkStarted startMovePlayer
                // would be called again on every one of them.
                if (event != nullptr && event->getFellowState() == cEventBase::kFellowJoining && !mWalkStarted)
                {
                    mWalkStarted = true;
                    event->startMovePlayer(0, kWalkOffset);
                }
            });
    }

    // The recruit test expects the player's x to equal this exactly once the dialogue window
    // opens.
    static constexpr float kWalkOffset = 224.0f;

    template <class T> T* character(float x = kCharX, float y = kGroundTop)
    {
        // Every character gets placement 0x1234 and zeroed parameters; only the type and position
        // vary.
        auto* w = makeEnemy<T>(x, y, 0, 0, 0, 0, 0x1234u);
        return w;
    }
    cEmDemoBase* make(int32_t which, float x = kCharX)
    {
        // 0 gives A, 1 gives B, and any other value gives C.
        switch (which)
        {
        case 0:
            return character<cEmDemoA>(x);
        case 1:
            return character<cEmDemoB>(x);
        default:
            return character<cEmDemoC>(x);
        }
    }
    // The state is read straight from the stage event; the tests call setFellow to move the event
    // on to the states the character reacts to.
    int32_t fellow() { return stageEvent()->getFellowState(); }
    void setFellow(int32_t s) { stageEvent()->setFellowState(s); }
    // Qualified with IceObjParams so visibility is read from that base.
    bool shown(cWork* w) { return w->IceObjParams::isVisible(); }
    // A character counts as hittable only while kHitActive is set in its hit flags.
    bool hittable(cEmDemoBase* c) { return (c->getHitFlags() & cHitWork::kHitActive) != 0; }
    // Compared against IceNameHash of a motion name, e.g. "demo_stay0" or "dead".
    uint32_t motionOf(cEmDemoBase* c) { return c->getObjSeq().getObjSeq()->getCurrentHash(); }
    /// How often music `n` was asked for (its first channel's sound).
    int32_t bgmRequests(int32_t n) const { return requestsOf(sApplication::bgmSoundHash(n, 0)); }
    // The game record whose flag bits and dirty mark the recruit and defeat tests check.
    cGameData* record() { return sDataManager::instance()->getGameData(-1); }

    /// 1 from the event, then frames until the character writes 2.
    bool appear()
    {
        // Returns false if acting is not reached within kLimit frames, so every caller wraps it in
        // ASSERT_TRUE.
        setFellow(cEventBase::kFellowReady);
        return runUntil([&] { return fellow() == cEventBase::kFellowActing; }, kLimit);
    }
    /// The button goes down in the next frame, which has run on return, and one more.
    void press(int32_t button)
    {
        script(frame() + 1, button, cAction::kPress);
        step(2);
    }
    /// Decide now and then until the window link is empty or the window is done.
    bool readThrough(cEmDemoBase* c, const std::function<void()>& eachFrame = {})
    {
        // Ends true as soon as the window is gone or done, so a window closed early also ends the
        // read.
        return stepUntil(
            [&]
            {
                if (eachFrame)
                {
                    eachFrame();
                }
                cHudDemoWindowCtrl* w = c->getWindow();
                if (w == nullptr || w->isDone())
                {
                    return true;
                }
                // A decide press is scripted once every 8 frames, on the frame after each multiple
                // of 8, rather than held on every frame.
                if ((frame() & 7) == 0)
                {
                    script(frame() + 1, kDecide, cAction::kPress);
                }
                return false;
            },
            kLimit * 2);
    }
    cScriptedAttacker* attacker()
    {
        // Placed at (kCharX - 10, ground + 16), beside a character at kCharX, on layer 7.
        auto* a = new cScriptedAttacker(kDemoPlainHit);
        a->setPos(IceVector3(kCharX - 10.0f, kGroundTop + 16.0f, 0.0f));
        a->attachToLayer(7, nullptr, true);
        return a;
    }
    /// One hit, then frames until the character has handled it (hit pending clear again).
    void strike(cEmDemoBase* c, cScriptedAttacker* a)
    {
        // An ASSERT in this void helper returns only from the helper, so a caller keeps running
        // after a failed wait unless it checks for failures itself.
        cScriptedAttacker::deliver(*c, *a, true);
        ASSERT_TRUE(runUntil([&] { return !c->isHitPending(); }, 120));
    }
    /// Recruits a character that has appeared, with the player at `playerX`, through the dialogue to 5.
    void recruitTo5(cEmDemoBase* c)
    {
        // The window appears only after the event's walk to the mark, so the wait allows kLimit
        // frames.
        press(kUp);
        ASSERT_TRUE(runUntil([&] { return c->getWindow() != nullptr; }, kLimit));
        ASSERT_TRUE(readThrough(c));
        // The join walk ends within 200 frames of the last page.
        ASSERT_TRUE(runUntil([&] { return fellow() == cEventBase::kFellowJoinWalked; }, 200));
    }
    /// Four hits, then the event's 7, and frames until the defeat message is open.
    void defeatUntilMessage(cEmDemoBase* c)
    {
        // One frame is stepped after creating the attacker so it is attached to its layer before
        // the first strike.
        cScriptedAttacker* a = attacker();
        step(1);
        for (int32_t i = 0; i < cEmDemoBase::kHitsToDefeat; ++i)
        {
            strike(c, a);
            // Each strike is followed by the wince's kDamageFrames plus 2 frames, so the next hit
            // lands on a standing character.
            step(static_cast<int32_t>(cEmDemoBase::kDamageFrames) + 2);
        }
        ASSERT_TRUE(runUntil([&] { return fellow() == cEventBase::kFellowRefusing; }, 100));
        // Refuse-seen is what releases the soul; the message opens only after its flight, hence
        // the 400-frame wait.
        setFellow(cEventBase::kFellowRefuseSeen);
        ASSERT_TRUE(runUntil([&] { return c->getWindow() != nullptr; }, 400));
    }

    // Reset by the recruit test at the top of each case, since the fixture and this flag persist
    // across its loop.
    bool mWalkStarted = false;
};

TEST_F(cEmDemoTest, TheSoulSinksTheCharacterStandsAndPlaysItsTheme)
{
    cTestCharacter* player = hero(kCharX - 200.0f);
    ASSERT_NE(player, nullptr);
    struct cCase
    {
        int32_t which;
        int32_t bgm;
    };
    // Each character is paired with the music number its appearance requests, 4, 19 and 20.
    for (const cCase& k : {cCase{0, 4}, cCase{1, 19}, cCase{2, 20}})
    {
        SCOPED_TRACE(k.which);
        // Reset to none because the previous case left the event in acting.
        setFellow(cEventBase::kFellowNone);
        // Placed above the floor, it stands on it from its first frames, hidden and out of the hit pass.
        cEmDemoBase* c = make(k.which, kCharX);
        // Placed 24 px above the floor; after 60 frames it must stand on it.
        c->setPos(IceVector3(kCharX, kGroundTop + 24.0f, 0.0f));
        step(60);
        EXPECT_FLOAT_EQ(c->getPos().y, kGroundTop);
        EXPECT_FALSE(shown(c));
        EXPECT_FALSE(hittable(c));
        EXPECT_EQ(c->getSoul(), nullptr);
        EXPECT_EQ(fellow(), cEventBase::kFellowNone);

        setFellow(cEventBase::kFellowReady);
        step(1);
        ASSERT_NE(c->getSoul(), nullptr);
        const int32_t start = frame();
        // The soul starts about 240 px above the floor.
        EXPECT_NEAR(c->getSoulPos().y, kGroundTop + 240.0f, 3.0f);
        ASSERT_TRUE(runUntil([&] { return c->getSoulPos().y <= kGroundTop + 16.0f + 0.01f; }, 400));
        // Sinking to ground + 16 takes about 180 frames, i.e. (240 - 16) / 180 ≈ 1.24 px per
        // frame.
        EXPECT_NEAR(frame() - start, 180, 2);
        EXPECT_NEAR(c->getSoulPos().y, kGroundTop + 16.0f, 0.01f);
        EXPECT_NEAR(c->getSoul()->getPos().y, kGroundTop + 16.0f, 0.01f) << "the effect goes with it";
        const int32_t down = frame();
        ASSERT_TRUE(runUntil([&] { return shown(c); }, 100));
        // The character shows itself about 30 frames after the soul has come down, and becomes
        // hittable at the same time.
        EXPECT_NEAR(frame() - down, 30, 2);
        EXPECT_TRUE(hittable(c));
        EXPECT_EQ(motionOf(c), IceNameHash("demo_stay0"));
        const int32_t visible = frame();
        ASSERT_TRUE(runUntil([&] { return fellow() == cEventBase::kFellowActing; }, 200));
        // Acting is written about 61 frames after it shows.
        EXPECT_NEAR(frame() - visible, 61, 3);
        // The theme is requested exactly once per character, not on every frame of the appearance.
        EXPECT_EQ(bgmRequests(k.bgm), 1);
        EXPECT_NE(requestsOf(cEmDemoBase::kSeSoulDown), 0);
        EXPECT_NE(requestsOf(cEmDemoBase::kSeAppear), 0);
        // Two frames let the removal finish before the next case places a new character at the
        // same x.
        c->requestEnd();
        step(2);
    }
}

TEST_F(cEmDemoTest, ThePromptShowsToAGroundedPlayerWithin128)
{
    cEmDemoBase* c = make(0);
    ASSERT_TRUE(appear());
    struct cCase
    {
        float dx;
        bool prompt;
    };
    // The range is inclusive: exactly 128 px either side still shows the prompt, and 128.5 does
    // not.
    for (const cCase& k : {cCase{0.0f, true}, cCase{128.0f, true}, cCase{-128.0f, true}, cCase{128.5f, false},
                           cCase{-128.5f, false}})
    {
        cTestCharacter* player = hero(kCharX + k.dx);
        ASSERT_NE(player, nullptr);
        step(2);
        EXPECT_EQ(c->getPrompt() != nullptr, k.prompt) << k.dx;
        if (c->getPrompt() != nullptr)
        {
            EXPECT_EQ(c->getPrompt()->getPicture(), cHudButton::kPictureUp);
            EXPECT_FLOAT_EQ(c->getPrompt()->getLocalMatrix().getTranslation().y, cEmDemoBase::kPromptHeight);
        }
        // Each case's player is removed, and the prompt must go with it before the next player is
        // placed.
        player->requestEnd();
        step(2);
        EXPECT_EQ(c->getPrompt(), nullptr) << "gone with the player";
    }
    // A jump beside it: no prompt in the air, back on landing.
    cTestCharacter* player = hero(kCharX - 40.0f);
    ASSERT_NE(player, nullptr);
    step(1);
    expectNoPromptInTheAir(player, [&] { return c->getPrompt() != nullptr; });
}

TEST_F(cEmDemoTest, UpOutOfRangeLockedOrOutOfTurnDoesNothing)
{
    cEmDemoBase* c = make(0);
    ASSERT_TRUE(appear());
    // 160 px is beyond the 128 px range, so up is ignored.
    cTestCharacter* far = hero(kCharX - 160.0f);
    ASSERT_NE(far, nullptr);
    press(kUp);
    step(3);
    EXPECT_EQ(fellow(), cEventBase::kFellowActing) << "out of range";
    far->requestEnd();
    step(2);
    cTestCharacter* near = hero(kCharX - 60.0f);
    ASSERT_NE(near, nullptr);
    // With the event's input lock set, up is ignored even in range.
    stageEvent()->setInputLock(true);
    press(kUp);
    step(3);
    EXPECT_EQ(fellow(), cEventBase::kFellowActing) << "input locked";
    stageEvent()->setInputLock(false);
    // Once the event has taken another turn (here the walk-out's 3), up is no choice any more.
    setFellow(cEventBase::kFellowNoChoice);
    press(kUp);
    step(3);
    EXPECT_EQ(fellow(), cEventBase::kFellowNoChoice);
    EXPECT_EQ(c->getWindow(), nullptr);
    // Back in acting with a near, unlocked player, one frame after up is enough to reach joining.
    setFellow(cEventBase::kFellowActing);
    press(kUp);
    step(1);
    EXPECT_EQ(fellow(), cEventBase::kFellowJoining);
}

TEST_F(cEmDemoTest, TheRightEdgeIsReportedOnlyWhileAChoiceIsAwaited)
{
    cEmDemoBase* c = make(0);
    // The player stands at x 488 for the whole test; the state is only written once the event has
    // reached ready.
    cTestCharacter* player = hero(kScreenMaxX - 32.0f);
    ASSERT_NE(player, nullptr);
    step(5);
    EXPECT_EQ(fellow(), cEventBase::kFellowNone) << "before the encounter";
    setFellow(cEventBase::kFellowReady);
    // Waits for the character to leave ready, then one more frame for the edge check to write
    // no-choice.
    ASSERT_TRUE(runUntil([&] { return fellow() != cEventBase::kFellowReady; }, kLimit));
    step(1);
    EXPECT_EQ(fellow(), cEventBase::kFellowNoChoice);
    // While the player stays there it is written every frame.
    setFellow(cEventBase::kFellowActing);
    step(1);
    EXPECT_EQ(fellow(), cEventBase::kFellowNoChoice);
    // A later state of the event is never overwritten.
    setFellow(cEventBase::kFellowJoinCovered);
    step(3);
    EXPECT_EQ(fellow(), cEventBase::kFellowJoinCovered);
    player->requestEnd();
    step(1);
    (void)c;
}

TEST_F(cEmDemoTest, RecruitingWalksTalksPlacesTheTutorialAndSetsTheFellowBit)
{
    struct cCase
    {
        int32_t which;
        const char* text;
        int32_t lastPage;
        std::vector<int32_t> faces;
        uint32_t secondPost;
        uint32_t look;
        int32_t bit;
    };
    // faces lists the face icon per page, with -1 where no visible icon is shown; lastPage 4 means
    // five pages, five offsets and five speakers.
    const cCase k[] = {
        {0, "DemoText00.osb", 4, {1, 0, 1, 0, -1}, 7, 4, 6},
        {2, "DemoText02.osb", 3, {0, 3, 0, -1}, 9, 6, 8},
    };
    for (const cCase& c : k)
    {
        SCOPED_TRACE(c.which);
        // The walk hook and the event state are reset so each case walks and appears afresh.
        mWalkStarted = false;
        setFellow(cEventBase::kFellowNone);
        cGameData* data = record();
        ASSERT_NE(data, nullptr);
        cTestCharacter* player = hero(kCharX + 60.0f);
        ASSERT_NE(player, nullptr);
        // Held by a weak link so the end of the case can check that the character has gone after
        // requestEnd.
        IceWeakLink<cEmDemoBase> ch(make(c.which));
        ASSERT_TRUE(appear());
        press(kUp);
        EXPECT_EQ(fellow(), cEventBase::kFellowJoining);
        // Once up is taken the character leaves the hit pass and drops its prompt.
        EXPECT_FALSE(hittable(ch.get()));
        EXPECT_EQ(ch->getPrompt(), nullptr);
        // The dialogue waits for the walk to the mark.
        ASSERT_TRUE(runUntil([&] { return ch->getWindow() != nullptr; }, kLimit));
        EXPECT_FLOAT_EQ(player->getPos().x, kWalkOffset);
        EXPECT_EQ(player->getDirection(), 0) << "facing right";
        cHudDemoWindowCtrl* w = ch->getWindow();
        EXPECT_EQ(w->getTextSet(), c.text);
        EXPECT_EQ(w->getFirstPage(), 0);
        EXPECT_EQ(w->getLastPage(), c.lastPage);
        const std::span<const IceVector3> offsets = ch->getDemoTextOffsets();
        ASSERT_EQ(offsets.size(), static_cast<size_t>(c.lastPage + 1));
        ASSERT_EQ(ch->getDemoSpeakers().size(), static_cast<size_t>(c.lastPage + 1));
        // Baseline count, so lastPageMusic counts only the requests made on the last page.
        const int32_t endMusic = bgmRequests(cEmDemoBase::kBgmDialogueEnd);
        int32_t lastPageMusic = -1;
        int32_t seenPage = -1;
        IceVector3 textBase;
        ASSERT_TRUE(readThrough(ch.get(),
                                [&]
                                {
                                    cHudDemoWindowCtrl* win = ch->getWindow();
                                    // Frames with an unchanged page or no text yet are skipped, so
                                    // each page is checked once.
                                    if (win == nullptr || win->getPage() == seenPage || win->getText() == nullptr)
                                    {
                                        return;
                                    }
                                    seenPage = win->getPage();
                                    const auto page = static_cast<size_t>(seenPage);
                                    // The text sits at its base plus the page's offset.
                                    const IceVector3 at = win->getText()->getLocalMatrix().getTranslation();
                                    if (seenPage == 0)
                                    {
                                        // The base comes from page 0: if page 0's text sits at x
                                        // 100 with offset 52, the base is 48, and every later page
                                        // must sit at 48 plus its own offset.
                                        textBase = at - offsets[0];
                                    }
                                    EXPECT_FLOAT_EQ(at.x - textBase.x, offsets[page].x) << seenPage;
                                    EXPECT_FLOAT_EQ(at.y - textBase.y, offsets[page].y) << seenPage;
                                    const cHudStgPlFaceIcon* icon = win->getFace();
                                    const int32_t face = icon != nullptr && icon->IceObjParams::isVisible()
                                                             ? icon->getCharacter()
                                                             : -1;
                                    EXPECT_EQ(face, c.faces[page]) << seenPage;
                                    if (seenPage == c.lastPage)
                                    {
                                        // A frame is stepped inside the check so the music request
                                        // made on the last page is already counted.
                                        step(1);
                                        lastPageMusic = bgmRequests(cEmDemoBase::kBgmDialogueEnd) - endMusic;
                                    }
                                }));
        EXPECT_EQ(seenPage, c.lastPage);
        EXPECT_EQ(lastPageMusic, 1) << "music 17 on the last page";
        ASSERT_TRUE(runUntil([&] { return fellow() == cEventBase::kFellowJoinWalked; }, 200));

        // Nothing until the event's wipe is done.
        step(10);
        // Nothing is placed while the event is still at join-walked; the pieces come only once it
        // reports the wipe covered.
        EXPECT_EQ(ch->getBlock(), nullptr);
        setFellow(cEventBase::kFellowJoinCovered);
        // Done follows covered within 10 frames and the character hides.
        ASSERT_TRUE(runUntil([&] { return fellow() == cEventBase::kFellowDone; }, 10));
        EXPECT_FALSE(shown(ch.get()));
        cGmk14* block = ch->getBlock();
        ASSERT_NE(block, nullptr);
        EXPECT_FLOAT_EQ(block->getPos().x, kScreenMaxX - 32.0f);
        EXPECT_FLOAT_EQ(block->getPos().y, kGroundTop);
        EXPECT_EQ(block->getObjSeq()->getCurrentHash(), IceNameHash("side"));
        EXPECT_EQ(block->getDirection(), 0);
        // A recruit places two posts, at x 184 and 328; the second one's flags and P1 differ per
        // character.
        ASSERT_NE(ch->getTrigger(0), nullptr);
        ASSERT_NE(ch->getTrigger(1), nullptr);
        EXPECT_FLOAT_EQ(ch->getTrigger(0)->getPos().x, kScreenMinX + 64.0f);
        EXPECT_EQ(ch->getTrigger(0)->getFlags(), 1u);
        EXPECT_FLOAT_EQ(ch->getTrigger(1)->getPos().x, kScreenMinX + 208.0f);
        EXPECT_EQ(ch->getTrigger(1)->getFlags(), c.secondPost);
        EXPECT_EQ(ch->getTrigger(1)->getP1(), c.look);
        EXPECT_TRUE(data->isFlag(c.bit));
        // Removing the character takes the pieces it placed with it.
        IceWeakLink<cGmk14> b(block);
        IceWeakLink<cGmk13> t0(ch->getTrigger(0));
        IceWeakLink<cGmk13> t1(ch->getTrigger(1));
        ch->requestEnd();
        step(3);
        EXPECT_EQ(ch.get(), nullptr);
        // After three frames each piece is either already gone or has its end requested.
        EXPECT_TRUE(b.get() == nullptr || b->isEndRequested());
        EXPECT_TRUE(t0.get() == nullptr || t0->isEndRequested());
        EXPECT_TRUE(t1.get() == nullptr || t1->isEndRequested());
        player->requestEnd();
        step(3);
    }
}

TEST_F(cEmDemoTest, FourHitsDefeatTheCharacterAndItsSoulFliesIntoThePlayer)
{
    cGameData* data = record();
    ASSERT_NE(data, nullptr);
    cTestCharacter* player = hero(kCharX - 100.0f);
    ASSERT_NE(player, nullptr);
    cEmDemoBase* c = make(1);
    ASSERT_TRUE(appear());
    step(2);
    ASSERT_NE(c->getPrompt(), nullptr);
    cScriptedAttacker* a = attacker();
    step(1);
    // After hits 1, 2 and 3 the character stands in the stay motion with that index.
    const uint32_t stays[] = {IceNameHash("demo_stay0"), IceNameHash("demo_stay1"), IceNameHash("demo_stay2")};
    for (int32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // Baseline for the struck voice, so each loop checks exactly one new request.
        const int32_t voices = requestsOf(0xA7760637u);
        cScriptedAttacker::deliver(*c, *a, true);
        // A second hit before the first is handled is neither counted nor voiced.
        cScriptedAttacker::deliver(*c, *a, true);
        EXPECT_TRUE(c->isHitPending());
        EXPECT_EQ(motionOf(c), IceNameHash("demo_damage"));
        {
            // The wince holds the character's own sequence, then lets it run on.
            const IceObjSeq::IcePlayer* played = c->getObjSeq().getObjSeq()->getPlayer();
            ASSERT_NE(played, nullptr);
            const float held = played->getPlayTime();
            step(3);
            EXPECT_FLOAT_EQ(c->getObjSeq().getObjSeq()->getPlayer()->getPlayTime(), held);
        }
        // The hit's wince holds the character a few frames before the hit is taken up.
        ASSERT_TRUE(runUntil([&] { return c->getHitCount() == i + 1; }, 40));
        step(1);
        EXPECT_EQ(requestsOf(0xA7760637u), voices + 1);
        EXPECT_EQ(c->getPrompt(), nullptr) << "no prompt while struck";
        step(static_cast<int32_t>(cEmDemoBase::kDamageFrames) + 2);
        EXPECT_EQ(c->getHitCount(), i + 1);
        EXPECT_EQ(motionOf(c), stays[i]);
        EXPECT_TRUE(hittable(c));
        // The prompt returns within 10 frames of standing.
        ASSERT_TRUE(runUntil([&] { return c->getPrompt() != nullptr; }, 10)) << "back once it stands";
    }
    // The fourth hit reaches kHitsToDefeat: the count is 4, the character leaves the hit pass and
    // loses the prompt.
    strike(c, a);
    step(1);
    EXPECT_EQ(c->getHitCount(), 4);
    EXPECT_FALSE(hittable(c));
    EXPECT_EQ(c->getPrompt(), nullptr);
    step(static_cast<int32_t>(cEmDemoBase::kDamageFrames) + 2);
    EXPECT_EQ(motionOf(c), IceNameHash("dead"));
    // The dead motion follows the wince, and refusing is written for the event.
    EXPECT_EQ(fellow(), cEventBase::kFellowRefusing);
    // The post-process has ended: a player at the right edge is no longer reported, and up does nothing.
    setFellow(cEventBase::kFellowActing);
    // x 510 is inside the screen's right edge; the state stays acting, so the edge is no longer
    // reported.
    player->setPos(IceVector3(kScreenMaxX - 10.0f, kGroundTop, 0.0f));
    step(3);
    EXPECT_EQ(fellow(), cEventBase::kFellowActing);
    player->setPos(IceVector3(kCharX - 100.0f, kGroundTop, 0.0f));
    step(2);
    EXPECT_EQ(c->getPrompt(), nullptr);

    // Refuse-seen releases the soul on the next frame.
    setFellow(cEventBase::kFellowRefuseSeen);
    step(1);
    ASSERT_NE(c->getSoul(), nullptr);
    // It leaves upward, away from the player (who stands left of it), then homes in.
    const IceVector3 start = c->getSoulPos();
    // The soul starts within 7 px of the character's x.
    EXPECT_NEAR(start.x, kCharX, 7.0f);
    step(10);
    // The player stands at 220, left of it, so after 10 frames the soul has moved right and up.
    EXPECT_GT(c->getSoulPos().x, start.x);
    EXPECT_GT(c->getSoulPos().y, start.y);
    EXPECT_EQ(c->getWindow(), nullptr);
    ASSERT_TRUE(runUntil([&] { return c->getWindow() != nullptr; }, 400));
    // The player's position from getPositionAt; the soul must come within 20 px of it before the
    // message opens.
    const IceVector3 mid = cPlWork::getPositionAt(player->selfLink, 0.0f);
    EXPECT_LT(std::hypot(c->getSoulPos().x - mid.x, c->getSoulPos().y - mid.y), 20.0f) << "it reached the player";
    EXPECT_EQ(bgmRequests(cEmDemoBase::kBgmDefeat), 1);
    EXPECT_EQ(c->getWindow()->getTextSet(), "TutorialText00.osb");
    // The defeat message is the single tutorial page 12.
    EXPECT_EQ(c->getWindow()->getFirstPage(), 12);
    EXPECT_EQ(c->getWindow()->getLastPage(), 12);
    ASSERT_TRUE(readThrough(c));
    ASSERT_TRUE(runUntil([&] { return fellow() == cEventBase::kFellowRefused; }, 10));

    // Dirty is cleared before covered, so isDirty afterwards shows the flags were written at the
    // end.
    data->setDirty(false);
    setFellow(cEventBase::kFellowRefuseCovered);
    ASSERT_TRUE(runUntil([&] { return fellow() == cEventBase::kFellowDone; }, 10));
    ASSERT_NE(c->getTrigger(0), nullptr);
    EXPECT_EQ(c->getTrigger(1), nullptr) << "one post after a defeat";
    EXPECT_FLOAT_EQ(c->getTrigger(0)->getPos().x, kScreenMinX + 64.0f);
    // After a defeat the single post carries flags 5 and P1 5.
    EXPECT_EQ(c->getTrigger(0)->getFlags(), 5u);
    EXPECT_EQ(c->getTrigger(0)->getP1(), 5u);
    EXPECT_NE(c->getBlock(), nullptr);
    EXPECT_TRUE(data->isFlag(10));
    EXPECT_TRUE(data->isFlag(21));
    EXPECT_FALSE(data->isFlag(7)) << "not recruited";
    EXPECT_TRUE(data->isDirty());
}

TEST_F(cEmDemoTest, AFlagAlreadySetLeavesTheRecordUnchanged)
{
    cGameData* data = record();
    ASSERT_NE(data, nullptr);
    // Bit 6 is the one recruiting character 0 sets, per the recruit test's first case.
    data->setFlag(6);
    cTestCharacter* player = hero(kCharX + 60.0f);
    ASSERT_NE(player, nullptr);
    cEmDemoBase* c = make(0);
    ASSERT_TRUE(appear());
    recruitTo5(c);
    data->setDirty(false);
    setFellow(cEventBase::kFellowJoinCovered);
    ASSERT_TRUE(runUntil([&] { return fellow() == cEventBase::kFellowDone; }, 10));
    EXPECT_TRUE(data->isFlag(6));
    // With the bit already set nothing is written, so the record stays clean.
    EXPECT_FALSE(data->isDirty());
}

TEST_F(cEmDemoTest, AWindowThatGoesCountsAsRead)
{
    cTestCharacter* player = hero(kCharX + 60.0f);
    ASSERT_NE(player, nullptr);
    cEmDemoBase* c = make(0);
    ASSERT_TRUE(appear());
    press(kUp);
    ASSERT_TRUE(runUntil([&] { return c->getWindow() != nullptr; }, kLimit));
    // Closing the window instead of reading it still leads to join-walked, with the dialogue-end
    // music requested once.
    c->getWindow()->close();
    ASSERT_TRUE(runUntil([&] { return fellow() == cEventBase::kFellowJoinWalked; }, 200));
    EXPECT_EQ(bgmRequests(cEmDemoBase::kBgmDialogueEnd), 1);
    // The defeat message likewise.
    cEmDemoBase* d = make(2, kCharX + 40.0f);
    setFellow(cEventBase::kFellowReady);
    ASSERT_TRUE(runUntil([&] { return fellow() == cEventBase::kFellowActing; }, kLimit));
    defeatUntilMessage(d);
    // Closing the defeat message likewise reaches refused.
    d->getWindow()->close();
    ASSERT_TRUE(runUntil([&] { return fellow() == cEventBase::kFellowRefused; }, 100));
}

TEST_F(cEmDemoTest, TheLanguagePicksTextSetsAndOffsets)
{
    struct cCase
    {
        int32_t which;
        const char* own;
        const char* english;
        float ownX;
        float englishX;
    };
    for (const cCase& k : {cCase{0, "DemoText00.osb", "DemoText00_en.osb", 52.0f, -160.0f},
                           cCase{1, "DemoText01.osb", "DemoText01_en.osb", 80.0f, -160.0f},
                           cCase{2, "DemoText02.osb", "DemoText02_en.osb", 52.0f, -160.0f}})
    {
        cEmDemoBase* c = make(k.which);
        // Language 0 picks the own set and offsets; 1, 5 and 11 each pick the _en set, whose first
        // offset x is -160 for all three characters.
        for (const int32_t language : {0, 1, 5, 11})
        {
            sApplication::instance()->setLanguage(language);
            const bool own = language == 0;
            EXPECT_STREQ(c->getDemoTextFile(), own ? k.own : k.english) << language;
            // The offsets and speakers always stay the same length whichever language is picked.
            ASSERT_EQ(c->getDemoTextOffsets().size(), c->getDemoSpeakers().size());
            EXPECT_FLOAT_EQ(c->getDemoTextOffsets()[0].x, own ? k.ownX : k.englishX) << language;
        }
        c->requestEnd();
        step(1);
    }
    // The defeat message reads the tutorial texts of the language.
    sApplication::instance()->setLanguage(3);
    cTestCharacter* player = hero(kCharX - 100.0f);
    ASSERT_NE(player, nullptr);
    cEmDemoBase* c = make(0);
    ASSERT_TRUE(appear());
    defeatUntilMessage(c);
    EXPECT_EQ(c->getWindow()->getTextSet(), "TutorialText00_en.osb");
}

TEST_F(cEmDemoTest, CorviaIsHeardEvery52FramesWhileOnScreenOnly)
{
    cEmDemoBase* near = make(0);
    // kCharX + 1000 is far outside the screen's 120 to 520, so this one is never heard.
    cEmDemoBase* far = make(0, kCharX + 1000.0f);
    cEmDemoBase* other = make(1, kCharX - 40.0f);
    // 52 * 3 + 1 = 157 frames are enough for three repeats of each of Corvia's two sounds, all
    // from the near one.
    step(52 * 3 + 1);
    // B plays neither sound, so each count is 3 from the near character alone.
    EXPECT_EQ(requestsOf(cEmDemoA::kSeRepeat0), 3);
    EXPECT_EQ(requestsOf(cEmDemoA::kSeRepeat1), 3);
    near->requestEnd();
    // Two more 52-frame periods with the near one gone leave both counts at 3.
    step(52 * 2);
    EXPECT_EQ(requestsOf(cEmDemoA::kSeRepeat0), 3) << "the far one is never heard";
    (void)far;
    (void)other;
}

TEST_F(cEmDemoTest, TheRowsMakeTheCharacters)
{
    struct cCase
    {
        IceSetObjInfo row;
        const char* sprites;
        int32_t index;
    };
    for (const cCase& k : {cCase{cEmDemoA::typeRow(), "PlCorvia.osb", 0x3d}, cCase{cEmDemoB::typeRow(), "PlOstric.osb", 0x3e},
                           cCase{cEmDemoC::typeRow(), "PlVekkl.osb", 0x3f}})
    {
        // The row's type is 0x10000 OR the index, e.g. 0x3d gives 0x1003d.
        EXPECT_EQ(k.row.type, 0x10000u | static_cast<uint32_t>(k.index));
        EXPECT_EQ(k.row.layer, 6);
        EXPECT_FLOAT_EQ(k.row.spawnMargin, 32.0f);
        // rfind from position 0 checks that the preload list starts with the character's sprite
        // set.
        EXPECT_EQ(std::string(k.row.preload).rfind(k.sprites, 0), 0u) << k.row.preload;
        const std::span<const IceSetObjInfo> table = cObjectTypes::table();
        // Exactly one row of the game's object table has this type.
        EXPECT_EQ(std::count_if(table.begin(), table.end(), [&](const IceSetObjInfo& r) { return r.type == k.row.type; }),
                  1)
            << "one row in the game's table";
        // Built through the row's create with placement 7, which getPlacement must return.
        auto* w = static_cast<cEmDemoBase*>(k.row.create(IceVector3(kCharX, kGroundTop, 0.0f), 0, 0, 0, 0, 0, 7));
        w->attachToLayer(6, nullptr, true);
        step(1);
        EXPECT_EQ(w->getHitEffectKind(), 0);
        EXPECT_EQ(w->cWork::getTypeIndex(), k.index);
        // Vital 9999 and a refused remove request are the same for all three characters.
        EXPECT_EQ(w->getVital(), 9999);
        EXPECT_EQ(w->getPlacement(), 7u);
        EXPECT_FALSE(w->acceptsRemoveRequest());
        w->requestEnd();
        step(1);
    }
}

// Runs the same fixture with the common effects set kept out of the loads.
class cEmDemoNoEffectsTest : public cEmDemoTest
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp so the loads it queues leave EffCmm.osb out.
        mMissing = {"EffCmm.osb"};
        cEmDemoTest::SetUp();
    }
};

TEST_F(cEmDemoNoEffectsTest, WithoutItsSoulEffectTheEncounterStillRuns)
{
    // If the effects are loaded regardless, the test can't check their absence and skips.
    if (cWork::isResourceLoaded("EffCmm.osb"))
    {
        GTEST_SKIP() << "the common effects are loaded by the game itself";
    }
    cTestCharacter* player = hero(kCharX - 100.0f);
    ASSERT_NE(player, nullptr);
    cEmDemoBase* c = make(0);
    ASSERT_TRUE(appear());
    // No soul effect exists, yet the soul's position still moves and is checked below.
    EXPECT_EQ(c->getSoul(), nullptr);
    defeatUntilMessage(c);
    const IceVector3 mid = cPlWork::getPositionAt(player->selfLink, 0.0f);
    // Without the effect the soul's position still reaches within 20 px of the player before the
    // message opens.
    EXPECT_LT(std::hypot(c->getSoulPos().x - mid.x, c->getSoulPos().y - mid.y), 20.0f);
}
} // namespace
