// What a scene draws, read back from the OpenGL device: the dimming mask darkens the view, and a text
// sprite's glyphs land where its layout and position put them.

#include "engine/core/IceNameHash.h"
#include "engine/render/IceGraFrameLink.h"
#include "engine/render/backend/IceGraBackEndDevice.h"
#include "engine/render/backend/gl/IceGraDeviceGL.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/cTextSprite.h"
#include "tests/game/framework/cGameSceneTestFixture.h"
#include "tests/support/IceGLTestContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
/// The window: twice the logical screen, so one world pixel is two window pixels about its centre.
constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 480;
constexpr float kScale = 2.0f;

struct cRgb
{
    int32_t r, g, b;
};

class cSceneMaskPixelTest : public cGameSceneTest
{
protected:
    void SetUp() override
    {
        mGL = std::make_unique<IceGLTestContext>(kWidth, kHeight);
        ASSERT_TRUE(mGL->ok()) << "no OpenGL 3.3 core context: " << mGL->error();
        cGameSceneTest::SetUp();
        ASSERT_NE(mDevice, nullptr);
    }
    void TearDown() override
    {
        cGameSceneTest::TearDown();
        mDevice = nullptr;
        mGL.reset();
    }
    cOptions gameOptions() override
    {
        cOptions options;
        options.beforeStartup = [this]
        {
            IceGraFrameLink::install(
                [this]
                {
                    auto device = std::make_unique<IceGraDeviceGL>(mGL->window());
                    mDevice = device.get();
                    return std::make_unique<IceGraBackEndDevice>(std::move(device));
                });
        };
        return options;
    }

    /// A window pixel, top row first.
    cRgb pixel(int32_t x, int32_t y)
    {
        std::vector<uint8_t> bgra;
        EXPECT_TRUE(mDevice->readPixels(x, y, 1, 1, bgra));
        return bgra.size() == 4 ? cRgb{bgra[2], bgra[1], bgra[0]} : cRgb{-1, -1, -1};
    }

    /// Brings the view in: a scene that does not fade in itself is left to the manager's fade.
    void showView()
    {
        duringFrame([] { manager()->startFadeIn(1.0f); });
        ASSERT_TRUE(runUntil([] { return !manager()->isFading(); }, 10));
        step(1);
    }

    std::unique_ptr<IceGLTestContext> mGL;
    IceGraDeviceGL* mDevice = nullptr;
};

/// Points spread over the view, corners included.
constexpr int32_t kSamples[][2] = {
    {kWidth / 2, kHeight / 2}, {2, 2},     {kWidth - 3, 2}, {2, kHeight - 3},
    {kWidth - 3, kHeight - 3}, {123, 321},
};
} // namespace

TEST_F(cSceneMaskPixelTest, DimmingLeavesTheViewDarkenedToAQuarterAfterSixteenFrames)
{
    cScene* scene = pushScene<cPlainScene>();
    ASSERT_NE(scene, nullptr);
    // A white picture over the whole view: the black sprite set lit by a white additive colour, drawn
    // below the mask.
    TitleUtil::cObjSeq picture;
    duringFrameIn(scene,
                  [&]
                  {
                      cPlainWork* work = place(new cPlainWork, 6);
                      ASSERT_TRUE(picture.set("BlackBg00.osb", work, 10));
                      ASSERT_NE(picture.play(IceNameHash("BlackBg"), true), nullptr);
                      picture.getObjSeq()->setAddColor({1.0f, 1.0f, 1.0f, 0.0f});
                      scene->createScreenMask(24, 19);
                  });
    showView();
    for (const auto& at : kSamples)
    {
        const cRgb c = pixel(at[0], at[1]);
        EXPECT_EQ(c.r + c.g + c.b, 3 * 255) << "white at " << at[0] << ", " << at[1];
    }

    scene->dimScreen();
    step(8);
    EXPECT_TRUE(scene->isScreenMaskFading());
    step(8);
    EXPECT_FALSE(scene->isScreenMaskFading());
    // Black at 0.75 over white leaves a quarter.
    for (const auto& at : kSamples)
    {
        const cRgb c = pixel(at[0], at[1]);
        for (int32_t channel : {c.r, c.g, c.b})
        {
            EXPECT_NEAR(channel, 64, 2) << "at " << at[0] << ", " << at[1];
        }
    }
}

TEST_F(cSceneMaskPixelTest, ATextSpriteShowsItsKeysTextWhereItIsPlaced)
{
    sApplication::instance()->setLanguage(sApplication::kLanguageEnglish);
    cScene* scene = pushScene<cPlainScene>();
    ASSERT_NE(scene, nullptr);
    cTextSprite* text = nullptr;
    const float x0 = -100.0f;
    const float y0 = 50.0f;
    duringFrameIn(scene,
                  [&]
                  {
                      cPlainWork* work = place(new cPlainWork, 6);
                      text = work->createTextSprite("CommonText.ttb");
                      ASSERT_TRUE(text->setTextByKey(0, 0, "YES"));
                      text->getLocalMatrix().setTranslation({x0, y0, 0.0f});
                  });
    ASSERT_NE(text, nullptr);
    showView();

    // The layout's box in world units (y up) about the sprite, then in window pixels about the centre.
    const auto& b = text->getTextSprite()->bounds();
    ASSERT_GT(b.width, 0.0f);
    const int32_t left = static_cast<int32_t>(kWidth / 2 + kScale * (x0 + b.left));
    const int32_t right = static_cast<int32_t>(kWidth / 2 + kScale * (x0 + b.left + b.width));
    const int32_t top = static_cast<int32_t>(kHeight / 2 - kScale * (y0 + b.top));
    const int32_t bottom = static_cast<int32_t>(kHeight / 2 - kScale * (y0 + b.top - b.height));
    int32_t inside = 0;
    int32_t outside = 0;
    // The window around the box, with a margin of 40 pixels, every other pixel.
    for (int32_t y = top - 40; y < bottom + 40; y += 2)
    {
        for (int32_t x = left - 40; x < right + 40; x += 2)
        {
            const cRgb c = pixel(x, y);
            if (c.r + c.g + c.b < 3 * 128)
            {
                continue;
            }
            const bool inBox = x >= left - 1 && x <= right && y >= top - 1 && y <= bottom;
            (inBox ? inside : outside) += 1;
        }
    }
    EXPECT_GT(inside, 20) << "the glyphs of \"Yes\" show inside " << left << ".." << right << " x " << top
                          << ".." << bottom;
    EXPECT_EQ(outside, 0);
}
