// The draws the picture does not need are left out without changing a pixel: the same frame, read back from
// the OpenGL device, drawn with every draw recorded as before (IceDrawCuts off) and as the program draws it
// (on), on the still title through the whole program and in a room of stage 1 with its placements. Both runs
// are the same frames of a deterministic program, so the pictures must be equal byte for byte.

#include "engine/render/IceDrawCuts.h"
#include "engine/render/IceSOLight.h"
#include "game/framework/cScene.h"
#include "game/framework/sApplication.h"
#include "game/scene/cSceneTitle.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr int32_t kDecide = 10;

/// Switches the draw cuts for a scope, and back on after it.
class cCuts
{
public:
    explicit cCuts(bool enabled) { IceDrawCuts::setEnabled(enabled); }
    ~cCuts() { IceDrawCuts::setEnabled(true); }
    cCuts(const cCuts&) = delete;
    cCuts& operator=(const cCuts&) = delete;
};

struct cPicture
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bytes;
    /// Whether the scene on top had its light composite left out in the frame shown.
    bool lightCompositeCut = false;
};

bool lightCompositeCut()
{
    const sApplication* app = sApplication::instance();
    const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    return scene != nullptr && scene->getLightComposite() != nullptr && !scene->getLightComposite()->getOwnVisible();
}

/// The count of pixels that differ, and the first of them in the failure's words.
void expectSamePicture(const cPicture& before, const cPicture& after)
{
    ASSERT_GT(before.width, 0);
    ASSERT_EQ(before.width, after.width);
    ASSERT_EQ(before.height, after.height);
    ASSERT_EQ(before.bytes.size(), after.bytes.size());
    int64_t differing = 0;
    size_t first = before.bytes.size();
    for (size_t i = 0; i + 3 < before.bytes.size(); i += 4)
    {
        if (before.bytes[i] != after.bytes[i] || before.bytes[i + 1] != after.bytes[i + 1] ||
            before.bytes[i + 2] != after.bytes[i + 2] || before.bytes[i + 3] != after.bytes[i + 3])
        {
            first = differing++ == 0 ? i : first;
        }
    }
    EXPECT_EQ(differing, 0) << "first at x " << (first / 4) % static_cast<size_t>(before.width) << ", y "
                            << (first / 4) / static_cast<size_t>(before.width);
}

cPicture titlePicture(bool cuts)
{
    const cCuts switched(cuts);
    const cEnglishLocale english;
    cRoadRunner road;
    cPicture picture;
    road.passFirstStart();
    road.waitForScene(cSceneTitle::kSceneId, 400);
    road.waitFrames(60);
    road.press(kDecide);
    road.waitFrames(30);
    road.call([&] { picture.lightCompositeCut = lightCompositeCut(); });
    road.shoot();
    road.waitFrames(2);
    EXPECT_TRUE(road.run());
    if (const cRoadRunner::cShot* shot = road.findShot(cSceneTitle::kSceneId))
    {
        picture.width = shot->width;
        picture.height = shot->height;
        picture.bytes = shot->rgba;
    }
    return picture;
}

/// A room of stage 1 run the same way whatever the switch: the game starts and stops in the test.
class cDrawCutsRoom : public cRoomRunner
{
protected:
    void SetUp() override {}
    void TearDown() override { stopGame(); }

    /// With `lamp`, a point light shines in the room's light graph.
    cPicture stageOnePicture(bool cuts, bool lamp = false)
    {
        const cCuts switched(cuts);
        cOptions options;
        options.openGL = true;
        startGame(options);
        registerTypes({});
        // The upper corridor: its floor, candles and walkers.
        (void)standInPlayer(900.0f, 1712.0f);
        lookAt(900.0f, 1760.0f);
        cPicture picture;
        if (!loadRoom("Patch:map01.stb", "map01.scb"))
        {
            ADD_FAILURE() << "stage 1's first map did not load";
            stopGame();
            return picture;
        }
        IceSOPointLight::SPtr light;
        if (lamp)
        {
            light = new IceSOPointLight(96.0f);
            light->getLocalMatrix().setRow(3, 900.0f, 1760.0f, 0.0f, 1.0f);
            scene()->getLightGraph()->addToPass(light.get(), kPlayerLayer);
        }
        step(60);
        captureNextFrame();
        step(1);
        picture.lightCompositeCut = lightCompositeCut();
        picture.width = frameWidth();
        picture.height = frameHeight();
        for (int32_t y = 0; y < picture.height; ++y)
        {
            for (int32_t x = 0; x < picture.width; ++x)
            {
                const uint32_t c = pixel(x, y);
                picture.bytes.insert(picture.bytes.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                                           static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 24)});
            }
        }
        stopGame();
        return picture;
    }
};
} // namespace

TEST(cDrawCutsPixel, TheStillTitleIsTheSameWithTheUnneededDrawsLeftOut)
{
    const cPicture before = titlePicture(false);
    const cPicture after = titlePicture(true);
    EXPECT_FALSE(before.lightCompositeCut);
    EXPECT_TRUE(after.lightCompositeCut) << "the title has no light: its light composite is left out";
    expectSamePicture(before, after);
}

TEST_F(cDrawCutsRoom, StageOnesUpperCorridorIsTheSameWithTheUnneededDrawsLeftOut)
{
    const cPicture before = stageOnePicture(false);
    const cPicture after = stageOnePicture(true);
    EXPECT_FALSE(before.lightCompositeCut);
    EXPECT_TRUE(after.lightCompositeCut);
    expectSamePicture(before, after);
}

TEST_F(cDrawCutsRoom, ALightInTheRoomKeepsTheLightCompositeAndThePictureIsTheSame)
{
    const cPicture before = stageOnePicture(false, true);
    const cPicture after = stageOnePicture(true, true);
    EXPECT_FALSE(after.lightCompositeCut) << "a light shines: its composite is drawn";
    expectSamePicture(before, after);
}
