// The eighth stage's event in the room runner (cEvent08Room.h): the phase loop with its music, masks and
// animations and no "Nightmare", the factory, the event reached through cWork::castTo, the first battle's
// trigger, the boss area's road from the trigger through the first battle, the tower's rise and the second
// battle to the ending the record earns, the boss-room cues, a bat held at the second defeat, the boss rush
// through both bosses to the congratulations, the ending's choice, and a player's death ending play.

#include "tests/game/event/cEvent08Room.h"
#include "tests/game/support/cTestSeams.h"


TEST_F(cEvent08Test, TheLoopBuildsTheStageWithItsAnimationsMasksAndMusicAndNoNightmare)
{
    for (const int32_t type : {0, 1})
    {
        SCOPED_TRACE(type);
        begin(type);
        EXPECT_TRUE(inOrder(mPhases, {1, 2})) << text(mPhases);
        EXPECT_TRUE(inOrder(mBgms, {28})) << text(mBgms);
        const IceScroll* map = stage()->getScroll();
        ASSERT_NE(map, nullptr);
        for (const char* name :
             {"Boss1_Start_Loop", "Boss1_Restart", "Boss2_Regeneration", "Boss2_MoonFall_Reset"})
        {
            EXPECT_TRUE(map->isSequencePlaying(IceNameHash(name))) << name;
        }
        EXPECT_FALSE(map->isSequencePlaying(IceNameHash("Nightmare"))) << "not in this stage";
        EXPECT_NE(scene()->getScreenMask(), nullptr) << "the colour mask";
        EXPECT_NE(scene()->getScreenMask2(), nullptr) << "the wipe mask";
        EXPECT_EQ(mapTask(), nullptr) << "the start's room has no task";
        stopGame();
    }
}

TEST_F(cEvent08Test, TheFactoryMakesTheBossTaskOnlyForTheBossAreaStartingTheHandShakeAfresh)
{
    begin();
    IceScroll* scroll = stage()->getScroll();
    IceScroll::IceMapTaskLayer& layer = *scroll->getMapTaskLayers().front();
    for (const uint8_t code : {uint8_t{0x00}, uint8_t{0x40}, uint8_t{0x20}, uint8_t{0x80}})
    {
        SCOPED_TRACE(static_cast<int>(code));
        stage()->setBossState(cEventBase::kBossDefeated);
        IceTSharedPointer<IceTask> task(cEvent08::createMapTask(
            layer, *scroll, reinterpret_cast<uintptr_t>(static_cast<cEventStageLoop*>(stage())), code));
        EXPECT_EQ(dynamic_cast<cEvent08MapTaskBoss*>(task.get()) != nullptr, code == uint8_t{0x40});
        EXPECT_EQ(task.get() != nullptr, code == uint8_t{0x40});
        EXPECT_EQ(stage()->getBossState(),
                  task.get() != nullptr ? cEventBase::kBossIdle : cEventBase::kBossDefeated);
    }
    const auto codeAt = [](int32_t column, int32_t row)
    { return cEvent08::kMapTaskCodes[static_cast<size_t>(row * 23 + column)]; };
    std::vector<std::pair<int32_t, int32_t>> area = {{6, 10}, {6, 11}, {18, 10}, {18, 11}};
    for (int32_t row = 1; row <= 11; ++row)
    {
        area.emplace_back(21, row);
    }
    for (const auto& [column, row] : area)
    {
        EXPECT_EQ(codeAt(column, row), uint8_t{0x40}) << column << ", " << row;
    }
    EXPECT_EQ(static_cast<size_t>(
                  std::count(cEvent08::kMapTaskCodes.begin(), cEvent08::kMapTaskCodes.end(), uint8_t{0x40})),
              area.size());
}

