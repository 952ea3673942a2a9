// The harder stationary shooters: each runs frame for frame as the shooter it dresses up, side by side with
// it under one scripted player, and differs only in its values.

#include "game/enemy/cEm15.h"

#include "game/enemy/shot/cEshEm15.h"
#include "game/framework/sGameManager.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr float kEm15VarGround = 16.0f;
constexpr float kEm15VarX = 240.0f;
/// The ledge of columns 10-11 over the floor, for the shooters over a drop.
constexpr float kEm15VarLedgeX = 176.0f;
constexpr float kEm15VarLedgeTop = 128.0f;

/// One frame of a shooter as the run sees it.
struct cEm15VarFrame
{
    int32_t action;
    int32_t requested;
    float timer;
    int32_t volley;
    int32_t side;
    int32_t direction;
    uint32_t motion;
    float x;
    float y;
    std::vector<IceVector3> shells;

    bool operator==(const cEm15VarFrame&) const = default;
};

class cEm15VariantsTest : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        const std::vector<IceSetObjInfo> rows = {cEm15a::typeRow(), cEm15c::typeRow(), cEm15f::typeRow(),
                                                 cEm15g::typeRow()};
        cRoom room;
        room.rows.assign(12, std::string(40, '.'));
        room.rows[4] = std::string(10, '.') + "##" + std::string(28, '.');
        room.rows[11] = std::string(40, '#');
        setUpFamily(rows, {cEm15a::kSpriteSet, cEm15f::kSpriteSet, "EffCmm.osb"}, room, 320.0f, 112.0f);
    }

    cTestActor* player(float x, float y) { return bodyPlayer(x, y); }

    template <class T> T* shooter(float x, float y, uint8_t flags)
    {
        auto* e = static_cast<T*>(T::typeRow().create(IceVector3(x, y, 0.0f), T::kType, flags, 0, 0, 0, 0x15));
        e->attachToLayer(cEm15::kLayer, nullptr, true);
        return e;
    }

    /// The live shells of hit parameter `paramId`, in the order of the layer.
    std::vector<cEshEm15*> shellsOf(int32_t paramId)
    {
        std::vector<cEshEm15*> out;
        for (const auto& child : context().getLayer(cEshWork::kLayer)->getChildren())
        {
            if (auto* s = dynamic_cast<cEshEm15*>(child.get());
                s != nullptr && !s->isEndRequested() && s->getHitParams().paramId == paramId)
            {
                out.push_back(s);
            }
        }
        return out;
    }

    cEm15VarFrame frameOf(cEm15& e, int32_t shellParamId)
    {
        cEm15VarFrame f{e.getCurrentAction(), e.getRequestedAction(), e.getActionTimer(), e.getVolleyCount(),
                        e.getShellSide(), e.getDirection(), 0, e.getPos().x, e.getPos().y, {}};
        if (const IceObjSeq* seq = e.getObjSeq().getObjSeq(); seq != nullptr)
        {
            f.motion = seq->getCurrentHash();
        }
        for (cEshEm15* s : shellsOf(shellParamId))
        {
            f.shells.push_back(s->getPos());
        }
        return f;
    }

    /// The case of one variant and the shooter it copies.
    struct cPair
    {
        const char* name;
        bool overDrop;
        int32_t shellParamId;
        int32_t variantShellParamId;
        int32_t variantHitParamId;
        /// Player feet through the run: (frame from which, x, y).
        std::vector<std::array<float, 3>> script;
    };

    template <class Base, class Variant> void runSideBySide(const cPair& c)
    {
        SCOPED_TRACE(c.name);
        const float x = c.overDrop ? kEm15VarLedgeX : kEm15VarX;
        const float y = c.overDrop ? kEm15VarLedgeTop : kEm15VarGround;
        cTestActor* p = player(c.script.front()[1], c.script.front()[2]);
        Base* base = shooter<Base>(x, y, 0);
        Variant* variant = shooter<Variant>(x, y, 0);
        size_t next = 0;
        int32_t fired = 0;
        std::vector<bool> actionsSeen(4, false);
        for (int32_t frame = 0; frame < 320; ++frame)
        {
            if (next < c.script.size() && frame >= static_cast<int32_t>(c.script[next][0]))
            {
                p->setPos(IceVector3(c.script[next][1], c.script[next][2], 0.0f));
                ++next;
            }
            step(1);
            const cEm15VarFrame want = frameOf(*base, c.shellParamId);
            const cEm15VarFrame got = frameOf(*variant, c.variantShellParamId);
            ASSERT_TRUE(want == got) << "frame " << frame << ": action " << want.action << "/" << got.action
                                     << ", shells " << want.shells.size() << "/" << got.shells.size();
            fired = std::max(fired, static_cast<int32_t>(got.shells.size()));
            actionsSeen[static_cast<size_t>(want.action)] = true;
        }
        // The run went through every action the pair has.
        EXPECT_GT(fired, 0);
        EXPECT_TRUE(actionsSeen[cEm15::kActionShot]);
        if (c.overDrop)
        {
            EXPECT_TRUE(actionsSeen[cEm15::kActionDownShot]);
        }
        // Only the values differ.
        EXPECT_EQ(base->getVital(), 5);
        EXPECT_EQ(variant->getVital(), 6);
        EXPECT_EQ(variant->getHitParams().paramId, c.variantHitParamId);
        EXPECT_EQ(variant->getHitParams().attackValue, 3);
        EXPECT_EQ(base->getHitParams().attackValue, 2);
        for (cEshEm15* s : shellsOf(c.variantShellParamId))
        {
            EXPECT_EQ(s->getHitParams().attackValue, 3);
        }
        for (cEshEm15* s : shellsOf(c.shellParamId))
        {
            EXPECT_EQ(s->getHitParams().attackValue, 2);
        }
        // Defeat pays the variant's score.
        auto* attacker = new cScriptedAttacker(23);
        attacker->attachToLayer(7, nullptr, true);
        for (auto [e, score] : {std::pair<cEm15*, uint32_t>{base, 200u}, {variant, 300u}})
        {
            e->setVital(1);
            attacker->setPos(e->getPos());
            const uint32_t before = sGameManager::instance()->getScore();
            cScriptedAttacker::deliver(*e, *attacker, true);
            EXPECT_TRUE(e->isEndRequested());
            EXPECT_EQ(sGameManager::instance()->getScore(), before + score);
        }
    }
};
} // namespace

TEST_F(cEm15VariantsTest, EachVariantRunsFrameForFrameAsItsBaseWithOnlyItsValuesChanged)
{
    // The plain pair: the player ahead in the window, away, behind, back in the window.
    runSideBySide<cEm15a, cEm15f>({"15f as 15a", false, cEm15a::kShellParamId, cEm15f::kShellParamId,
                                   cEm15f::kHitParamId,
                                   {{0, kEm15VarX + 120.0f, kEm15VarGround},
                                    {140, kEm15VarX + 400.0f, kEm15VarGround},
                                    {180, kEm15VarX - 100.0f, kEm15VarGround},
                                    {220, kEm15VarX + 60.0f, kEm15VarGround}}});
    // The pair over a drop: the player ahead on the ledge's level, then below it.
    runSideBySide<cEm15c, cEm15g>({"15g as 15c", true, cEm15c::kShellParamId, cEm15g::kShellParamId,
                                   cEm15g::kHitParamId,
                                   {{0, kEm15VarLedgeX + 50.0f, kEm15VarLedgeTop - 20.0f},
                                    {150, kEm15VarLedgeX - 40.0f, kEm15VarGround},
                                    {260, kEm15VarLedgeX + 300.0f, kEm15VarGround}}});
}
