#include "game/event/cEventBase.h"

#include "tests/game/framework/cSceneTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

using cEventBaseSceneTest = cSceneTest;

namespace
{
/// The flows of a stage's event, recorded.
class cRecordingEvent : public cEventBase
{
public:
    void startGamePause() override { calls.push_back("pause"); }
    void launchPlayerDead() override { calls.push_back("dead"); }
    void startBossDeadDemoSoulOut() override { calls.push_back("soul"); }
    std::vector<const char*> calls;
};
} // namespace

TEST_F(cEventBaseSceneTest, ReachesTheSceneItRunsIn)
{
    cScene* scene = startScene();
    IceTSharedPointer<cRecordingEvent> event(new cRecordingEvent);
    scene->setStageEvent(event.get());
    EXPECT_EQ(event->getBossState(), 0);
    EXPECT_TRUE(event->isRemoveEnable());
    event->setInputLock(true);
    EXPECT_TRUE(scene->getContext().isInputLock());
    event->setHitsDuringPause(true);
    EXPECT_TRUE(scene->getContext().isHitsDuringPause());
    event->setCameraFollowRate(0.5f);
    EXPECT_FLOAT_EQ(scene->getCamera()->getFollowRate(), 0.5f);
    event->cameraShake(4.0f, 10.0f);
    runFrames(1);
    EXPECT_NE(scene->getCamera()->getShakeOffset().x, 0.0f);
    EXPECT_NE(scene->getCamera()->getShakeOffset().y, 0.0f);
    EXPECT_EQ(event->createPlayer(2, true), nullptr);

    IceWeakLink<cWork> work = place(new cTestWork, 6);
    event->setAllRemove();
    EXPECT_EQ(work.get(), nullptr);
    EXPECT_TRUE(scene->getContext().isInputLock());

    cEventBase* base = event.get();
    base->startGamePause();
    base->launchPlayerDead();
    base->startBossDeadDemoSoulOut();
    EXPECT_EQ(event->calls, (std::vector<const char*>{"pause", "dead", "soul"}));
    scene->setStageEvent(nullptr);
}