TEST_F(cEvent08Test, CastToAnswersTheStageEightEventAndNullForAnotherStagesOrWithoutOne)
{
    EXPECT_EQ(cWork::castTo<cEvent08>(), nullptr) << "without a game";
    startGame({});
    EXPECT_EQ(cWork::castTo<cEvent08>(), nullptr) << "the runner's plain event";
    stopGame();
    begin();
    EXPECT_EQ(cWork::castTo<cEvent08>(), stage()) << "the running stage 8";
    static cSceneStageParams firstStage(1, 0);
    static cSceneStageParams eighthStage(8, 7);
    IceTSharedPointer<cEventBase> first(cEventBase::createStageEvent(firstStage));
    ASSERT_NE(dynamic_cast<cEvent01*>(first.get()), nullptr);
    EXPECT_EQ(cWork::castTo<cEvent08>(first.get()), nullptr) << "stage 1's";
    IceTSharedPointer<cEventBase> eighth(cEventBase::createStageEvent(eighthStage));
    EXPECT_EQ(cWork::castTo<cEvent08>(eighth.get()), eighth.get()) << "the table makes it at index 7";
    EXPECT_EQ(cWork::castTo<cEvent08>(nullptr), nullptr);
}

TEST_F(cEvent08Test, TheFirstTriggerFiresAtXTwoThousandSixHundredOrBelowYTwoThousandFourHundred)
{
    struct cCase
    {
        float x;
        float y;
        bool fires;
    };
    for (const cCase c : {cCase{2599.0f, 2400.0f, false}, cCase{2600.0f, 2400.0f, true},
                          cCase{2599.0f, 2399.9f, true}, cCase{2300.0f, 2760.0f, false},
                          cCase{2600.5f, 2760.0f, true}, cCase{8600.0f, 272.0f, true}})
    {
        EXPECT_EQ(cEvent08MapTaskBoss::isTriggered({c.x, c.y, 0.0f}), c.fires) << c.x << ", " << c.y;
    }
}

