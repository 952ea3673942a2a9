#include "tests/game/support/cRoomRunner.h"

#include "game/event/cEventBase.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/cWork.h"
#include "game/framework/sApplication.h"

#include "engine/core/IceNameHash.h"
#include "engine/core/IceVector3.h"
#include "engine/core/IceWorkBase.h"
#include "engine/platform/IceSSoundEng.h"
#include "engine/world/IceSScrollEng.h"
#include "engine/world/IceScroll.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kWalkerType = 0x00060001u;
/// World units a walker moves a frame while "Right" is held, and its half width.
constexpr float kWalkSpeed = 3.0f;
constexpr float kHalfWidth = 8.0f;

IceScroll* currentScroll()
{
    IceSScrollEng* scrolls = IceSScrollEng::instance();
    if (scrolls == nullptr || scrolls->getSlot() == nullptr)
    {
        return nullptr;
    }
    return static_cast<IceScroll*>(scrolls->getSlot()->scroll.get());
}

/// A work that walks right while the logical button "Right" is held and stops flush against the first solid
/// chip; on the frame it bumps into it, it plays a chime and draws a number from the game's generator.
class cWalker final : public IceWorkBase
{
public:
    bool update() override
    {
        const sApplication* app = sApplication::instance();
        const IceScroll* scroll = currentScroll();
        if (app != nullptr && scroll != nullptr && app->isButtonHeld(1) && !blocked)
        {
            IceVector3 at = getLocalMatrix().getTranslation();
            const IceVector3 ahead = {at.x + kHalfWidth + kWalkSpeed, at.y + 1.0f, 0.0f};
            if ((scroll->getChipAttr(ahead) & 0xFFu) == 16u)
            {
                // Flush against the chip's left edge.
                const float edge = std::floor(ahead.x / cRoomRunner::kChip) * cRoomRunner::kChip;
                at.x = edge - kHalfWidth;
                blocked = true;
                IceSSoundEng::IcePlayer::SPtr chime;
                IceSSoundEng::instance()->play(chime, 1, 0, IceNameHash("SE_START"), 0.5f, 1.0f, 0);
                drawn = sApplication::instance()->random(1000);
            }
            else
            {
                at.x += kWalkSpeed;
            }
            getLocalMatrix().setRow(3, at.x, at.y, 0.0f, 1.0f);
        }
        return IceWorkBase::update();
    }

    bool blocked = false;
    uint32_t drawn = 0;
    inline static cWalker* last = nullptr;
};

IceWorkBase* makeWalker(const IceVector3& position, uint32_t /*type*/, uint8_t flags, uint32_t p1,
                        uint32_t p2, uint32_t p3, uint32_t /*layerHash*/)
{
    auto* walker = new cWalker;
    (void)flags;
    (void)p1;
    (void)p2;
    (void)p3;
    walker->getLocalMatrix().setRow(3, position.x, position.y, 0.0f, 1.0f);
    cWalker::last = walker;
    return walker;
}

const std::array<IceSetObjInfo, 1> kTypes = {{{kWalkerType, 2, "", &makeWalker, 32.0f}}};

/// A room 20 chips wide with a wall at column 12 (x 192 to 208) standing on the floor.
const cRoomRunner::cRoom kRoom = {
    {
        "####################",
        "#..................#",
        "#..................#",
        "#...........#......#",
        "#...........#......#",
        "####################",
    },
    {"0011", "0011"},
    5,
    {{kWalkerType, 40.0f, 16.0f}},
    {{"Warp0", 40.0f, 16.0f}},
};

class cRoomRunnerTest : public cRoomRunner
{
protected:
    /// Places the walker, holds "Right" from frame 5 and runs until it is blocked; returns its x.
    float walkToTheWall(cDevice device)
    {
        cWalker::last = nullptr;
        registerTypes(kTypes);
        tile('=', 16);
        lookAt(160.0f, 48.0f);
        if (!buildRoom(kRoom))
        {
            return NAN;
        }
        watch("walker.x",
              [] {
                  return cWalker::last != nullptr ? cWalker::last->getLocalMatrix().getTranslation().x : -1.0;
              });
        script(frame() + 5, 1, cAction::kHold, device);
        if (!runUntil([] { return cWalker::last != nullptr && cWalker::last->blocked; }, 200))
        {
            return NAN;
        }
        step(3);
        return static_cast<float>(cWalker::last->getLocalMatrix().getTranslation().x);
    }
};

TEST_F(cRoomRunnerTest, AScriptedWorkWalksOnTheHeldButtonAndStopsFlushAgainstTheWall)
{
    const float x = walkToTheWall(cDevice::kKeyboard);
    EXPECT_FLOAT_EQ(x, 192.0f - kHalfWidth);
    // It stood still until the button went down, then moved every frame until the wall.
    const std::vector<std::string>& lines = records();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find(" sound 1 ") != std::string::npos; }),
              1);
    // The map's area codes and the named position are where the room put them.
    const IceScroll* scroll = currentScroll();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getAreaCode({8.0f, 8.0f, 0.0f}), 0);
    EXPECT_EQ(scroll->getAreaCode({300.0f, 8.0f, 0.0f}), 1);
    EXPECT_EQ(scroll->getAreaCode({300.0f, 150.0f, 0.0f}), 1);
}

