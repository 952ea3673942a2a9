#pragma once

// Rooms for Ostric and his spells: the player rooms of Torhaven's tests with Ostric's sprite sets loaded too,
// the stage event's own player factory, and helpers to arm him, place test enemies and find what he cast.

#include "game/framework/cGameData.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPlOstric.h"
#include "game/player/cPshOstric.h"
#include "tests/game/player/cTorhavenRoomTest.h"
#include "tests/game/support/cTestEnemy.h"

#include <gtest/gtest.h>

#include <vector>

class cOstricRoomTest : public cTorhavenRoomTest
{
protected:
    void SetUp() override
    {
        cTorhavenRoomTest::SetUp();
        betweenFrames(
            [&]
            {
                for (const char* name : {cPlOstric::kSpriteSet, cPshOstric::kDoubleSpriteSet})
                {
                    mSprites.emplace_back(new IceResUpdaterLoadOSB(name, false));
                }
            });
        for (const IceResUpdaterLoadOSB::SPtr& sprites : mSprites)
        {
            ASSERT_EQ(sprites->failed(), 0);
        }
    }

    /// Ostric made by the stage event at (x, y), after his first frame.
    cPlOstric* ostric(float x = 100.0f, float y = kFloorY)
    {
        auto* player = dynamic_cast<cPlOstric*>(addPlayer(cPlBase::kCharOstric, x, y));
        EXPECT_NE(player, nullptr);
        step(1);
        return player;
    }

    /// Ostric in `rows` (the flat room by default) seen from (160, 48), two frames after his first.
    cPlOstric* ostricInRoom(float x = 100.0f, const std::vector<std::string>& rows = kFlatRoom)
    {
        if (!room(rows, 160.0f, 48.0f))
        {
            return nullptr;
        }
        cPlOstric* player = ostric(x);
        step(2);
        return player;
    }

    /// Sub-weapon `sub` equipped with `points` weapon points.
    void arm(int32_t sub, int32_t points)
    {
        record().setSubWeapon(cPlBase::kCharOstric, static_cast<uint8_t>(sub));
        record().setWeaponPoints(static_cast<uint8_t>(points));
    }

    std::vector<cPshOstric*> spells() { return live<cPshOstric>(cPshWork::kLayer); }
    std::vector<cPshOstric*> spells(int32_t kind)
    {
        std::vector<cPshOstric*> out;
        for (cPshOstric* s : spells())
        {
            if (s->getKind() == kind)
            {
                out.push_back(s);
            }
        }
        return out;
    }
    /// Live spell effects playing motion `index` of the spells' table.
    std::vector<cPshOstric::cEffect*> spellEffects(uint8_t index)
    {
        std::vector<cPshOstric::cEffect*> out;
        for (cPshOstric::cEffect* e : live<cPshOstric::cEffect>(cEffWork::kLayer))
        {
            if (e->getSeq() != nullptr && e->getSeq()->getCurrentHash() == cPshOstric::kMotions[index])
            {
                out.push_back(e);
            }
        }
        return out;
    }
    /// Ends every live spell, which frees their slots by the next frame.
    void endSpells()
    {
        for (cPshOstric* s : spells())
        {
            s->requestEnd();
        }
        step(2);
    }

    IceWorkBase* slot(int32_t n) const { return sGameManager::instance()->getShotSlot(n); }

    /// A test enemy standing at (x, y) with `vital`, after its first frame; it joins the enemy group.
    cTestEnemy* enemyAt(float x, float y = kFloorY, int32_t vital = 100)
    {
        cTestEnemy* enemy = nullptr;
        betweenFrames(
            [&]
            {
                enemy = new cTestEnemy({x, y, 0.0f}, 0, 0, 0, 0, 0);
                enemy->attachToLayer(6, nullptr, true);
            });
        step(1);
        enemy->setVital(vital);
        return enemy;
    }

    /// The name hash of Ostric's motion `index`.
    static uint32_t ostricMotion(int32_t index)
    {
        return cPlOstric::kMotionHashes[static_cast<size_t>(index)];
    }
    static uint32_t currentMotion(cPlOstric& player) { return player.getCurrentMotion(); }
};
