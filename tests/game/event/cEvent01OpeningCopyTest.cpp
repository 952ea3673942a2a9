// The first stage's opening with the game's own copy of the first character: where it stands and faces, the
// pose it holds frozen through the mist, the motions it then plays, when it goes, and a skip while it is frozen.

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "game/gimmick/cGmk38.h"
#include "game/gimmick/cGmkBs10Copies.h"
#include "tests/game/event/cOpeningRoad.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/// The motions the opening plays on the copy, by their position here in the "copy.motion" watch.
const std::vector<uint32_t> kNamedMotions = {IceNameHash("pose1"), IceNameHash("stay0"),
                                             IceNameHash("demo_stand_naname")};
constexpr int32_t kPose = 0;
constexpr int32_t kStay = 1;
constexpr int32_t kAside = 2;
/// The length of "pose1" in the first character's sprite set, frames.
constexpr int32_t kPoseLength = 30;

class cEvent01OpeningCopyTest : public cOpeningRoad
{
protected:
    cGmkBs10Torhaven* copy()
    {
        const std::vector<cGmkBs10Torhaven*> copies = worksOn<cGmkBs10Torhaven>(cGmkBs10Character::kLayer);
        return copies.empty() ? nullptr : copies.front();
    }

    /// The copy's sprite holder: the motion it plays (its place in kNamedMotions, 9 for another, −1 with no
    /// copy), the motion's time, the copy's own time scale; and the mists still there.
    cEvent01* startWatched(int32_t type)
    {
        cEvent01* stage = startOpening(type);
        watch("copy.motion",
              [this]
              {
                  cGmkBs10Torhaven* shown = copy();
                  if (shown == nullptr)
                  {
                      return -1;
                  }
                  const IceObjSeq* seq = shown->getSeq().getObjSeq();
                  for (size_t i = 0; seq != nullptr && i < kNamedMotions.size(); ++i)
                  {
                      if (seq->getCurrentHash() == kNamedMotions[i])
                      {
                          return static_cast<int32_t>(i);
                      }
                  }
                  return 9;
              });
        watch("copy.scale",
              [this]
              {
                  const cGmkBs10Torhaven* shown = copy();
                  return shown != nullptr ? shown->getOwnTimeScale() : -1.0;
              });
        watch("mists", [this] { return static_cast<double>(worksOn<cGmk38>(cGmk38::kLayer).size()); });
        afterEachFrame(
            [this]
            {
                if (cGmkBs10Torhaven* shown = copy(); shown != nullptr && shown->getOwnTimeScale() == 0.0f)
                {
                    const IceObjSeq::IcePlayer* player = shown->getSeq().getPlayer();
                    frozenTimes.push_back(player != nullptr ? player->getPlayTime() : -1.0f);
                }
            });
        return stage;
    }

    /// The frame of the n-th change of a watch to `value`, −1 without it.
    int32_t frameWhen(const std::string& name, int32_t value, int32_t n) const
    {
        const std::string tail = " " + name + " = " + std::to_string(value);
        for (const std::string& line : records())
        {
            if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0 &&
                n-- == 0)
            {
                return std::stoi(line);
            }
        }
        return -1;
    }
    using cOpeningRoad::frameWhen;

    /// The motion's time on each frame the copy stood frozen.
    std::vector<float> frozenTimes;
};

TEST_F(cEvent01OpeningCopyTest, TheCopyHoldsItsPoseThroughTheMistThenStrikesItStandsStepsAsideAndGoes)
{
    cEvent01* stage = startWatched(0);
    ASSERT_NE(stage, nullptr);
    script(frame() + 1, kDecide, cAction::kHold);
    bool firstSeen = false;
    afterEachFrame(
        [&]
        {
            if (cGmkBs10Torhaven* shown = copy(); shown != nullptr && !firstSeen)
            {
                firstSeen = true;
                EXPECT_FLOAT_EQ(shown->getPos().x, 600.0f);
                EXPECT_FLOAT_EQ(shown->getPos().y, 1232.0f);
                EXPECT_EQ(shown->getDirection(), 0) << "faces right from its first frame";
            }
        });
    ASSERT_TRUE(runUntil([&] { return stage->isOpeningDone(); }, kOpeningLimit));
    step(3);
    ASSERT_TRUE(firstSeen);
    EXPECT_EQ(stage->getOpeningCopy(), nullptr);

    // Made once, with no motion until its first frame plays its stay; frozen on the pose, the pose at full
    // speed, "stay0", then stepping aside; gone.
    EXPECT_EQ(valuesOf("copy.motion"), (std::vector<int32_t>{-1, 9, kStay, kPose, kStay, kAside, -1}));
    EXPECT_EQ(valuesOf("copy.scale"), (std::vector<int32_t>{-1, 1, 0, 1, -1}));

    const int32_t mistAppeared = frameWhen("boss", cEventBase::kBossAppeared);
    const int32_t frozen = frameWhen("copy.scale", 0);
    const int32_t unfrozen = frameWhen("copy.scale", 1, 1);
    ASSERT_GT(mistAppeared, 0);
    EXPECT_LT(frozen, mistAppeared);
    EXPECT_NEAR(unfrozen - mistAppeared, 95, 1);
    ASSERT_FALSE(frozenTimes.empty());
    for (const float time : frozenTimes)
    {
        EXPECT_FLOAT_EQ(time, 0.0f) << "the pose does not move while frozen";
    }

    // The pose runs its whole length, "stay0" follows, and 60 frames on the copy steps aside.
    const int32_t stood = frameWhen("copy.motion", kStay, 1);
    ASSERT_GT(stood, unfrozen);
    EXPECT_NEAR(stood - unfrozen, kPoseLength, 2);
    EXPECT_NEAR(frameWhen("copy.motion", kAside) - stood, 60, 1);

    // The clean-up takes the mists and dismisses the copy; the copy is gone on the next frame.
    const int32_t cleanedUp = frameWhen("mists", 0, 1);
    ASSERT_GT(cleanedUp, stood);
    EXPECT_EQ(frameWhen("copy.motion", -1, 1) - cleanedUp, 1);
}

TEST_F(cEvent01OpeningCopyTest, ASkipWhileTheCopyIsFrozenLeavesNoCopy)
{
    cEvent01* stage = startWatched(0);
    ASSERT_NE(stage, nullptr);
    script(frame() + 1, kDecide, cAction::kHold);
    ASSERT_TRUE(runUntil([&] { return stage->getBossState() == cEventBase::kBossAppeared; }, kOpeningLimit));
    step(20);
    ASSERT_NE(copy(), nullptr);
    ASSERT_FLOAT_EQ(copy()->getOwnTimeScale(), 0.0f);
    ASSERT_EQ(copy()->getSeq().getObjSeq()->getCurrentHash(), kNamedMotions[kPose]);

    script(frame() + 1, kPause, cAction::kHold);
    ASSERT_TRUE(runUntil([&] { return stage->getPhase() != cEventBase::kPhaseSetUp; }, 60));
    script(frame() + 1, kPause, cAction::kRelease);
    step(2);
    EXPECT_EQ(copy(), nullptr);
    EXPECT_EQ(stage->getOpeningCopy(), nullptr);
    expectPlayerAtTheStart();
}
} // namespace
