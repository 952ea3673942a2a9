// The wave flyers and the hopper carriers against the real Torhaven in a flat room: a generator streams
// flyers at his height and his slashes bring three down; a carrier drops its hopper, which hops at him.

#include "game/enemy/cEm08.h"
#include "game/enemy/cEm11.h"
#include "game/enemy/cEm12.h"

#include "game/framework/sGameManager.h"
#include "tests/game/player/cTorhavenRoomTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
/// Frame limits: the measured runs (175 frames to the third kill, 94 to the hopper's first hop) with a margin.
constexpr int32_t kFlyersTorhavenSlashLimit = 240;
// Both loops of the carrier test share one frame counter, so the drop and the hop together must
// fit within these 130 frames.
constexpr int32_t kFlyersTorhavenHopLimit = 130;

// Adds to the Torhaven room fixture the four sprite files both tests need; if any load fails,
// setup stops before a test body runs.
class cEmFlyersTorhavenTest : public cTorhavenRoomTest
{
protected:
    void SetUp() override
    {
        cTorhavenRoomTest::SetUp();
        // The loaders are created inside betweenFrames, and their results are checked only after
        // it returns.
        betweenFrames(
            [&]
            {
                for (const char* name : {"Em_08_a.osb", "Em12_a.osb", "Em11_a.osb", "EffCmm.osb"})
                {
                    mSprites.emplace_back(new IceResUpdaterLoadOSB(name, false));
                }
            });
        for (const IceResUpdaterLoadOSB::SPtr& sprites : mSprites)
        {
            // A nonzero failed() from any loader aborts the test here, since ASSERT in SetUp ends
            // the test before its body.
            ASSERT_EQ(sprites->failed(), 0);
        }
    }
};

TEST_F(cEmFlyersTorhavenTest, AGeneratorStreamsFlyersAtHisHeightAndHisSlashesBringThreeDown)
{
    // Each test gets its own player in a fresh flat room and stops at once if there is none.
    cPlTorhaven* player = torhavenInFlatRoom(60.0f);
    ASSERT_NE(player, nullptr);
    // At most one flyer, every 30 frames, 112 px ahead of him at his height, while he is within 160 x 120.
    IceWorkBase* generator = nullptr;
    betweenFrames(
        [&]
        {
            // The generator is created and attached between frames, at x 160, y 48, on the
            // generator layer; its other arguments are passed through unchanged.
            generator = cGnt08aTemp::create(IceVector3(160.0f, 48.0f, 0.0f), cGnt08aTemp::kType, 0, 0x140F0001,
                                            0x02020700, 0, 0x44);
            generator->attachToLayer(cGntWork::kLayer, nullptr, true);
        });
    // The score before any kill is the baseline, and the test counts a rise of 300 as three
    // slashed flyers.
    const uint32_t score = sGameManager::instance()->getScore();
    // The player's centre height is read once, before any frame runs; every flyer height is later
    // compared with it plus 8.
    const float mid = player->getCenterPos().y;
    std::vector<float> heights;
    int32_t frames = 0;
    // The loop ends after 240 frames or once the score reaches baseline plus 300, whichever comes
    // first; frames then holds the count shown in the failure message.
    for (; frames < kFlyersTorhavenSlashLimit && sGameManager::instance()->getScore() < score + 300u; ++frames)
    {
        for (const auto& child : context().getLayer(cEm08::kLayer)->getChildren())
        {
            // A flyer's base height is recorded only if it differs from the last one recorded, and
            // at most three are kept, so successive flyers at the same height add only one entry.
            if (auto* flyer = dynamic_cast<cEm08*>(child.get()); flyer != nullptr && heights.size() < 3 &&
                                                                  (heights.empty() || heights.back() != flyer->getBaseHeight()))
            {
                heights.push_back(flyer->getBaseHeight());
            }
        }
        // Attack is pressed on frames 0, 12, 24 and so on, every twelfth frame of the loop.
        if (frames % 12 == 0)
        {
            press(kAttack);
        }
        step(1);
    }
    EXPECT_EQ(sGameManager::instance()->getScore(), score + 300u) << "three flyers slashed in " << frames;
    // Without this guard an empty list would let the height loop below pass with nothing checked.
    ASSERT_FALSE(heights.empty());
    for (const float h : heights)
    {
        // For example, a centre at y 76 accepts base heights from 82 - 2 to 82 + 2.
        EXPECT_NEAR(h, mid + 8.0f, 2.0f) << "at his height";
    }
    // The generator is ended so it spawns nothing more once the test body is done.
    generator->requestEnd();
}

TEST_F(cEmFlyersTorhavenTest, ACarriersHopperHopsAtHim)
{
    cPlTorhaven* player = torhavenInFlatRoom(60.0f);
    ASSERT_NE(player, nullptr);
    cEm12* carrier = nullptr;
    betweenFrames(
        [&]
        {
            // The carrier starts at x 300, y 112; the result of create is cast to cEm12 so the
            // test can ask hasDropped later.
            carrier = static_cast<cEm12*>(cEm12a::create(IceVector3(300.0f, 112.0f, 0.0f), cEm12a::kType, 0, 0, 0,
                                                         0, 0x44));
            carrier->attachToLayer(cEm12::kLayer, nullptr, true);
        });
    cEm11* hopper = nullptr;
    int32_t frames = 0;
    // Each pass steps one frame and then scans the hopper layer, and the loop stops as soon as a
    // hopper exists.
    for (; frames < kFlyersTorhavenHopLimit && hopper == nullptr; ++frames)
    {
        step(1);
        for (const auto& child : context().getLayer(cEm11::kLayer)->getChildren())
        {
            // An already found hopper is kept, so later children on the layer never replace the
            // first cEm11.
            hopper = hopper != nullptr ? hopper : dynamic_cast<cEm11*>(child.get());
        }
    }
    ASSERT_NE(hopper, nullptr) << "the carrier dropped its load";
    EXPECT_TRUE(carrier->hasDropped());
    // The horizontal gap at the moment the hopper first appears is the baseline that the gap after
    // the hop must beat.
    const float before = std::fabs(hopper->getPos().x - player->getPos().x);
    // The jump-up motion's hash is compared each frame with the hash the hopper's sequence is
    // playing.
    const uint32_t hop = cEm11Names::kMotions[cEm11::kMotionJumpUp];
    bool hopped = false;
    // The count carries on from the drop loop, so the hop must come within what is left of the 130
    // frames.
    for (; frames < kFlyersTorhavenHopLimit && !hopped; ++frames)
    {
        step(1);
        const IceObjSeq* seq = hopper->getObjSeq().getObjSeq();
        // A hop counts only when the jump-up motion is playing and the hopper is already above the
        // floor, so a jump-up still on the floor does not count.
        hopped = seq != nullptr && seq->getCurrentHash() == hop && hopper->getPos().y > kFloorY;
    }
    ASSERT_TRUE(hopped) << "within " << frames;
    // Ten more frames let the hop carry the hopper sideways before the gap is measured again.
    step(10);
    EXPECT_LT(std::fabs(hopper->getPos().x - player->getPos().x), before) << "toward him";
    EXPECT_EQ(hopper->getDirection(), 1);
}
} // namespace