TEST_F(cEvent08Test, TheBossAreaRunsTheFirstBattleTheTowerAndTheSecondBattleToTheEndingTheRecordEarns)
{
    begin();
    // What the frames show: the player's x, the camera, its rate and the scroll limits, the tower.
    std::map<int32_t, float> xAt;
    std::map<int32_t, IceVector3> cameraAt;
    std::map<int32_t, std::pair<float, float>> limitsAt;
    std::vector<float> rates;
    std::map<int32_t, bool> poseAt;
    afterEachFrame(
        [&]
        {
            if (stage() == nullptr || camera() == nullptr)
            {
                return;
            }
            xAt[frame()] = player() != nullptr ? player()->getPos().x : 0.0f;
            const int32_t state = stage()->getBossState();
            if (cameraAt.count(state) == 0)
            {
                cameraAt[state] = camera()->getPosition();
                limitsAt[state] = {scene()->getContext().cameraMinX, scene()->getContext().cameraMaxX};
                poseAt[state] = demoPose();
            }
            if (rates.empty() || rates.back() != camera()->getFollowRate())
            {
                rates.push_back(camera()->getFollowRate());
            }
        });
    walkIntoTheFirstBattle();
    cEvent08MapTaskBoss* task = bossTask();
    ASSERT_NE(task, nullptr);
    IceTSharedPointer<IceTask> held(task);
    // The trigger: the first frame at x 2600 or more.
    ASSERT_EQ(xAt.count(mTriggerFrame - 1), 1u);
    EXPECT_GE(mTriggerSeen.player.x, 2600.0f);
    EXPECT_LT(xAt[mTriggerFrame - 1], 2600.0f) << "not a frame later";
    EXPECT_EQ(mTriggerSeen.bgm, 39);
    EXPECT_TRUE(mTriggerSeen.locked);
    EXPECT_FALSE(mTriggerSeen.counting);
    EXPECT_TRUE(mTriggerSeen.fixed);
    EXPECT_EQ(camera()->getFixedPoint(), (IceVector3{2600.0f, 2832.0f, 0.0f}));
    EXPECT_TRUE(demoControl());
    // The glide at its rate onto the fight's view, then the walk into place and the intro.
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossIntro; }, 600));
    EXPECT_TRUE(std::find(rates.begin(), rates.end(), 0.04f) != rates.end());
    EXPECT_EQ(cameraAt[cEventBase::kBossIntro], (IceVector3{2600.0f, 2832.0f, 0.0f}))
        << "settled before the walk";
    EXPECT_NEAR(mAt[cEventBase::kBossIntro].walkTarget, 2400.0f + 152.0f, 0.01f);
    // The fight, the defeat and the death scene; the stage plays on past it.
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossDeathDemoDone; }, 1000))
        << text(mStates);
    const cRoadSnapshot& fight = mAt[cEventBase::kBossFight];
    EXPECT_EQ(fight.bgm, 0);
    EXPECT_FALSE(fight.locked);
    EXPECT_TRUE(fight.counting);
    EXPECT_TRUE(fight.clamp);
    EXPECT_EQ(limitsAt[cEventBase::kBossFight], (std::pair<float, float>{2406.4f, 2793.6f}));
    EXPECT_FALSE(demoControl() && fight.locked);
    EXPECT_TRUE(mAt[cEventBase::kBossDefeatHandled].locked);
    EXPECT_TRUE(inOrder(mPhases, {2, cEventBase::kPhaseEnded, 2})) << text(mPhases);
    // The quake's tower, tagged with "Layer2" under the gimmicks' layer, and the play time stopped.
    step(1);
    ASSERT_NE(towerOf(task), nullptr);
    EXPECT_EQ(towerOf(task)->getMode(), 0);
    EXPECT_EQ(towerOf(task)->getPlacement(), IceNameHash("Layer2"));
    EXPECT_TRUE(underLayer(2, towerOf(task)));
    EXPECT_FALSE(sGameManager::instance()->isCounting());
    IceWeakLink<cWork> quakeTower(towerOf(task));
    ASSERT_TRUE(runUntil([&] { return sApplication::instance()->getBgmNumber() == 40; }, 300));
    // The rise: the quake's tower gone, the limits and the fixed camera given up, the climbing tower made.
    ASSERT_TRUE(runUntil([&] { return towerOf(task) != nullptr && towerOf(task)->getMode() == 1; }, 400));
    cScriptedBoss::spawn(kEightSecondBossX, kEightArenaY);
    EXPECT_TRUE(quakeTower.get() == nullptr || quakeTower.get()->isEndRequested());
    EXPECT_EQ(scene()->getContext().cameraMinX, cSceneContext::kNoLowerLimit);
    EXPECT_EQ(scene()->getContext().cameraMaxX, cSceneContext::kNoUpperLimit);
    EXPECT_FALSE(camera()->isFixedMode());
    EXPECT_NEAR(player()->getPos().x, 8600.0f, 1.0f);
    EXPECT_EQ(camera()->getFollowOffset(), (IceVector3{0.0f, 64.0f, 0.0f}));
    EXPECT_EQ(towerOf(task)->getPlacement(), IceNameHash("Layer2"));
    // Heights passed between two frames (896 and 1088, and 608 if the camera is not past it yet): their steps
    // come in the one frame, the crush once; the next crush waits for its own height.
    ASSERT_TRUE(runUntil(
        [&] { return stage()->getWipeMask() == nullptr || !stage()->getWipeMask()->isWipePlaying(); }, 200));
    step(2);
    ASSERT_LT(camera()->getPosition().y, 896.0f);
    ASSERT_TRUE(sEightPieces.empty());
    betweenFrames(
        [&]
        {
            const float lift = 1150.0f - camera()->getPosition().y;
            cGmk34* tower = towerOf(task);
            tower->setPos(tower->getPos() + IceVector3{0.0f, lift, 0.0f});
            player()->setPos(player()->getPos() + IceVector3{0.0f, lift, 0.0f});
            camera()->setPosition(camera()->getPosition(), false);
        });
    ASSERT_GT(camera()->getPosition().y, 1088.0f);
    ASSERT_LT(camera()->getPosition().y, 1376.0f);
    step(1);
    EXPECT_EQ(sEightPieces.size(), 3u);
    EXPECT_EQ(piecesIn(frame()), 3u) << "the crush of 896 in the frame the camera passed it";
    EXPECT_TRUE(stage()->getScroll()->isSequencePlaying(IceNameHash("Boss2_Regeneration")));
    ASSERT_TRUE(runUntil([&] { return sEightPieces.size() == 6; }, 200)) << "the crush of 1376";
    EXPECT_GT(camera()->getPosition().y, 1376.0f);
    // The top: the tower ended with its sound, the camera free again, and the second arena.
    ASSERT_TRUE(runUntil([&] { return !sEightBackdrops.empty(); }, 300));
    EXPECT_TRUE(soundStarted(1, 0x894DF50Du));
    EXPECT_EQ(task->tower.get(), nullptr);
    EXPECT_EQ(camera()->getFollowOffset(), IceVector3{});
    ASSERT_EQ(sEightBackdrops.size(), 2u);
    for (const cEightMade& made : sEightBackdrops)
    {
        EXPECT_EQ(made.at, (IceVector3{8600.0f, 2280.0f, 0.0f}));
        EXPECT_EQ(made.tag, IceNameHash("Layer2"));
    }
    ASSERT_NE(task->scrStar.get(), nullptr);
    ASSERT_NE(task->scrTower.get(), nullptr);
    EXPECT_TRUE(underLayer(8, task->scrStar.get())) << "attached by its maker";
    // The second battle's view: the glide at 0.02 onto the arena with the player in his demo pose.
    const size_t ratesBefore = rates.size();
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossIntro; }, 600));
    EXPECT_TRUE(std::find(rates.begin() + static_cast<std::ptrdiff_t>(ratesBefore - 1), rates.end(), 0.02f) !=
                rates.end());
    EXPECT_TRUE(camera()->isFixedMode());
    EXPECT_EQ(camera()->getPosition(), (IceVector3{8600.0f, 2280.0f, 0.0f}));
    EXPECT_NEAR(player()->getPos().x, 8600.0f, 1.0f);
    EXPECT_NEAR(player()->getPos().y, kEightArenaY, 40.0f);
    EXPECT_TRUE(demoPose());
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossFight; }, 600));
    step(1);
    EXPECT_EQ(sApplication::instance()->getBgmNumber(), 1);
    EXPECT_FALSE(demoPose());
    EXPECT_FALSE(scene()->getContext().isInputLock());
    EXPECT_TRUE(sGameManager::instance()->isCounting());
    EXPECT_EQ(scene()->getContext().cameraMinX, 8406.4f);
    EXPECT_EQ(scene()->getContext().cameraMaxX, 8793.6f);
    // The defeat: covered, stopped, and after the death scene the true ending of a record with no member
    // joined or defeated (the endings' own tests follow it into the credits).
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossDefeatHandled; }, 600));
    EXPECT_FALSE(sGameManager::instance()->isCounting());
    ASSERT_TRUE(runUntil([&] { return task->getEndingStarted() != -1; }, 600)) << text(mStates);
    EXPECT_EQ(task->getEndingStarted(), 3);
    step(2);
    EXPECT_FALSE(sGameManager::instance()->isCounting()) << "play time stays stopped in the ending";
    // The first boss's 4 and 7 are answered in the frame they come (5, 8); the second's after a wait.
    EXPECT_TRUE(inOrder(mStates, {0, 1, 5, 8, 11, 0, 1, 4, 5, 7, 8, 11})) << text(mStates);
}

