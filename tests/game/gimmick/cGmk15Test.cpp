// The cell-hit detector in a room with water and ice chips and a stage event that records its reports: the
// sampling grid of an attack box, the mirrored partner, the one report a frame (a freeze before a strike),
// the screen box on the camera, and attacks that cross it unchanged.

#include "game/gimmick/cGmk15.h"

#include "game/event/cEventBase.h"
#include "game/framework/cScene.h"
#include "tests/game/support/cBoxAttacker.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr char kIceTile = 'I';
/// The camera's centre over the room.
constexpr float kCameraX = 240.0f;
constexpr float kCameraY = 112.0f;
/// A water chip and an ice chip (their cells' lower-left corners), and a point over neither.
constexpr float kWaterX = 64.0f;
constexpr float kWaterY = 48.0f;
constexpr float kIceX = 320.0f;
constexpr float kIceY = 48.0f;
constexpr float kDryX = 200.0f;
constexpr float kDryY = 160.0f;

/// The stage event that keeps the detector's reports: 'A' a freezing contact, 'B' a strike.
class cReportedEvent : public cEventBase
{
public:
    using cEventBase::cEventBase;
    struct cReport
    {
        char kind;
        IceVector3 point;
    };
    static std::vector<cReport>& reports()
    {
        static std::vector<cReport> list;
        return list;
    }
    void stageRequestA(const IceVector3& point) override { reports().push_back({'A', point}); }
    void stageRequestB(const IceVector3& point) override { reports().push_back({'B', point}); }
};

cEventBase* makeEvent(const cSceneStageParams& params)
{
    return new cReportedEvent(params);
}

class cGmk15Test : public cRoomRunner
{
protected:
    void SetUp() override
    {
        cReportedEvent::reports().clear();
        setEventFactory(&makeEvent);
        startGame({});
        tile(kIceTile, cGmk15::kAttrIce);
        cRoom room;
        room.rows.assign(14, std::string(30, '.'));
        // Row 10 from the top covers y 48-64: water at columns 4-5, ice at columns 20-21.
        room.rows[10].replace(4, 2, 2, kWaterTile);
        room.rows[10].replace(20, 2, 2, kIceTile);
        room.rows.back() = std::string(30, '#');
        lookAt(kCameraX, kCameraY);
        ASSERT_TRUE(buildRoom(room));
        betweenFrames([&] { mDetector = cGmk15::create(); });
        ASSERT_NE(mDetector.get(), nullptr);
        step(1);
    }
    void TearDown() override
    {
        mDetector.reset();
        stopGame();
        setEventFactory(nullptr);
    }

    /// An attacker at (x, y) of kind `kind`, facing left when asked, attached under the player's layer.
    cBoxAttacker* attacker(float x, float y, uint32_t flags, std::vector<IceSHitEng::IceHitBox> boxes,
                           bool left = false, uint32_t kind = cWork::kKindPlayerShot)
    {
        return (new cBoxAttacker(kind, flags, std::move(boxes)))->place({x, y, 0.0f}, left, kPlayerLayer);
    }

    static std::string kinds()
    {
        std::string s;
        for (const cReportedEvent::cReport& r : cReportedEvent::reports())
        {
            s += r.kind;
        }
        return s;
    }

    IceTSharedPointer<cGmk15> mDetector;
};

TEST_F(cGmk15Test, AnAttackBoxIsSampledEverySixteenPixelsFromItsLowerLeftCornerUpToItsEdges)
{
    struct cCase
    {
        float width;
        float height;
        std::vector<float> xs;
        std::vector<float> ys;
    };
    // Centred on (100, 100).
    const cCase cases[] = {
        {40.0f, 20.0f, {80.0f, 96.0f, 112.0f}, {90.0f, 106.0f}},
        {32.0f, 32.0f, {84.0f, 100.0f, 116.0f}, {84.0f, 100.0f, 116.0f}},
        {10.0f, 10.0f, {95.0f}, {95.0f}},
        {20.0f, 0.0f, {90.0f, 106.0f}, {100.0f}},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        betweenFrames(
            [&]
            {
                mDetector->addSamples(100.0f, 100.0f, c.width, c.height, 0);
                mDetector->addSamples(100.0f, 100.0f, c.width, c.height, cHitParams::kAttackFreezes);
            });
        const auto& samples = mDetector->getSamples();
        const size_t n = c.xs.size() * c.ys.size();
        ASSERT_EQ(samples.size(), 2 * n);
        for (size_t i = 0; i < samples.size(); ++i)
        {
            const size_t k = i % n;
            EXPECT_FLOAT_EQ(samples[i].point.x, c.xs[k % c.xs.size()]) << i;
            EXPECT_FLOAT_EQ(samples[i].point.y, c.ys[k / c.xs.size()]) << i;
            EXPECT_EQ(samples[i].kind, i < n ? cGmk15::kKindStrike : cGmk15::kKindFreeze) << i;
        }
        step(1);
        EXPECT_TRUE(mDetector->getSamples().empty()) << "main drops them";
    }
    // A box of any size costs a bounded list.
    betweenFrames([&] { mDetector->addSamples(0.0f, 0.0f, 1.0e9f, 1.0e9f, 0); });
    EXPECT_EQ(mDetector->getSamples().size(),
              static_cast<size_t>(cGmk15::kMaxGridSteps) * static_cast<size_t>(cGmk15::kMaxGridSteps));
    step(1);
}

