// Torhaven's effects in rooms: the charge aura with its single flash, the after-images of a dash.
#include "game/actor/cEffPlTor.h"

#include "tests/game/player/cTorhavenRoomTest.h"

#include <string>

namespace
{
class cEffPlTorTest : public cTorhavenRoomTest
{
protected:
    // Fills a create record and calls create inside betweenFrames, passing the result out through
    // the captured pointer. The result is nullptr if create refuses.
    cEffPlTor* make(int32_t kind, const IceVector3& position)
    {
        cEffPlTor* effect = nullptr;
        betweenFrames(
            [&]
            {
                cEffPlTor::cCreate record;
                record.position = position;
                record.kind = kind;
                effect = cEffPlTor::create(record);
            });
        return effect;
    }
    // Counts record lines where the flash motion's sequence started. Flashes that have already
    // ended still count, so the total only grows.
    int32_t flashes() const
    {
        return count(" seq " + hex(cEffPlTor::kMotions[cEffPlTor::kMotionFlash]) + " started");
    }
};

// The aura is absent after 20 frames of charge and present after 40. Holding 150 more frames gives
// one flash and one flash sound, while the hum repeats.
TEST_F(cEffPlTorTest, EachChargeSpawnsItsAuraAndExactlyOneFlash)
{
    cPlTorhaven* player = torhavenInFlatRoom();
    ASSERT_NE(player, nullptr);
    record().setFlag(cPlBase::kFlagCharge);
    hold(kAttack);
    step(20);
    EXPECT_TRUE(effects(cEffPlTor::kKindCharge).empty()) << "the aura waits for half a second of charge";
    step(20);
    ASSERT_EQ(effects(cEffPlTor::kKindCharge).size(), 1u);
    cEffPlTor* aura = effects(cEffPlTor::kKindCharge)[0];
    EXPECT_EQ(aura->getPlacement(), cPshWork::kPlayerOwner);
    EXPECT_EQ(aura->getPos().x, player->getPos().x);
    EXPECT_EQ(aura->getPos().y, player->getPos().y);
    // Held well past the full charge: one flash, and the hum of the aura more than once.
    step(150);
    EXPECT_EQ(flashes(), 1);
    EXPECT_EQ(sounds(cEffPlTor::kFlashSound), 1);
    EXPECT_GE(sounds(cEffPlTor::kHumSound), 2);
    EXPECT_EQ(effects(cEffPlTor::kKindCharge).size(), 1u);
    EXPECT_TRUE(effects(cEffPlTor::kKindFullCharge).empty()) << "the flash lives for its motion only";

    // Released, the charge time drops to 0 and the aura goes; a new charge has its own aura and flash.
    release(kAttack);
    // Releasing ends the aura within 3 frames. A fresh 120-frame hold then brings the total
    // flashes to 2.
    step(3);
    EXPECT_TRUE(effects(cEffPlTor::kKindCharge).empty());
    step(40);
    hold(kAttack);
    step(120);
    EXPECT_EQ(effects(cEffPlTor::kKindCharge).size(), 1u);
    EXPECT_EQ(flashes(), 2);
}

// An after-image copies the player's current motion at half alpha and unit x scale. It stays at
// its spawn x through frame 5 and is freed by frame 8.
TEST_F(cEffPlTorTest, AnAfterImageStandsStillForSixFramesAndEndsAtOnceForADyingPlayer)
{
    cPlTorhaven* player = torhavenInFlatRoom();
    ASSERT_NE(player, nullptr);
    const IceVector3 at{120.0f, kFloorY, 0.0f};
    IceWeakLink<cWork> image = make(cEffPlTor::kKindAfterImage, at);
    ASSERT_NE(image.get(), nullptr);
    auto* effect = static_cast<cEffPlTor*>(image.get());
    EXPECT_EQ(effect->getSeq()->getCurrentHash(), player->getCurrentMotion());
    EXPECT_EQ(effect->getSeq()->getOwnModColor().a, 0.5f);
    EXPECT_EQ(effect->getMotion().getValue(IceObjMotion::kScaleX), 1.0f);
    step(5);
    ASSERT_NE(image.get(), nullptr);
    EXPECT_EQ(effect->getPos().x, at.x);
    step(3);
    EXPECT_EQ(image.get(), nullptr);

    player->stateFlags |= cPlBase::kStateDying;
    IceWeakLink<cWork> late = make(cEffPlTor::kKindAfterImage2, at);
    ASSERT_NE(late.get(), nullptr);
    step(1);
    // Either being freed or having its end requested counts as ending at once.
    EXPECT_TRUE(late.get() == nullptr || late->isEndRequested());
}

} // namespace
