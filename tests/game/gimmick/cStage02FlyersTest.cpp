// Enemy 07's corridor in the second stage as its data set places it: Torhaven, steered with the pad's buttons
// only, draws a hidden flyer out, slashes it fat and then to death, and walks on under the two hanging
// weights, which drop behind him and shatter.

#include "game/enemy/cEm07.h"
#include "game/gimmick/cGmk09.h"

#include "tests/game/gimmick/cStage01Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using cStage02FlyersTest = cStage01TorhavenTest;

/// The corridor's floor, where he starts (west of the flyers' zones), and past the weights.
constexpr float kCorridorFloorY = 272.0f;
constexpr float kCorridorStartX = 2700.0f;
constexpr float kPastWeightsX = 3200.0f;
/// How near a flyer must be, pixels on x, for a slash to reach it.
constexpr float kReach = 48.0f;
/// Frames of one slash.
constexpr int32_t kSlashFrames = 30;
/// The whole run, frames: measured at 792, with a margin.
constexpr int32_t kRunLimit = 850;

/// The flyers under the enemy layer that are not on their way out.
std::vector<cEm07*> flyersIn(IceSceneContext& context)
{
    std::vector<cEm07*> out;
    for (const auto& child : context.getLayer(cEm07::kLayer)->getChildren())
    {
        if (auto* f = dynamic_cast<cEm07*>(child.get()); f != nullptr && !f->isEndRequested())
        {
            out.push_back(f);
        }
    }
    return out;
}

TEST_F(cStage02FlyersTest, TorhavenFattensAndKillsAFlyerThenTheWeightsDropBehindHim)
{
    ASSERT_NE(enterStage(kCorridorStartX, kCorridorFloorY, "Patch:map02.stb", "map02.scb"), nullptr);
    const int32_t start = frame();

    // Walking east he enters the zone of the mode-3 flyer ahead of him: it comes out.
    IceTSharedPointer<cEm07> target;
    ASSERT_TRUE(walkUntil(
        kRight,
        [&]
        {
            for (cEm07* f : flyersIn(context()))
            {
                if (f->getOwnVisible())
                {
                    target = f;
                }
            }
            return target.get() != nullptr;
        },
        240))
        << "he at " << x() << ", " << y() << "; " << context().getLayer(cEm07::kLayer)->getChildren().size()
        << " on the enemy layer, " << flyersIn(context()).size() << " flyers";

    // He turns to it and slashes whenever it is within reach, until it has swollen and died.
    bool sawFat = false;
    int32_t wait = 0;
    int32_t slashes = 0;
    ASSERT_TRUE(runUntil(
        [&]
        {
            sawFat = sawFat || target->isFat();
            if (target->isDead())
            {
                return true;
            }
            if (--wait > 0)
            {
                return false;
            }
            const float dx = target->getPos().x - x();
            if ((dx < 0.0f) != (mPlayer->getDirection() == 1))
            {
                press(dx < 0.0f ? kLeft : kRight);
                wait = 2;
            }
            else if (std::fabs(dx) <= kReach)
            {
                press(kAttack);
                ++slashes;
                wait = kSlashFrames;
            }
            return false;
        },
        600))
        << "flyer at " << target->getPos().x << ", " << target->getPos().y << "; he at " << x()
        << ", slashes " << slashes;
    EXPECT_TRUE(sawFat) << "it swelled before it died";
    ASSERT_TRUE(runUntil([&] { return target->isEndRequested(); }, 70));
    EXPECT_TRUE(target->isFinished());

    // On east under the weights, made as the camera nears them: each drops as he passes and lands behind him.
    std::vector<IceTSharedPointer<cGmk09>> weights;
    std::vector<bool> landed;
    ASSERT_TRUE(walkUntil(
        kRight,
        [&]
        {
            for (cGmk09* w : standing<cGmk09>())
            {
                if (std::none_of(weights.begin(), weights.end(),
                                 [&](const auto& held) { return held.get() == w; }))
                {
                    weights.emplace_back(w);
                    landed.push_back(false);
                }
            }
            for (size_t i = 0; i < weights.size(); ++i)
            {
                if (!landed[i] && weights[i]->isFinished())
                {
                    landed[i] = true;
                    EXPECT_LT(weights[i]->getPos().x, x()) << "lands behind him";
                }
            }
            return x() >= kPastWeightsX && weights.size() == 2 &&
                   std::all_of(landed.begin(), landed.end(), [](bool l) { return l; });
        },
        600))
        << weights.size() << " weights, he at " << x();
    EXPECT_LE(frame() - start, kRunLimit);
}
} // namespace
