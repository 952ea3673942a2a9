// What the in-stage band and the stage banner draw, read back from the OpenGL device: a test event feeds a
// band as a stage does, and the black band, the labels, digits, gauge, faces, weapon icons and cursor land
// where the band's placement puts them; the banner's frame and name sit at y 6 once in. The pictures are kept
// under test-output/.

#include "game/event/cEventBase.h"

#include "engine/world/IceScroll.h"
#include "game/hud/cHudGameBg.h"
#include "game/hud/cHudStage.h"
#include "game/hud/cHudStart.h"
#include "game/scene/cSceneParams.h"
#include "tests/game/hud/cHudStageTestFixture.h"
#include "tests/game/support/cPngFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace
{
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
/// The dark grey full-screen background.
constexpr uint32_t kBackdrop = 0xFF303030u;
/// The placeholder sets' tints: 1.0 → FF, 0.8 → CC, 0.6 → 99, 0.5 → 80 (rounded as the device does).
constexpr uint32_t kFirstFace = 0xFFFF9999u;
constexpr uint32_t kThirdFaceDead = 0xFF3D3D66u;
constexpr uint32_t kWeaponOn = 0xFF00FFFFu;
constexpr uint32_t kWeaponOff = 0xFF33404Cu;
constexpr uint32_t kLitCell = 0xFFFF3333u;
constexpr uint32_t kUnlitCell = 0xFF404040u;

std::string hex(uint32_t c)
{
    std::ostringstream out;
    out << std::hex << "0x" << c;
    return out.str();
}

class cHudStagePixelTest : public cHudStageTest
{
protected:
    cOptions gameOptions() override
    {
        cOptions options;
        options.openGL = true;
        return options;
    }
    void TearDown() override
    {
        if (mEvent)
        {
            mEvent->requestEnd();
        }
        mEvent.reset();
        cHudStageTest::TearDown();
    }

    /// Captures the next frame and keeps it as test-output/<name>.png.
    void capture(const std::string& name)
    {
        captureNextFrame();
        step(1);
        ASSERT_GT(frameWidth(), 0);
        EXPECT_TRUE(writePng(testOutputPath(name), frameWidth(), frameHeight(), picture()));
    }

    /// The pixel of the logical screen at a point given relative to the band's origin (0, 103).
    uint32_t bandPixel(float x, float y) const { return screenPixel(x, 103.0f + y); }

    cSceneStageParams mStage{1, 0};
    IceTSharedPointer<cEventBase> mEvent;
};
} // namespace

TEST_F(cHudStagePixelTest, TheEventsPushesLandWhereTheBandPlacesThem)
{
    joinMembers({2});
    mRecord->setMemberLife(0, 10);
    mRecord->setMemberLife(2, 0);
    mRecord->setSubWeapon(0, 1);
    mRecord->setSubWeapon(2, 3);
    sGameManager::instance()->setScore(0);
    sGameManager::instance()->setLives(3);
    cScene* scene = manager()->getTopScene();
    duringFrameIn(
        scene,
        [&]
        {
            // A backdrop under the band shows where the band's black frame ends.
            place(new cHudGameBg(0, cHudGameBg::kPictureBg), cHudStage::kSceneLayer)->setDrawLayer(0);
            auto* hud = place(new cHudStage, cHudStage::kSceneLayer);
            hud->createFrame();
            hud->createLifeGauge(4, 8);
            hud->createLivesCounter(2, false);
            hud->createWeaponPointCounter();
            hud->createPartyFaces();
            hud->createScoreCounter(0);
            auto* player = place(new cHudTestPlayer(0), 4);
            player->weaponPoints = 12;
            player->setMaxVital(8);
            player->setVital(4);
            mEvent = new cEventBase(mStage);
            mEvent->setPlayer(player);
            mEvent->setHud(hud);
            scene->addChildTask(mEvent.get());
        });
    step(2);
    capture("cHudStagePixelTest");

    struct Probe
    {
        const char* what;
        float x, y;
        uint32_t want;
    };
    const Probe probes[] = {
        // The lives row at (−184, −3), sampled along its top (y 0) clear of the gauge: "LIFE" 32 wide
        // around 16, "Equal" at 36, digits "02" from 44.
        {"LIFE, left part", -184 + 10, 0, kWhite},
        {"LIFE, right part", -184 + 22, 0, kWhite},
        {"lives' Equal", -184 + 36, -3, kWhite},
        {"lives' first digit", -184 + 44, 0, kWhite},
        {"lives' second digit", -184 + 52, 0, kWhite},
        {"between the lives digits", -184 + 48, 0, kBlack},
        {"left of the lives row", -184 - 6, 0, kBlack},
        // The score row at (88, −3): "SCORE" around 20, "Equal" at 44, seven digits from 60.
        {"SCORE", 88 + 20, -3, kWhite},
        {"left of SCORE", 88 - 4, -3, kBlack},
        {"score's Equal", 88 + 44, -3, kWhite},
        {"score's first digit", 88 + 60, -3, kWhite},
        {"score's last digit", 88 + 108, -3, kWhite},
        // The weapon-point row at (88, −11): "WEAPON" around 24, "Equal" 52, digits 76, "Slash" 92, 100.
        {"WEAPON", 88 + 24, -11, kWhite},
        {"weapon points' Equal", 88 + 52, -11, kWhite},
        {"weapon points", 88 + 76, -11, kWhite},
        {"Slash", 88 + 92, -11, kWhite},
        {"maximum", 88 + 108, -11, kWhite},
        // The gauge at (−196, −7), sampled below the lives row: 8 cells from x 12, 4 apart; 4 lit.
        {"first cell, lit", -196 + 12, -10, kLitCell},
        {"fourth cell, lit", -196 + 24, -10, kLitCell},
        {"fifth cell, unlit", -196 + 28, -10, kUnlitCell},
        {"eighth cell, unlit", -196 + 40, -10, kUnlitCell},
        {"right of the right cap", -196 + 50, -10, kBlack},
        // The party: member 0 at (−112, 11) alive, its weapon 1 bright at (20, −13) from it; member 2 at
        // (−64, 11) dead, its weapon dimmed.
        {"first face", -112, 11 + 4, kFirstFace},
        {"first member's weapon", -112 + 20, 11 - 13, kWeaponOn},
        {"third member's dead face", -64, 11 + 4, kThirdFaceDead},
        {"third member's weapon, dimmed", -64 + 20, 11 - 13, kWeaponOff},
        {"no second member", -88, 11 + 4, kBlack},
        // The frame: 400 × 50 of black around (0, 9), over the backdrop.
        {"the band, at its bottom edge", 0, 9 - 24, kBlack},
        {"the band, at its top", 0, 9 + 16, kBlack},
        {"below the band", 0, 9 - 27, kBackdrop},
    };
    for (const Probe& p : probes)
    {
        if (p.want == kWhite)
        {
            // Words and figures are letters with gaps between their strokes, and thin ones ("=") come out
            // grey at this picture's scale: a lit stroke is near.
            EXPECT_TRUE(lightNear(p.x, 103.0f + p.y - 1.0f, 3.0f, 0x70)) << p.what;
        }
        else
        {
            EXPECT_EQ(hex(bandPixel(p.x, p.y)), hex(p.want)) << p.what;
        }
    }
    // The cursor: an orange bar 10 below the face of the character in play (character 0, alive).
    EXPECT_NE(hex(bandPixel(-112 - 6, 11 - 10)), hex(kBlack)) << "the cursor under the first face";
}

