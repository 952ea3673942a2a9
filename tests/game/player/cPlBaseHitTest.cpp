/*
 * Checks how a test character judges and takes touches: which kinds of work can hit it, how game
 * mode and defence lower damage, what each item kind grants, how attacks are strengthened and when
 * a sphere in shot slot 9 shields it. Touches come from a scripted attacker or a test item and are
 * delivered straight to the player. Cases that need a fresh player restart the game and record;
 * the others keep one player and only restart the record.
 */
#include "tests/game/player/cPlayerRoomTest.h"

#include "tests/game/support/cTestActor.h"

namespace
{
using IceHitRecord = IceSHitEng::IceHitRecord;

/// A pickup as the player sees one: an item of a kind (its type index) with a pickup id (its third
/// parameter) whose touch deals nothing and forces no reaction.
class cTestItem final : public cActWork
{
public:
    // The flag set here is the one that, in the no-damage test below, makes a touch cause no
    // reaction.
    cTestItem(int32_t kind, uint32_t id) : cActWork(0, 0, 0, id)
    {
        setType(kKindItem);
        setTypeIndex(kind);
        getHitParams().attackValue = 0;
        getHitParams().attackFlags = 0x4000;
    }
};


class cHitTest : public cPlayerRoomTest
{
protected:
    cTestCharacter* start(int32_t index = 0) { return startIn(kFlatRoom, index); }

    /// A work of `kind` that touches with `value` and `flags` (resistances ignored).
    IceTSharedPointer<cScriptedAttacker> toucher(uint32_t kind, int32_t value, uint32_t flags)
    {
        IceTSharedPointer<cScriptedAttacker> work(new cScriptedAttacker(2));
        work->setType(kind);
        work->getHitParams().attackValue = value;
        work->getHitParams().attackFlags = flags | cHitParams::kAttackIgnoreResistance;
        work->setPos({110.0f, 16.0f, 0.0f});
        return work;
    }

    /// Touches the player with an item of `kind` and pickup id `id`.
    void pickUp(cPlBase& player, int32_t kind, uint32_t id = 0)
    {
        IceTSharedPointer<cTestItem> item(new cTestItem(kind, id));
        item->setPos(player.getPos());
        // The resolved flag is cleared before each delivery so that a player touched earlier in
        // the test is judged afresh.
        player.clearHitFlags(cHitWork::kHitResolved);
        cScriptedAttacker::deliver(player, *item, true);
    }

    void touch(cPlBase& player, cHitWork& attacker)
    {
        player.clearHitFlags(cHitWork::kHitResolved);
        cScriptedAttacker::deliver(player, attacker, true);
    }
};
} // namespace

TEST_F(cHitTest, AnInvinciblePlayerIsTouchedOnlyByItems)
{
    cTestCharacter* player = start();
    ASSERT_NE(player, nullptr);
    struct Case
    {
        const char* what;
        uint32_t kind;
        int32_t value;
        uint32_t flags;
        bool normally;
        bool invincible;
    };
    // normally is the verdict with no invincibility and invincible the verdict with one second of
    // it: only the item is accepted while invincible, and the harmless gimmick and the attack that
    // passes the player are refused either way.
    const Case cases[] = {
        {"enemy", cWork::kKindEnemy, 1, 0, true, false},
        {"enemy shot", cWork::kKindEnemyShot, 1, 0, true, false},
        {"harmful gimmick", cWork::kKindGimmick, 1, 0, true, false},
        {"harmless gimmick", cWork::kKindGimmick, 0, 0, false, false},
        {"attack that passes the player", cWork::kKindEnemy, 1, 0x200, false, false},
        {"item", cWork::kKindItem, 0, 0x4000, true, true},
    };
    const IceHitRecord record;
    for (const Case& c : cases)
    {
        IceTSharedPointer<cScriptedAttacker> other = toucher(c.kind, c.value, c.flags);
        player->invincibleTimer = 0.0f;
        EXPECT_EQ(player->canHitTarget(other.get(), record), c.normally) << c.what;
        player->invincibleTimer = 1.0f;
        EXPECT_EQ(player->canHitTarget(other.get(), record), c.invincible) << c.what;
    }
    EXPECT_TRUE(player->canHitTarget(nullptr, record));

    // Through the hit flow: an invincible player takes no damage from an enemy.
    player->invincibleTimer = 1.0f;
    const int32_t vital = player->getVital();
    IceTSharedPointer<cScriptedAttacker> enemy = toucher(cWork::kKindEnemy, 3, 0);
    touch(*player, *enemy);
    EXPECT_EQ(player->getVital(), vital);
}

