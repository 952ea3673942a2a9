/*
 * Runs a pushed test scene through the fixture's frame loop to check three things: which hit-group
 * pairs the scene's hit pass tests under the input-lock and hits-during-pause flags, what
 * createUpdateTasks rebuilds and what it keeps, and what a running scene publishes to the
 * application and the engine singletons. cHitProbe registers six overlapping hit sets every frame
 * from its coroutine and collects attacker-side hits into a static set, which the hit test clears
 * and reads between frames.
 */
#include "game/framework/cScene.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceSHitEng.h"
#include "tests/game/framework/cSceneTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

namespace
{
using Pair = std::pair<int32_t, int32_t>;

/// One hit-box set per group 0-5, all boxes on one spot, registered every frame from layer 10; the
/// attacker-side records tell which (attacker, defender) pairs the pass tested.
class cHitProbe : public cTestWork
{
public:
    // Built as a gimmick. Every group g gets one parameter block whose attack group and body group
    // are both g, so a recorded pair reads directly as (attacker group, defender group).
    cHitProbe() : cTestWork(cWork::kKindGimmick)
    {
        for (int32_t g = 0; g < 6; ++g)
        {
            auto& hp = params[static_cast<size_t>(g)];
            hp = std::make_unique<IceSHitEng::IceHitParams>(this);
            hp->attackGroup = g;
            hp->bodyGroup = g;
            // All six blocks share the static record callback, which is why the results from every
            // block land in one static set.
            hp->callback = &record;
            hp->noContactBookkeeping = 1;
        }
    }
    bool main(IceContext& ctx, IceContext::Stack& st) override
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        for (;;)
        {
            for (auto& hp : params)
            {
                // Box sets are rebuilt before each registration, and all twelve point at the one
                // shared box, so every pair the pass tests overlaps.
                hp->attackBoxSets = {IceSHitEng::IceBoxSet(this, 1, &box)};
                hp->bodyBoxSets = {IceSHitEng::IceBoxSet(this, 1, &box)};
                IceSHitEng::instance()->registerHitParams(*hp);
            }
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }
    static void record(IceSHitEng::IceHitParams& hp, IceSHitEng::HitMap& hits)
    {
        for (const auto& [key, records] : hits)
        {
            for (const IceSHitEng::IceHitRecord& r : records)
            {
                // Only records flagged as the attacker's side are counted. hp is the attacker's
                // block and r.other the defender's, so each pair enters with the attacker group
                // first.
                if ((r.flags & IceSHitEng::kHitAttacker) != 0)
                {
                    seen.insert({hp.attackGroup, r.other.params->bodyGroup});
                }
            }
        }
    }
    // The set is static and shared by every probe and every test, so it keeps its records until it
    // is cleared.
    static inline std::set<Pair> seen;
    IceSHitEng::IceHitBox box{0, 0, 8, 8, IceSHitEng::kDefaultMask};
    std::array<std::unique_ptr<IceSHitEng::IceHitParams>, 6> params;
};

// These are the 22 expected pairs. No group is paired with itself, group 4 never attacks, and
// group 4 is attacked only by groups 0 and 5.
std::set<Pair> fullPairs()
{
    return {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 0}, {1, 2}, {1, 3}, {1, 5}, {2, 0}, {2, 1},
            {2, 3}, {2, 5}, {3, 0}, {3, 1}, {3, 2}, {3, 5}, {5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}};
}
} // namespace