TEST_F(cGmk15Test, ThePassSamplesAPartnersBoxesAroundItsPositionMirroredWhenItFacesLeft)
{
    for (const bool left : {false, true})
    {
        SCOPED_TRACE(left ? "facing left" : "facing right");
        // One 16 x 16 box 40 px in front of it.
        cBoxAttacker* a = attacker(150.0f, 100.0f, 0, {{40, 0, 16, 16, 0}}, left);
        step(2);
        const auto& samples = mDetector->getSamples();
        ASSERT_EQ(samples.size(), 4u);
        const float left0 = left ? 150.0f - 40.0f - 8.0f : 150.0f + 40.0f - 8.0f;
        EXPECT_FLOAT_EQ(samples[0].point.x, left0);
        EXPECT_FLOAT_EQ(samples[0].point.y, 92.0f);
        EXPECT_FLOAT_EQ(samples[3].point.x, left0 + 16.0f);
        EXPECT_FLOAT_EQ(samples[3].point.y, 108.0f);
        a->requestEnd();
        step(2);
    }
}

TEST_F(cGmk15Test, OneReportAFrameAFreezeBeforeAStrikeAndAStrikeAfterAFreezesPointsGoesUnreported)
{
    struct cCase
    {
        const char* name;
        /// Samples in order: (x, y, freezing).
        std::vector<std::tuple<float, float, bool>> points;
        std::string reported;
    };
    const cCase cases[] = {
        {"a freeze on water", {{kDryX, kDryY, true}, {kWaterX + 1.0f, kWaterY + 1.0f, true}}, "A"},
        {"a strike on ice", {{kDryX, kDryY, false}, {kIceX + 1.0f, kIceY + 1.0f, false}}, "B"},
        {"a freeze on ice, a strike on water", {{kIceX, kIceY, true}, {kWaterX, kWaterY, false}}, ""},
        {"both in one frame", {{kIceX, kIceY, false}, {kWaterX, kWaterY, true}}, "A"},
        {"a strike after a freeze's points", {{kDryX, kDryY, true}, {kIceX, kIceY, false}}, ""},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cReportedEvent::reports().clear();
        betweenFrames(
            [&]
            {
                for (const auto& [x, y, freezing] : c.points)
                {
                    mDetector->addSamples(x, y, 0.0f, 0.0f, freezing ? cHitParams::kAttackFreezes : 0u);
                }
            });
        step(1);
        EXPECT_EQ(kinds(), c.reported);
        if (!c.reported.empty())
        {
            const auto& [x, y, freezing] = c.points.back();
            EXPECT_EQ(mDetector->getReportPos().x, x);
            EXPECT_EQ(cReportedEvent::reports().back().point.y, y);
        }
        EXPECT_TRUE(mDetector->getSamples().empty());
    }
    // Through the pass: a freezing shot over the water and a slash over the ice, every frame a freeze only.
    cReportedEvent::reports().clear();
    attacker(kIceX + 8.0f, kIceY, 0, {{0, 8, 16, 16, 0}}, false, cWork::kKindPlayer);
    attacker(kWaterX + 8.0f, kWaterY, cHitParams::kAttackFreezes, {{0, 8, 16, 16, 0}});
    step(4);
    EXPECT_EQ(kinds(), "AAA");
}

TEST_F(cGmk15Test, WithoutAStageEventNothingIsReportedAndTheSamplesAreStillDropped)
{
    cStageEvent* event = scene()->getStageEvent();
    scene()->setStageEvent(nullptr);
    betweenFrames([&] { mDetector->addSamples(kWaterX, kWaterY, 0.0f, 0.0f, cHitParams::kAttackFreezes); });
    step(1);
    scene()->setStageEvent(event);
    EXPECT_TRUE(cReportedEvent::reports().empty());
    EXPECT_TRUE(mDetector->getSamples().empty());
}

TEST_F(cGmk15Test, TheScreenBoxFollowsTheCameraEveryFrameAndTheDetectorTakesNoHarm)
{
    for (const float x : {kCameraX, kCameraX + 37.5f, kCameraX + 80.0f})
    {
        lookAt(x, kCameraY + 10.0f);
        step(1);
        EXPECT_EQ(mDetector->getScreenBox().centerX, static_cast<int32_t>(x));
        EXPECT_EQ(mDetector->getScreenBox().centerY, static_cast<int32_t>(kCameraY + 10.0f));
        EXPECT_EQ(mDetector->getScreenBox().width, 400);
        EXPECT_EQ(mDetector->getScreenBox().height, 240);
        EXPECT_FLOAT_EQ(mDetector->getPos().x, x);
    }
    EXPECT_EQ(mDetector->getVital(), 1);
    mDetector->startFrozen();
    step(2);
    EXPECT_FALSE(mDetector->isFrozen());
    EXPECT_FALSE(mDetector->isEndRequested());
}

TEST_F(cGmk15Test, AShotThatEndsOnItsFirstHitAndASlashCrossTheScreenBoxUnchanged)
{
    cBoxAttacker* shot = attacker(kDryX, kDryY, 0, {{0, 0, 8, 8, 0}});
    cBoxAttacker* slash = attacker(kDryX + 40.0f, kDryY, 0, {{16, 0, 32, 16, 0x10000000}}, true, cWork::kKindPlayer);
    const size_t before = records().size();
    step(5);
    EXPECT_EQ(shot->spent + shot->landed + slash->spent + slash->landed, 0);
    EXPECT_FALSE(shot->isEndRequested());
    EXPECT_EQ(shot->getVital(), 1);
    EXPECT_EQ(mDetector->getVital(), 1);
    // Nothing here has a sprite: any sequence started would be a hit or guard effect.
    int32_t plays = 0;
    for (size_t i = before; i < records().size(); ++i)
    {
        plays += records()[i].find(" seq ") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(plays, 0);
    // They were seen all the same.
    betweenFrames([] {});
    EXPECT_FALSE(mDetector->getSamples().empty());
}

} // namespace