TEST_F(cEvent08Test, TheCuesPlayTheirAnimationsPiecesAndSoundsAndOtherNumbersDoNothing)
{
    begin();
    std::vector<std::pair<float, float>> shakes;
    static std::vector<std::pair<float, float>>* sShakes = nullptr;
    sShakes = &shakes;
    cTestSeams::setShakeObserver([](int32_t axis, float amplitude, float duration)
                                  { sShakes->push_back({axis == 0 ? amplitude : -amplitude, duration}); });
    const IceScroll* map = stage()->getScroll();
    for (const int32_t n : {0, 1, 4, -1})
    {
        cEvent08::playBossRoomCue(n);
    }
    step(1);
    EXPECT_TRUE(sEightPieces.empty());
    EXPECT_TRUE(shakes.empty());
    EXPECT_FALSE(soundStarted(1, 0x41BBF900u));
    EXPECT_FALSE(map->isSequencePlaying(IceNameHash("Boss1_Crear_Out")));
    EXPECT_FALSE(map->isSequencePlaying(IceNameHash("Boss2_Crush")));

    cEvent08::playBossRoomCue(2);
    step(1);
    // The eight windows over the first boss room: kind, place and sizes.
    const cEightMade clear[] = {
        {1, {2416.0f, 2520.0f, 0.0f}, 16.0f, 80.0f}, {2, {2464.0f, 2520.0f, 0.0f}, 16.0f, 80.0f},
        {1, {2512.0f, 2520.0f, 0.0f}, 16.0f, 80.0f}, {2, {2576.0f, 2496.0f, 0.0f}, 16.0f, 56.0f},
        {2, {2624.0f, 2496.0f, 0.0f}, 16.0f, 56.0f}, {1, {2688.0f, 2520.0f, 0.0f}, 16.0f, 80.0f},
        {2, {2736.0f, 2520.0f, 0.0f}, 16.0f, 80.0f}, {1, {2784.0f, 2520.0f, 0.0f}, 16.0f, 80.0f},
    };
    ASSERT_EQ(sEightPieces.size(), std::size(clear));
    for (size_t i = 0; i < sEightPieces.size(); ++i)
    {
        EXPECT_EQ(sEightPieces[i].kind, clear[i].kind) << i;
        EXPECT_EQ(sEightPieces[i].at, clear[i].at) << i;
        EXPECT_EQ(sEightPieces[i].sizeA, clear[i].sizeA) << i;
        EXPECT_EQ(sEightPieces[i].sizeB, clear[i].sizeB) << i;
        EXPECT_EQ(sEightPieces[i].tag, IceNameHash("Layer2")) << i;
    }
    EXPECT_TRUE(map->isSequencePlaying(IceNameHash("Boss1_Crear_Out")));
    EXPECT_TRUE(soundStarted(1, 0x41BBF900u));
    EXPECT_TRUE(soundStarted(3, 0x41BC8225u));
    EXPECT_TRUE(shakes.empty()) << "cue 2 does not shake";

    sEightPieces.clear();
    IceVector3 view;
    stage()->getCameraPosition(view);
    cEvent08::playBossRoomCue(3);
    ASSERT_EQ(sEightPieces.size(), 3u);
    const int32_t kinds[] = {1, 2, 1};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(sEightPieces[i].kind, kinds[i]) << i;
        EXPECT_EQ(sEightPieces[i].at, (IceVector3{view.x - 24.0f + 24.0f * static_cast<float>(i), view.y, 0.0f}))
            << i;
        EXPECT_EQ(sEightPieces[i].sizeA, 16.0f);
        EXPECT_EQ(sEightPieces[i].sizeB, 80.0f);
    }
    step(1);
    EXPECT_TRUE(map->isSequencePlaying(IceNameHash("Boss2_Crush")));
    ASSERT_EQ(shakes.size(), 2u) << "both axes";
    EXPECT_EQ(shakes[0], (std::pair<float, float>{4.0f, 8.0f}));
    cTestSeams::setShakeObserver(nullptr);

    // Without makers the cues still play their animations and sounds.
    cEvent08::effectMakers() = {};
    sEightPieces.clear();
    cEvent08::playBossRoomCue(2);
    step(1);
    EXPECT_TRUE(sEightPieces.empty());
}