TEST_F(cHitTest, AHitOfNoDamageReactsOnlyWhenItForcesTheReaction)
{
    struct Case
    {
        uint32_t flags;
        bool reacts;
    };
    // With the flag the test item carries, a zero-value hit brings no reaction and no
    // invincibility; without it the same hit starts the reaction and 1.5 s of invincibility. Vital
    // is unchanged both times.
    for (const Case c : {Case{0x4000, false}, Case{0, true}})
    {
        stopGame();
        startGame({});
        startRecord(0, 0);
        cTestCharacter* player = start();
        ASSERT_NE(player, nullptr);
        const int32_t vital = player->getVital();
        IceTSharedPointer<cScriptedAttacker> enemy = toucher(cWork::kKindEnemy, 0, c.flags);
        touch(*player, *enemy);
        EXPECT_EQ((player->stateFlags & cPlBase::kStateDamaged) != 0, c.reacts) << c.flags;
        EXPECT_FLOAT_EQ(player->invincibleTimer, c.reacts ? 1.5f : 0.0f) << c.flags;
        EXPECT_EQ(player->getVital(), vital);
    }
}

TEST_F(cHitTest, TheModeAndTheDefenceFlagLowerDamageButNeverBelowOne)
{
    struct Case
    {
        int32_t mode;
        bool defenceUp;
        int32_t amount;
        int32_t taken;
    };
    // 3 becomes 2 with either casual mode or defence and 1 with both; 2 and 1 with both end at 1,
    // while 0 stays 0, so the floor of one applies only to real damage.
    const Case cases[] = {
        {0, false, 3, 3},
        {0, true, 3, 2},
        {cGameData::kModeCasual, false, 3, 2},
        {cGameData::kModeCasual, true, 3, 1},
        {cGameData::kModeCasual, true, 2, 1},
        {cGameData::kModeCasual, true, 1, 1},
        {0, true, 1, 1},
        {0, false, 0, 0},
    };
    cTestCharacter* player = start();
    ASSERT_NE(player, nullptr);
    for (const Case& c : cases)
    {
        // The expected values rely on each record restart dropping the defence flag set for the
        // case before.
        cGameData& data = startRecord(0, c.mode);
        if (c.defenceUp)
        {
            data.setFlag(18);
        }
        EXPECT_EQ(player->adjustDamageByMode(c.amount), c.taken)
            << "mode " << c.mode << " defence " << c.defenceUp << " amount " << c.amount;
    }
}

TEST_F(cHitTest, TheLifeUpRaisesEveryMaximumAndRefillsTheCurrentCharacterButNoEmptyLife)
{
    cGameData& data = record();
    data.setMemberMaxLife(0, 20);
    data.setMemberLife(0, 5);
    data.setMemberMaxLife(1, 16);
    data.setMemberLife(1, 0);
    data.setMemberMaxLife(2, 254);
    data.setMemberLife(2, 10);
    data.setMemberMaxLife(3, 255);
    data.setMemberLife(3, 255);
    cTestCharacter* player = start();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->getMaxVital(), 20);
    ASSERT_EQ(player->getVital(), 5);

    // Kind 2 raises each maximum by 2. Member 0, the one placed, goes 20 to 22 and is refilled to
    // 22; member 1 goes 16 to 18 but keeps its empty life; member 2's 254 stops at 255 while its
    // life only rises 10 to 12; member 3 stays at 255.
    pickUp(*player, 2);
    EXPECT_EQ(player->getMaxVital(), 22);
    EXPECT_EQ(player->getVital(), 22);
    EXPECT_EQ(data.getMember(0).maxLife, 22);
    EXPECT_EQ(data.getMember(0).life, 22);
    EXPECT_EQ(data.getMember(1).maxLife, 18);
    EXPECT_EQ(data.getMember(1).life, 0) << "an empty life stays empty";
    // Maximums stop at the byte's top instead of wrapping round.
    EXPECT_EQ(data.getMember(2).maxLife, 255);
    EXPECT_EQ(data.getMember(2).life, 12);
    EXPECT_EQ(data.getMember(3).maxLife, 255);
    EXPECT_EQ(data.getMember(3).life, 255);
    EXPECT_EQ(player->stateFlags & cPlBase::kStateDamaged, 0u) << "an item is no damage";
}

TEST_F(cHitTest, WeaponPointsAreDoubledInCasualModeCappedAndTheirMaximumSaturates)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        uint8_t maximum;
        uint8_t points;
        int32_t kind;
        uint8_t maximumAfter;
        uint8_t pointsAfter;
    };
    // Small adds 1 (5 to 6). Medium adds 10 in casual mode (10 to 20) and stops at the maximum (18
    // to 20). Weapon up raises both maximum and points by 10 (20 to 30, 5 to 15), and near the top
    // both stop at 255, casual or not.
    const Case cases[] = {
        {"small", 0, 20, 5, 3, 20, 6},
        {"medium, casual", cGameData::kModeCasual, 40, 10, 4, 40, 20},
        {"medium up to the cap", 0, 20, 18, 4, 20, 20},
        {"weapon up", 0, 20, 5, 5, 30, 15},
        {"weapon up at the top", 0, 250, 248, 5, 255, 255},
        {"weapon up at the top, casual", cGameData::kModeCasual, 255, 250, 5, 255, 255},
    };
    cTestCharacter* player = start();
    ASSERT_NE(player, nullptr);
    for (const Case& c : cases)
    {
        cGameData& data = startRecord(0, c.mode);
        data.setMaxWeaponPoints(c.maximum);
        data.setWeaponPoints(c.points);
        pickUp(*player, c.kind);
        EXPECT_EQ(data.getMaxWeaponPoints(), c.maximumAfter) << c.what;
        EXPECT_EQ(data.getWeaponPoints(), c.pointsAfter) << c.what;
    }
}