TEST_F(cRoomRunnerTest, ThePadsStickWalksTheWorkToTheSameWall)
{
    stopGame();
    cOptions options;
    options.pads = 1;
    startGame(options);
    EXPECT_FLOAT_EQ(walkToTheWall(cDevice::kPad), 192.0f - kHalfWidth);
}

cRoomRunnerTest* sRunner = nullptr;

TEST_F(cRoomRunnerTest, ARunWhoseConditionNeverComesFailsAtItsLimit)
{
    sRunner = this;
    EXPECT_NONFATAL_FAILURE((void)sRunner->runUntil([] { return false; }, 10), "within 10 frames");
    EXPECT_EQ(frame(), 10);
}

TEST_F(cRoomRunnerTest, TwoEqualRunsGiveEqualRecords)
{
    walkToTheWall(cDevice::kKeyboard);
    const std::vector<std::string> first = records();
    const uint32_t firstDrawn = cWalker::last != nullptr ? cWalker::last->drawn : 0;
    stopGame();
    startGame({});
    walkToTheWall(cDevice::kKeyboard);
    EXPECT_EQ(records(), first);
    ASSERT_NE(cWalker::last, nullptr);
    // The game's generator starts from the standard seeds in every run.
    EXPECT_EQ(cWalker::last->drawn, firstDrawn);
    IceRand standard;
    EXPECT_EQ(firstDrawn, standard.random(1000));
}
TEST_F(cRoomRunnerTest, RoomsRunInATestStageOnTheMainManagerWhoseCameraStaysWhereItIsTold)
{
    registerTypes(kTypes);
    lookAt(150.5f, 40.0f);
    ASSERT_TRUE(buildRoom(kRoom));
    step(10);
    sApplication* app = sApplication::instance();
    cScene* stage = scene();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(app->getMainSceneManager()->getTopScene(), stage);
    EXPECT_EQ(app->getMainSceneManager()->getTopId(), kStageSceneId);
    EXPECT_EQ(app->getCurrentScene(), stage);
    EXPECT_EQ(&context(), &stage->getContext());
    EXPECT_EQ(IceSSceneContext::current(), &stage->getContext());

    // The event answers for the scene, and works reach it as the running stage's.
    ASSERT_NE(stageEvent(), nullptr);
    EXPECT_EQ(cWork::getStageEvent(), stageEvent());
    EXPECT_EQ(stage->getPlayer(), nullptr);
    IceTSharedPointer<cWork> player(new cWork(0, 0, 0, 0));
    stageEvent()->setPlayer(player.get());
    EXPECT_EQ(stage->getPlayer(), player.get());

    // The room's areas would snap the game's camera elsewhere; the pinned one stays on the point.
    cTaskCamera* camera = stage->getCamera();
    EXPECT_EQ(app->getCameraPos(), IceVector3(150.5f, 40.0f, 0.0f));
    EXPECT_EQ(camera->getLocalMatrix().getTranslation(), IceVector3(-150.0f, -40.0f, 0.0f));
    EXPECT_FALSE(camera->isInTransition());
    camera->setFixedMode(true);
    camera->setFixedPoint({150.5f, 40.0f, 0.0f});
    IceVector3 aim;
    camera->calcTargetPos(aim);
    EXPECT_NE(aim, IceVector3(150.5f, 40.0f, 0.0f));
    stageEvent()->setPlayer(nullptr);
}

TEST_F(cRoomRunnerTest, TheLegendMakesSlopesOneWayChipsAndOneWayBodies)
{
    lookAt(160.0f, 48.0f);
    cRoom room;
    room.rows = {"/\\-~", "####"};
    ASSERT_TRUE(buildRoom(room));
    const IceScroll* scroll = currentScroll();
    ASSERT_NE(scroll, nullptr);
    // Near the bottom of each slope chip's high side, inside its solid part.
    EXPECT_EQ(scroll->getChipAttr({15.0f, 17.0f, 0.0f}), 1u);
    EXPECT_EQ(scroll->getChipAttr({17.0f, 17.0f, 0.0f}), 17u);
    EXPECT_EQ(scroll->getChipAttr({40.0f, 24.0f, 0.0f}), 0x10010u);
    // The body character leaves an empty chip with a one-way body on it.
    EXPECT_EQ(scroll->getChipAttr({56.0f, 24.0f, 0.0f}), 0u);
    ASSERT_EQ(roomBodies().size(), 1u);
    const IceObjAdjust* body =
        IceSScrollEng::instance()->getRing()->findOverlap(nullptr, 56.0f, 24.0f, 0.0f, 0.0f, 0);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getAttribute(), kOneWayBodyAttr);
    EXPECT_FLOAT_EQ(body->getRect().left, 48.0f);
    EXPECT_FLOAT_EQ(body->getRect().top, 32.0f);
    EXPECT_EQ(body->getMovement(), IceVector3());
}
} // namespace
