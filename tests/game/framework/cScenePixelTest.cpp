// What the game's scenes draw, read back from the OpenGL device: map chips of a room, a sprite through a
// scene's colour pass and composite, and an overlay scene over a suspended one.

#include "tests/game/support/cRoomRunner.h"

#include "game/framework/cScene.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cWork.h"
#include "game/framework/sApplication.h"

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/render/IceWndView.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceResObjSeq.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
/// The runner's chip colours: red twice the character code, green 0x60, blue 0x80.
constexpr uint32_t kWallChip = 0xFF466080u;
constexpr uint32_t kEmptyChip = 0xFF5C6080u;
/// The overlay's scene id: any id the test stage does not use.
constexpr int32_t kOverlaySceneId = 14;

std::string hex(uint32_t c)
{
    std::ostringstream out;
    out << std::hex << "0x" << c;
    return out.str();
}

/// A plain work that shows one sprite sequence at a world point.
class cSquare : public cWork
{
public:
    cSquare(const char* spriteSet, float x, float y) : cWork(0, 0, 0, 0)
    {
        getLocalMatrix().setRow(3, x, y, 0.0f, 1.0f);
        mSeq = createObjSeq(spriteSet);
        mSeq->play(IceNameHash("Square"), IceObjSeq::defaultLabel(), 0.0f);
    }

private:
    IceObjSeq* mSeq = nullptr;
};

/// A scene that does nothing of its own, pushed over the stage as an overlay.
class cOverlayScene : public cScene
{
public:
    using cScene::cScene;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* /*params*/, cScene* parent)
    {
        return new cOverlayScene(manager, view, parent);
    }
};

class cScenePixelTest : public cRoomRunner
{
protected:
    void SetUp() override
    {
        cOptions options;
        options.openGL = true;
        startGame(options);
    }
    void TearDown() override
    {
        mLoaders.clear();
        stopGame();
    }

    /// Loads a sprite set of the data set and keeps it loaded for the test.
    void load(const char* name)
    {
        betweenFrames([&] { mLoaders.emplace_back(new IceResUpdaterLoadOSB(name, false)); });
        ASSERT_EQ(mLoaders.back()->failed(), 0) << name;
    }

    /// Shows a square of the sprite set on layer 6 of the current scene at (x, y).
    void placeSquare(const char* spriteSet, float x, float y)
    {
        betweenFrames([&] { (new cSquare(spriteSet, x, y))->attachToLayer(6, nullptr, true); });
    }

    /// Draws one frame and keeps its picture.
    void capture()
    {
        captureNextFrame();
        step(1);
        ASSERT_GT(frameWidth(), 0);
    }

    /// The picture's pixel under a world point seen by a camera centred on (camX, camY).
    uint32_t at(float x, float y, float camX, float camY) { return screenPixel(x - camX, y - camY); }

    std::vector<IceResUpdater::SPtr> mLoaders;
};

TEST_F(cScenePixelTest, RoomChipsLandOnTheirScreenPixels)
{
    // Eight chips by four; the camera on the room's centre.
    cRoom room;
    room.rows = {
        "##......",
        "##......",
        "....####",
        "....####",
    };
    lookAt(64.0f, 32.0f);
    ASSERT_TRUE(buildRoom(room));
    step(2);
    capture();
    struct Probe
    {
        const char* what;
        float x, y;
        uint32_t colour;
    };
    // Chip rows count from the top; the bottom row spans y 0 to 16. Probes stay 3 units inside a chip, so
    // a picture off by a chip, mirrored or scaled wrongly shows the other colour at some of them.
    const Probe probes[] = {
        {"wall, top left", 8.0f, 56.0f, kWallChip},
        {"wall, top left chip's corner", 3.0f, 61.0f, kWallChip},
        {"wall, inner corner", 29.0f, 35.0f, kWallChip},
        {"empty beside it", 35.0f, 35.0f, kEmptyChip},
        {"empty, top right", 120.0f, 56.0f, kEmptyChip},
        {"wall, bottom right", 125.0f, 3.0f, kWallChip},
        {"empty, bottom left", 8.0f, 8.0f, kEmptyChip},
        {"empty, bottom row's last", 61.0f, 3.0f, kEmptyChip},
        {"wall beside it", 67.0f, 3.0f, kWallChip},
    };
    for (const Probe& p : probes)
    {
        EXPECT_EQ(hex(at(p.x, p.y, 64.0f, 32.0f)), hex(p.colour)) << p.what;
    }
}

// The square is 16 units wide, centred on its work: probes 5 units inside its edges are red, 5 outside black.
TEST_F(cScenePixelTest, ASceneDrawsASpriteThroughItsColourPassAndComposite)
{
    load("TestSquare00.osb");
    lookAt(0.0f, 0.0f);
    scene()->publish();
    placeSquare("TestSquare00.osb", 40.0f, -30.0f);
    step(2);
    capture();
    for (const float dx : {-3.0f, 0.0f, 3.0f})
    {
        for (const float dy : {-3.0f, 0.0f, 3.0f})
        {
            EXPECT_EQ(hex(at(40.0f + dx, -30.0f + dy, 0.0f, 0.0f)), hex(kRed)) << dx << ", " << dy;
        }
    }
    for (const auto& [dx, dy] : {std::pair{-13.0f, 0.0f}, {13.0f, 0.0f}, {0.0f, -13.0f}, {0.0f, 13.0f}})
    {
        EXPECT_EQ(hex(at(40.0f + dx, -30.0f + dy, 0.0f, 0.0f)), hex(kBlack)) << dx << ", " << dy;
    }
    // The screen centre shows the camera's point, where nothing is.
    EXPECT_EQ(hex(at(0.0f, 0.0f, 0.0f, 0.0f)), hex(kBlack));
}

// The stage keeps drawing while suspended under an overlay; the overlay draws into the stage's targets
// without clearing them, after it, so where the blue square covers half the red one, blue shows.
TEST_F(cScenePixelTest, AnOverlayDrawsOverASuspendedSceneWithoutClearing)
{
    load("TestSquare00.osb");
    load("TestSquare01.osb");
    lookAt(0.0f, 0.0f);
    scene()->publish();
    placeSquare("TestSquare00.osb", 0.0f, 0.0f);
    step(1);

    scenes().put(kOverlaySceneId, &cOverlayScene::make);
    cSceneManager* manager = sApplication::instance()->getMainSceneManager();
    bool pushed = false;
    betweenFrames([&] { pushed = manager->push(kOverlaySceneId, nullptr, false, true); });
    ASSERT_TRUE(pushed);
    cScene* overlay = manager->getTopScene();
    ASSERT_NE(overlay, scene());
    ASSERT_TRUE(overlay->isOverlay());
    overlay->publish();
    placeSquare("TestSquare01.osb", 16.0f, 0.0f);
    step(2);
    ASSERT_TRUE(scene()->isSkip()) << "the stage is suspended";
    capture();
    EXPECT_EQ(hex(at(-4.0f, 0.0f, 0.0f, 0.0f)), hex(kRed)) << "the suspended stage's square";
    EXPECT_EQ(hex(at(4.0f, 0.0f, 0.0f, 0.0f)), hex(kBlue)) << "the overlay over it";
    EXPECT_EQ(hex(at(24.0f, 12.0f, 0.0f, 0.0f)), hex(kBlue));
    EXPECT_EQ(hex(at(-12.0f, 0.0f, 0.0f, 0.0f)), hex(kBlack));
    EXPECT_EQ(hex(at(36.0f, 0.0f, 0.0f, 0.0f)), hex(kBlack));
}
} // namespace