// A stage map's layers whose flag byte has its top bit clear draw at their own priority over all drawn below
// it, and the data set fills them with opaque chips: the band shows over such a layer all the same.
TEST_F(cHudStagePixelTest, TheBandShowsOverAStageMapsLayersDrawnInFront)
{
    cScene* scene = manager()->getTopScene();
    duringFrameIn(
        scene,
        [&]
        {
            place(new cHudGameBg(0, cHudGameBg::kPictureBg), cHudStage::kSceneLayer)
                ->setDrawLayer(IceScroll::kPriorityBack);
            auto* hud = place(new cHudStage, cHudStage::kSceneLayer);
            hud->createFrame();
            hud->createLivesCounter(2, false);
        });
    step(2);
    capture("cHudStageOverTheMapPixelTest");
    EXPECT_EQ(hex(bandPixel(0, 9 + 16)), hex(kBlack)) << "the band's frame";
    EXPECT_EQ(hex(bandPixel(60, -3)), hex(kBlack)) << "the band's frame where no row is";
    EXPECT_TRUE(lightNear(-184 + 44, 103.0f - 1.0f, 3.0f, 0x70)) << "the lives row's first digit";
    EXPECT_EQ(hex(bandPixel(0, 9 - 27)), hex(kBackdrop)) << "the map below the band";
}

TEST_F(cHudStagePixelTest, TheBannersFrameAndNameSitAtYSixOnceIn)
{
    const char* sets[] = {"StageFrame00.osb", "GraphicText02.osb"};
    loadSets(sets);
    cScene* scene = manager()->getTopScene();
    cHudStart* banner = nullptr;
    duringFrameIn(
        scene,
        [&]
        {
            // A backdrop under the banner, so the slide leaves no trail on the screen.
            place(new cHudGameBg(0, cHudGameBg::kPictureBg), cHudStart::kSceneLayer)->setDrawLayer(0);
            banner = place(new cHudStart({0, 1, 0, 0}), cHudStart::kSceneLayer);
        });
    ASSERT_NE(banner, nullptr);
    banner->setCommand(cHudStart::kCommandIn);
    step(42);
    ASSERT_EQ(banner->getStatus(), cHudStart::kStatusInPlace);
    capture("cHudStartPixelTest");
    // The frame (200 × 40, red) around (0, 6); the name "MapName01" (160 × 16, white) around (0, −4).
    EXPECT_EQ(hex(screenPixel(-90.0f, 20.0f)), hex(0xFFCC3333u)) << "the frame";
    EXPECT_TRUE(lightNear(0.0f, -4.0f, 2.5f)) << "the name";
    EXPECT_TRUE(lightNear(-36.0f, -2.0f, 2.5f)) << "the name's left part";
    EXPECT_EQ(hex(screenPixel(0.0f, 30.0f)), hex(kBackdrop)) << "above the frame";
    EXPECT_EQ(hex(screenPixel(0.0f, -18.0f)), hex(kBackdrop)) << "below the frame";
    EXPECT_EQ(hex(screenPixel(-104.0f, 6.0f)), hex(kBackdrop)) << "left of the frame";
}