TEST_F(cEvent08Test, ABatAtTheSecondDefeatIsHeldUnderScriptedControlBeforeTheEnding)
{
    // Vekkel joined: a record of some members joined earns the normal ending's variant 0.
    begin(0, false, kEightVekkel);
    ASSERT_EQ(player()->getCharacter(), kEightVekkel);
    walkIntoTheFirstBattle();
    cEvent08MapTaskBoss* task = bossTask();
    ASSERT_NE(task, nullptr);
    IceTSharedPointer<IceTask> held(task);
    ASSERT_TRUE(runUntil([&] { return towerOf(task) != nullptr && towerOf(task)->getMode() == 1; }, 1500));
    cScriptedBoss::spawn(kEightSecondBossX, kEightArenaY);
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossFight; }, 1500));
    player()->moveFlags |= cPlBase::kMoveBatForm2;
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossDeathDemoDone; }, 600));
    for (int32_t i = 0; i < 20; ++i)
    {
        betweenFrames([] { cPlWork::endDemoControl(cPlWork::getPlayerLink()); });
        step(1);
        ASSERT_TRUE(demoControl()) << i;
        ASSERT_EQ(task->getEndingStarted(), -1) << i;
    }
    betweenFrames([&] { player()->moveFlags &= ~cPlBase::kMoveBatForm2; });
    ASSERT_TRUE(runUntil([&] { return task->getEndingStarted() != -1; }, 120));
    EXPECT_EQ(task->getEndingStarted(), 0);
}

