// What boss 6's owner interface answers of its own: the parasols' shelter, from the stand-in boss's slots.

#include "game/boss/boss06/iBs06Owner.h"

#include "tests/game/boss/cBs06ShotRoomFixture.h"
#include "tests/game/support/cRandomScript.h"

#include <gtest/gtest.h>

namespace
{
class iBs06OwnerTest : public cBs06ShotRoomTest
{
};

// Parasols fill slots 0 and 2 with slot 1 left empty, so the loop covers an empty slot, both
// filled slots and the out-of-range slots -1, 3 and 4.
TEST_F(iBs06OwnerTest, TheShelterQueryAnswersForOutParasolsInTheThreeSlotsOnly)
{
    cRandomScript script;
    script.unit({0.5f, 0.25f});
    IceWeakLink<cEshBs06Parasol> a;
    IceWeakLink<cEshBs06Parasol> b;
    betweenFrames(
        [&]
        {
            cEshBs06Parasol::Desc desc;
            desc.owner = boss();
            desc.index = 0;
            a.set(cEshBs06Parasol::create(desc));
            desc.index = 1;
            b.set(cEshBs06Parasol::create(desc));
            boss()->parasols[0].set(a.get());
            boss()->parasols[2].set(b.get());
        });
    iBs06Owner::cShelter out;
    // Appearing: not out yet.
    step(1);
    EXPECT_FALSE(boss()->getParasolShelter(0, out));
    // Waits up to 60 frames for parasol a to reach kMove, then steps once more before querying.
    ASSERT_TRUE(untilAction(a, cEshBs06Parasol::kMove, 60));
    step(1);
    for (int32_t slot : {-1, 0, 1, 2, 3, 4})
    {
        SCOPED_TRACE(slot);
        const bool expected = slot == 0 || slot == 2;
        ASSERT_EQ(boss()->getParasolShelter(slot, out), expected);
        if (expected)
        {
            // The expected shelter is centred on the parasol's x, 16 above its y, 48 by 32; a
            // parasol at (100, 40) gives (100, 56).
            const IceVector3 at = (slot == 0 ? a : b)->getPos();
            EXPECT_FLOAT_EQ(out.x, at.x);
            EXPECT_FLOAT_EQ(out.y, at.y + 16.0f);
            EXPECT_FLOAT_EQ(out.width, 48.0f);
            EXPECT_FLOAT_EQ(out.height, 32.0f);
        }
    }
    // Once parasol a is asked to end, slot 0 must stop answering, even though the slot still links
    // it.
    betweenFrames([&] { a->raise(cEshBs06Parasol::kEndRequest); });
    step(1);
    EXPECT_FALSE(boss()->getParasolShelter(0, out));
}
} // namespace
