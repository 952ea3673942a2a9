// The tutorial block: its look and mirroring by flags, a block made directly, and its row.

#include "game/gimmick/cGmk14.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceResObjSeq.h"
#include "tests/game/gimmick/cGmkRoomFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Loads kSpriteSet between frames and asserts that it loaded; TearDown releases it before the base
// fixture goes.
class cGmk14Test : public cGmkRoomTest
{
protected:
    void SetUp() override
    {
        cGmkRoomTest::SetUp();
        betweenFrames([&] { mSet = new IceResUpdaterLoadOSB(cGmk14::kSpriteSet, false); });
        ASSERT_EQ(mSet->failed(), 0);
    }
    void TearDown() override
    {
        mSet.reset();
        cGmkRoomTest::TearDown();
    }
    // Built through the type row's create and attached to the row's own layer, as a placed block
    // would be.
    cGmk14* place(uint8_t flags)
    {
        auto* g = static_cast<cGmk14*>(cGmk14::typeRow().create(IceVector3(200.0f, kGroundTop, 0.0f), cGmk14::kType,
                                                                flags, 0, 0, 0, 0));
        g->attachToLayer(cGmk14::typeRow().layer, nullptr, true);
        return g;
    }
    // A negative x scale is how mirroring shows in the motion.
    static float scaleX(cGmk14* g) { return g->getMotion().getValue(IceObjMotion::kScaleX); }

    IceResUpdaterLoadOSB::SPtr mSet;
};

TEST_F(cGmk14Test, FlagsPickTheLookAndTheMirroring)
{
    struct cCase
    {
        uint8_t flags;
        const char* motion;
        bool mirrored;
    };
    // Flags 5 and 9 mirror side and downside, and 10 and 11 pick _bug1 and _bug2, also mirrored.
    // Flags 12 and 255 fall back to an unmirrored side.
    for (const cCase& k : {cCase{0, "side", false}, cCase{4, "downside", false}, cCase{5, "side", true},
                           cCase{9, "downside", true}, cCase{10, "_bug1", true}, cCase{11, "_bug2", true},
                           cCase{12, "side", false}, cCase{255, "side", false}})
    {
        SCOPED_TRACE(int(k.flags));
        cGmk14* g = place(k.flags);
        step(2);
        ASSERT_NE(g->getObjSeq(), nullptr);
        EXPECT_EQ(g->getObjSeq()->getCurrentHash(), IceNameHash(k.motion));
        EXPECT_EQ(g->getObjSeq()->getLayer(), cGmk14::kDrawLayer);
        // getDirection is expected to be 1 exactly when the block is mirrored.
        EXPECT_EQ(g->getDirection(), k.mirrored ? 1 : 0);
        EXPECT_EQ(scaleX(g) < 0.0f, k.mirrored);
        EXPECT_FLOAT_EQ(g->getPos().x, 200.0f);
        // Each block is ended before the next case, so the cases do not see one another.
        g->requestEnd();
        step(1);
    }
}

TEST_F(cGmk14Test, ABlockMadeDirectlyStandsStillShowingSide)
{
    // The constructor is used directly, with no flags, instead of the type row.
    auto* g = new cGmk14(IceVector3(260.0f, kGroundTop, 0.0f), 0, 0, 0, 0, 0);
    g->attachToLayer(cGmkWork::kLayer, nullptr, true);
    // Thirty frames show that it stays put, keeps the side look and is never ended.
    step(30);
    EXPECT_EQ(g->getObjSeq()->getCurrentHash(), IceNameHash("side"));
    EXPECT_GT(scaleX(g), 0.0f);
    EXPECT_FLOAT_EQ(g->getPos().x, 260.0f);
    EXPECT_FLOAT_EQ(g->getPos().y, kGroundTop);
    EXPECT_EQ(g->getVital(), 1) << "no record of its own";
    EXPECT_FALSE(g->isEndRequested());

    const IceSetObjInfo row = cGmk14::typeRow();
    EXPECT_EQ(row.type, 0x60014u);
    EXPECT_EQ(row.layer, 2);
    EXPECT_STREQ(row.preload, "Set14.osb");
    EXPECT_FLOAT_EQ(row.spawnMargin, 32.0f);
}
} // namespace