TEST_F(cEvent08Test, InABossRushBothBossesAreFoughtAndTheLastRushStageMeetsTheCongratulations)
{
    begin(0, true);
    ASSERT_NE(bossTask(), nullptr) << "the rush enters in the first boss room";
    cEvent08MapTaskBoss* task = bossTask();
    IceTSharedPointer<IceTask> held(task);
    cScriptedBoss::spawn(kEightBossX, kEightFloorY);
    ASSERT_TRUE(runUntil([&] { return towerOf(task) != nullptr && towerOf(task)->getMode() == 1; }, 1500));
    cScriptedBoss::spawn(kEightSecondBossX, kEightArenaY);
    ASSERT_TRUE(runUntil([&] { return !sEightOpened.empty(); }, kEightRoadLimit)) << text(mStates);
    EXPECT_EQ(sEightOpened, (std::vector<int32_t>{kEightCongratulationsScene}));
    EXPECT_EQ(task->getEndingStarted(), -1) << "no ending in a boss rush";
    EXPECT_TRUE(inOrder(mStates, {1, 5, 8, 11, 0, 1, 4, 5, 7, 8, 11})) << text(mStates);
}

TEST_F(cEvent08Test, TheBossTaskWaitsOutTheStagesStartBeforeItsTrigger)
{
    // The rush starts on the first boss room's floor, past the trigger: the task is made at once, while the
    // stage's start still runs.
    begin(0, true);
    ASSERT_NE(bossTask(), nullptr);
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossIntro; }, 600));
    const auto starting = std::find(mStageStates.begin(), mStageStates.end(), cEventBase::kStageStarting);
    ASSERT_NE(starting, mStageStates.end());
    const auto play = std::find(starting, mStageStates.end(), cEventBase::kStagePlay);
    ASSERT_NE(play, mStageStates.end()) << text(mStageStates);
    EXPECT_GT(mFrameOf[cEventBase::kBossIntro], mStageFrames[static_cast<size_t>(play - mStageStates.begin())]);
    EXPECT_TRUE(mAt[cEventBase::kBossIntro].fixed);
}

TEST_F(cEvent08Test, ChooseEndingReadsTheJoinedAndDefeatedMembersInOrder)
{
    begin();
    struct cCase
    {
        uint32_t flags;
        int32_t ending;
    };
    const cCase cases[] = {
        {0xFC0u, 4}, // all six bits: the defeats come first
        {0xE00u, 4},          {0x1C0u, 2}, {0x000u, 3}, {0x40000000u, 3}, // other flags are not read
        {0x200u, 1},          {0x600u, 1}, {0x040u, 0}, {0x240u, 0},      // mixed
        {0x1C0u | 0x200u, 2},
    };
    cGameData* record = sDataManager::instance()->getGameData(sDataManager::kCurrentSlot);
    ASSERT_NE(record, nullptr);
    for (const cCase& c : cases)
    {
        record->reset();
        for (int32_t bit = 0; bit < 32; ++bit)
        {
            if ((c.flags >> bit & 1u) != 0)
            {
                record->setFlag(bit);
            }
        }
        EXPECT_EQ(chooseEnding(), c.ending) << std::hex << c.flags;
    }
    // No record: the flags read 0, with a line saying so.
    sDataManager::instance()->getSystemData()->setCurrentSlot(cSystemData::kNoSlot);
    ASSERT_EQ(sDataManager::instance()->getGameData(sDataManager::kCurrentSlot), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(chooseEnding(), 3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no play-through record"), std::string::npos);
    sDataManager::instance()->getSystemData()->setCurrentSlot(0);
}

TEST_F(cEvent08Test, APlayerWhoDiesInTheFirstFightEndsPlayForTheDeathFlow)
{
    cScriptedBoss::timetable().fight = 100000;
    begin();
    walkIntoTheFirstBattle();
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossFight; }, 800));
    betweenFrames([] { cPlWork::kill(cPlWork::getPlayerLink()); });
    // Play ended at once, so the loop builds the stage again and plays it.
    ASSERT_TRUE(runUntil(
        [&] {
            return inOrder(mPhases, {2, cEventBase::kPhaseEnded, cEventBase::kPhaseSetUp, 1, 2});
        },
        1500))
        << text(mPhases);
}