TEST_F(cSceneTest, HitPassTestsTheTwentyTwoPairsOrOnlyGroupsZeroAndOneWhenRestricted)
{
    // Ties the 22 pairs of fullPairs to the size of the engine's own pair table.
    static_assert(IceSHitEng::kGroupPairs.size() == 22);
    cScene* scene = startScene();
    place(new cHitProbe, 10);
    struct Case
    {
        const char* name;
        bool inputLock;
        bool hitsDuringPause;
        std::set<Pair> want;
    };
    // Input lock alone stops the whole pass. With hits during pause as well, only groups 0 and 1
    // are tested against each other. Hits during pause without the lock leaves the full set.
    const Case cases[] = {
        {"open", false, false, fullPairs()},
        {"input lock", true, false, {}},
        {"input lock, hits during pause", true, true, {{0, 1}, {1, 0}}},
        {"hits during pause alone", false, true, fullPairs()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        scene->getContext().setInputLock(c.inputLock);
        scene->getContext().setHitsDuringPause(c.hitsDuringPause);
        runFrames(1);
        // Clearing between the two frames leaves seen with only the second frame's pass under the
        // new flags, and with nothing left over from the previous case.
        cHitProbe::seen.clear();
        runFrames(1);
        EXPECT_EQ(cHitProbe::seen, c.want);
    }
}

TEST_F(cSceneTest, RebuildingTheLayersEmptiesThemAndKeepsTheInputLock)
{
    cScene* scene = startScene();
    // The work goes into a scene layer, while the sequence below is added straight to the scene.
    // The rebuild must drop the work and keep the sequence.
    IceWeakLink<cWork> work = place(new cTestWork, 6);
    IceObjSeq* direct = nullptr;
    {
        // The shared pointer ends with this block, so afterwards direct is reached only while the
        // scene still holds the sequence as its child.
        IceObjSeq::SPtr seq(new IceObjSeq);
        scene->addChildTask(seq.get());
        direct = seq.get();
    }
    cTaskCamera* oldCamera = scene->getCamera();
    IceWeakLink<cTaskCamera> oldCameraLink = oldCamera;
    // Each context value is first moved off its rebuilt value. The checks below can then tell
    // which ones createUpdateTasks resets (hits during pause, spike damage, the camera lower
    // limit) and which it keeps (input lock).
    scene->getContext().setInputLock(true);
    scene->getContext().setHitsDuringPause(true);
    scene->getContext().spikeDamage = 3;
    scene->getContext().cameraMinX = 10.0f;
    // This entry in the template tree should be copied into the working tree as a new node, not
    // shared; the check at the end compares the pointers.
    auto* tmpl = scene->getContext().getValueTree(cSceneContext::kTemplateTree);
    IceJSONValue::SPtr entry(new IceJSONValue(IceVariant("lives"), IceVariant(3)));
    tmpl->addChild(entry.get());

    // After the rebuild, the placed work and the old camera must be gone, so both weak links read
    // null, and a new camera must exist.
    scene->createUpdateTasks();
    EXPECT_EQ(work.get(), nullptr);
    EXPECT_EQ(oldCameraLink.get(), nullptr);
    EXPECT_NE(scene->getCamera(), nullptr);
    EXPECT_EQ(direct->IceTaskNode::getParent(), scene) << "the scene's own children stay";
    const cSceneContext& ctx = scene->getContext();
    EXPECT_TRUE(ctx.isInputLock());
    EXPECT_FALSE(ctx.isHitsDuringPause());
    EXPECT_EQ(ctx.spikeDamage, 8);
    EXPECT_EQ(ctx.cameraMinX, cSceneContext::kNoLowerLimit);
    EXPECT_FLOAT_EQ(ctx.flowSpeedB, 180.0f);
    const IceJSONValue* copied =
        ctx.getValueTree(cSceneContext::kWorkingTree)->findChild(IceVariant("lives").nameHash());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, entry.get());
    // After the rebuild, each of the camera, pre-update and post-update layers holds exactly one
    // child.
    EXPECT_EQ(ctx.getLayer(cScene::kLayerCamera)->getChildCount(), 1u);
    EXPECT_EQ(ctx.getLayer(cScene::kLayerPreUpdate)->getChildCount(), 1u);
    EXPECT_EQ(ctx.getLayer(cScene::kLayerPostUpdate)->getChildCount(), 1u);
    // Two more frames show that the rebuilt scene still runs and stays current.
    runFrames(2);
    EXPECT_EQ(game().getCurrentScene(), scene);
}

TEST_F(cSceneTest, TheRunningScenePublishesItselfAndItsCamera)
{
    EXPECT_EQ(game().getCurrentScene(), nullptr);
    // With no scene there is no camera, so findCameraPos fails. The freshly made vector serves
    // only as a throwaway out-argument.
    EXPECT_FALSE(game().findCameraPos(*std::make_unique<IceVector3>()));
    EXPECT_EQ(game().getScreenMinX(), 0.0f);
    cScene* scene = startScene();
    EXPECT_EQ(game().getCurrentScene(), scene);
    // Starting the scene installs its context as the engine's current scene context, as the hit
    // engine's tables and as the layer host.
    EXPECT_EQ(IceSSceneContext::current(), &scene->getContext());
    EXPECT_EQ(IceSHitEng::instance()->getTables(), &scene->getContext().getHitTables());
    EXPECT_EQ(IceWorkBase::getLayerHost(), &scene->getContext());
    scene->getCamera()->setFixedMode(true);
    // With the camera at (300, 50), the screen is a 400 by 240 rectangle centred on it. x runs
    // from 300 - 200 = 100 to 500, and y from 50 - 120 = -70 to 170. The width matches
    // getViewWidth.
    scene->getCamera()->setPosition({300.0f, 50.0f, 0.0f}, false);
    EXPECT_FLOAT_EQ(game().getScreenMinX(), 100.0f);
    EXPECT_FLOAT_EQ(game().getScreenMaxX(), 500.0f);
    EXPECT_FLOAT_EQ(game().getScreenMinY(), -70.0f);
    EXPECT_FLOAT_EQ(game().getScreenMaxY(), 170.0f);
    EXPECT_FALSE(scene->isSpecialAttack());
    EXPECT_EQ(scene->getViewWidth(), 400);
}