TEST_F(cHitTest, SubWeaponsGoOnlyToTheirCharacterAndPickupsAreRecorded)
{
    cTestCharacter* player = start(0);
    ASSERT_NE(player, nullptr);
    cGameData& data = record();
    sGameManager& game = *sGameManager::instance();
    // Kind 24 leaves member 0's sub-weapon at 1, while kind 15 sets it to 3.
    pickUp(*player, 24, 3);
    EXPECT_EQ(data.getMember(0).subWeapon, 1) << "Vekkel's sub-weapon does nothing for Torhaven";
    pickUp(*player, 15, 3);
    EXPECT_EQ(data.getMember(0).subWeapon, 3);

    // Extra lives and score.
    const uint8_t lives = game.getLives();
    pickUp(*player, 25, 2);
    EXPECT_EQ(game.getLives(), lives + 1);
    // Id 2 on the extra-life pickup sets run flag bit 2 + 15, bit 17.
    EXPECT_NE(game.getRunFlags() & 1u << (2 + 15), 0u) << "the numbered collectible is recorded";
    const uint32_t score = game.getScore();
    pickUp(*player, 9);
    EXPECT_EQ(game.getScore(), score + 500);

    // In boss rush, life and sub-weapon pickups of the character are recorded by id.
    data.setStage(10);
    game.setBossRush(true, false, false);
    pickUp(*player, 1, 7);
    pickUp(*player, 14, 8);
    pickUp(*player, 24, 9);
    pickUp(*player, 0, 10);
    EXPECT_TRUE(game.isBossRushPickup(7));
    EXPECT_TRUE(game.isBossRushPickup(8));
    EXPECT_FALSE(game.isBossRushPickup(9)) << "another character's sub-weapon";
    EXPECT_FALSE(game.isBossRushPickup(10)) << "a small life";
}

TEST_F(cHitTest, TheAttackUpTimerAndFlagStrengthenSomeAttacks)
{
    cTestCharacter* player = start();
    ASSERT_NE(player, nullptr);
    const IceHitRecord record;
    struct Case
    {
        int32_t id;
        bool timer;
        bool flag;
        int32_t dealt;
    };
    // From a base of 2, id 6 gains 1 from the timer and 1 more from flag 17; id 9 gains only 1
    // with both; id 15 gains nothing from the flag; id 30 gains 1 from the flag and nothing from
    // the timer.
    const Case cases[] = {
        {6, false, false, 2}, {6, true, false, 3}, {6, true, true, 4}, {9, true, true, 3},
        {15, false, true, 2}, {30, true, false, 2}, {30, false, true, 3},
    };
    for (const Case& c : cases)
    {
        cGameData& data = startRecord(0, 0);
        if (c.flag)
        {
            data.setFlag(17);
        }
        player->getHitParams().paramId = c.id;
        player->attackUpTimer = c.timer ? 1.0f : 0.0f;
        EXPECT_EQ(player->modifyDamageDealt(record, 2), c.dealt) << c.id << " " << c.timer << " " << c.flag;
    }
}

TEST_F(cHitTest, ALiveSphereShieldsThePlayerFromTheWeakestAttackersUnlessTheyPierceIt)
{
    struct Case
    {
        const char* what;
        bool sphere;
        int32_t attackerMaxVital;
        uint32_t flags;
        bool damaged;
    };
    const Case cases[] = {
        {"no sphere", false, 1, 0, true},
        {"weak attacker", true, 1, 0, false},
        {"strong attacker", true, 10, 0, true},
        {"weak attacker that pierces", true, 1, 0x800, true},
    };
    for (const Case& c : cases)
    {
        stopGame();
        startGame({});
        startRecord(0, 0);
        cTestCharacter* player = start();
        ASSERT_NE(player, nullptr);
        IceTSharedPointer<cTestItem> sphere(new cTestItem(0, 0));
        // The sphere is looked for in shot slot 9; any work stored there lets the shield act.
        sGameManager::instance()->setShotSlot(9, c.sphere ? sphere.get() : nullptr);
        IceTSharedPointer<cScriptedAttacker> enemy = toucher(cWork::kKindEnemy, 2, c.flags);
        // An attacker of max vital 1 is shielded against and one of 10 is not, while the 0x800
        // flag gets through the sphere even from the weakest attacker.
        enemy->setMaxVital(c.attackerMaxVital);
        const int32_t vital = player->getVital();
        touch(*player, *enemy);
        EXPECT_EQ(player->getVital() < vital, c.damaged) << c.what;
        EXPECT_EQ((player->stateFlags & cPlBase::kStateDamaged) != 0, c.damaged) << c.what;
    }
}
