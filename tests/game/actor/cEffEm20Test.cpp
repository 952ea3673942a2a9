// Enemy 20's chain links between a fake body and head that tell where their ends are.
#include "game/actor/cEffEm20.h"

#include "game/framework/TitleUtil.h"
#include "tests/game/support/cRoomRunner.h"
#include "tests/game/support/cTestActor.h"

#include <vector>

namespace
{
/// A body and a head in one: a test actor that answers its neck and its direction as the test sets them.
class cFakeChainEnd : public cTestActor, public iEm20ChainEnds
{
public:
    IceVector3 getNeckPos() override { return neck; }
    IceVector3 getMoveDir() override { return direction; }
    IceVector3 neck;
    IceVector3 direction;
};

class cEffEm20Test : public cRoomRunner
{
protected:
    void SetUp() override
    {
        cRoomRunner::SetUp();
        cRoom room;
        room.rows.assign(6, std::string(20, '.'));
        lookAt(160.0f, 48.0f);
        ASSERT_TRUE(buildRoom(room));
    }

    cFakeChainEnd* end(const IceVector3& at)
    {
        auto* work = new cFakeChainEnd;
        betweenFrames([&] { work->attachToLayer(6, nullptr, true); });
        work->setPos(at);
        work->neck = at;
        return work;
    }

    std::vector<cEffEm20*> links()
    {
        std::vector<cEffEm20*> out;
        for (const auto& child : context().getLayer(cEffWork::kLayer)->getChildren())
        {
            if (auto* link = dynamic_cast<cEffEm20*>(child.get()); link != nullptr && !link->isEndRequested())
            {
                out.push_back(link);
            }
        }
        return out;
    }
};

TEST_F(cEffEm20Test, FourLinksLieOnTheCurveFromNeckToHeadAndEndWithEitherEnd)
{
    cFakeChainEnd* body = end({40.0f, 40.0f, 0.0f});
    cFakeChainEnd* head = end({200.0f, 80.0f, 0.0f});
    head->setCenterOffset({0.0f, 0.0f, 0.0f});
    bool made = false;
    betweenFrames([&] { made = cEffEm20::createChain(body, head, 5); });
    ASSERT_TRUE(made);
    step(1);
    std::vector<cEffEm20*> chain = links();
    ASSERT_EQ(chain.size(), 4u);
    // A head that stands still: the control point is a quarter of the way in x, at the head's height.
    const IceVector3 control{40.0f + 160.0f * 0.25f, 80.0f, 0.0f};
    for (size_t i = 0; i < chain.size(); ++i)
    {
        EXPECT_FLOAT_EQ(chain[i]->getFraction(), static_cast<float>(i + 1) / 5.0f);
        EXPECT_EQ(chain[i]->getPlacement(), 5u);
        IceVector3 expected;
        TitleUtil::bezier2(expected, body->neck, control, head->getCenter(), chain[i]->getFraction(), false);
        EXPECT_FLOAT_EQ(chain[i]->getPos().x, expected.x) << i;
        EXPECT_FLOAT_EQ(chain[i]->getPos().y, expected.y) << i;
    }
    // A moving head pulls the curve along its flight.
    head->direction = {3.0f, -1.0f, 0.0f};
    step(1);
    IceVector3 expected;
    TitleUtil::bezier2(expected, body->neck, {control.x + 6.0f, 78.0f, 0.0f}, head->getCenter(), 0.2f, false);
    EXPECT_FLOAT_EQ(chain[0]->getPos().x, expected.x);

    head->requestEnd();
    step(2);
    EXPECT_TRUE(links().empty());
}

TEST_F(cEffEm20Test, NoChainWithoutBothEnds)
{
    cFakeChainEnd* body = end({40.0f, 40.0f, 0.0f});
    bool made = true;
    betweenFrames([&] { made = cEffEm20::createChain(body, nullptr, 0); });
    EXPECT_FALSE(made);
    // A head that cannot tell its direction joins nothing: the links end at once.
    auto* plain = new cTestActor;
    betweenFrames(
        [&]
        {
            plain->attachToLayer(6, nullptr, true);
            made = cEffEm20::createChain(body, plain, 0);
        });
    EXPECT_TRUE(made);
    step(2);
    EXPECT_TRUE(links().empty());
}
} // namespace
