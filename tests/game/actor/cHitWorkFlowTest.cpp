// The hit flow of the hittable work on hand-made records: damage formula, filing, partner order, guard and
// the vital helpers. The pass through the real hit engine is in cHitWorkSceneTest.cpp.

#include "game/actor/cHitWork.h"
#include "game/framework/sParamInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using IceHitRecord = IceSHitEng::IceHitRecord;

/// A hittable work that logs its reactions and answers the attacker questions as the test sets them.
class cProbe : public cHitWork
{
public:
    // The log is held by reference, so it must outlive the probe; the fixture's own log does, and
    // every probe made by make() writes into that one shared vector in call order.
    cProbe(std::string name, std::vector<std::string>& log)
        : cHitWork(0, 0, 0, 0), name(std::move(name)), log(log)
    {
    }

    bool consumeOnHit(bool) override { return consumes; }
    // Returning true marks the attack as spent by this hit: the spend test shows partnerSpent set
    // in the victim's result and the last hit and dealt attribute filed on the attacker, not the
    // victim.
    bool onAttackHit(const IceHitRecord&, bool) override { return spentByHit; }
    // Each call appends one line of the form "<victim> damaged by <attacker> <damage>", plus "
    // new" on a new contact; the expectations below match these strings exactly.
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override
    {
        // The cast holds only because every work in these tests is a cProbe; a record with no
        // attacker set logs "nobody" instead of dereferencing anything.
        const auto* attacker =
            record.other.params != nullptr ? static_cast<cProbe*>(record.other.params->getOwner()) : nullptr;
        log.push_back(name + " damaged by " + (attacker != nullptr ? attacker->name : "nobody") + " " +
                      std::to_string(result.damage) + (newContact ? " new" : ""));
        return diesOnDamage;
    }
    bool onGuard(const IceHitRecord&, bool) override
    {
        log.push_back(name + " guards");
        return false;
    }
    // In the tests, a fatal pass logs "dead" and then no "applied", so the two logs tell a fatal
    // frame from a finished one.
    void onHitDead() override { log.push_back(name + " dead"); }
    // Logged at the end of each updateHits pass that was not already resolved, including passes
    // that dealt no damage.
    void onHitsApplied() override { log.push_back(name + " applied"); }

    std::string name;
    std::vector<std::string>& log;
    bool consumes = false;
    bool spentByHit = false;
    bool diesOnDamage = false;
};

class cHitWorkFlowTest : public ::testing::Test
{
protected:
    // Parameter records are loaded before each test because setParamId and addHitParams read them;
    // destroying them in TearDown means no loaded state carries over between tests.
    void SetUp() override { sParamInfo::create()->load(); }
    void TearDown() override { sParamInfo::destroy(); }

    // Vital and max vital start equal, 10 by default; tests that need a particular vital pass it
    // here or call setVital afterwards.
    IceTSharedPointer<cProbe> make(const std::string& name, int32_t vital = 10)
    {
        IceTSharedPointer<cProbe> work = new cProbe(name, log);
        work->setVital(vital);
        work->setMaxVital(vital);
        return work;
    }

    /// The victim's record of `attacker`'s attack box touching `victim`'s `box`.
    static IceHitRecord record(cHitWork& victim, cHitWork& attacker, uint32_t flags,
                               const IceSHitEng::IceHitBox* box = &kBody)
    {
        IceHitRecord r;
        // kHitDefender is always set, so by default the record counts as a hit on the victim; the
        // filing test overwrites the flags with kHitAttacker alone to build a record that does
        // not.
        r.flags = IceSHitEng::kHitDefender | flags;
        r.own.params = &victim.getHitParams();
        r.own.box = box;
        r.other.params = &attacker.getHitParams();
        r.other.box = &kAttack;
        return r;
    }

    static constexpr IceSHitEng::IceHitBox kBody = {0, 0, 16, 16, 0x10000000u};
    static constexpr IceSHitEng::IceHitBox kAttack = {0, 0, 16, 16, 0x1u};
    // kGuard is half the width of kBody, and the tests pass it as the own box wherever a guard
    // record is wanted.
    static constexpr IceSHitEng::IceHitBox kGuard = {0, 0, 8, 16, 0x80000001u};

    std::vector<std::string> log;
};

// Traced from the table: 3 × 0.5 = 1.5 floors to 1, 3 × 0.25 = 0.75 to 0, and 5 × 1.5 = 7.5 to 7.
// A negative attack or multiplier gives 0. With attack flag 0x1 the multiplier is skipped, so 3
// stays 3 and 7 × 0 still deals 7. A victim vital of 20 keeps every case short of fatal.
TEST_F(cHitWorkFlowTest, DamageIsTheFlooredAttackTimesTheResistanceAndNeverNegative)
{
    struct Case
    {
        int32_t attack;
        float multiplier;
        uint32_t flags;
        int32_t damage;
    };
    const Case cases[] = {
        {3, 0.5f, 0, 1},  {3, 0.25f, 0, 0},   {3, 1.0f, 0, 3},   {-3, 1.0f, 0, 0},
        {3, -2.0f, 0, 0}, {3, 0.25f, 0x1, 3}, {7, 0.0f, 0x1, 7}, {5, 1.5f, 0, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.attack << " x " << c.multiplier << " flags " << c.flags);
        auto victim = make("victim", 20);
        auto attacker = make("attacker");
        attacker->getHitParams().attackValue = c.attack;
        // Attack attribute 4 selects resistances[4] as the multiplier set on the victim.
        attacker->getHitParams().attackAttribute = 4;
        attacker->getHitParams().attackFlags = c.flags;
        victim->getHitParams().resistances[4] = c.multiplier;
        cHitWork::HitResult result;
        // The third argument is the new-contact flag; it reaches reactToDamage, which adds " new"
        // to the log line.
        victim->calcDamage(result, record(*victim, *attacker, 0), true);
        EXPECT_EQ(result.damage, c.damage);
        EXPECT_EQ(victim->getVital(), 20 - c.damage);
        EXPECT_EQ(result.fatal, 0);
    }
}

// With kHitLowersVital cleared, the full 5 is still computed and reported, but the vital stays at
// 2 and the hit is not fatal, even though 5 exceeds the vital.
TEST_F(cHitWorkFlowTest, WithoutTheVitalFlagTheReactionsRunButTheVitalStays)
{
    auto victim = make("victim", 2);
    auto attacker = make("attacker");
    attacker->getHitParams().attackValue = 5;
    victim->clearHitFlags(cHitWork::kHitLowersVital);
    cHitWork::HitResult result;
    victim->calcDamage(result, record(*victim, *attacker, 0), true);
    EXPECT_EQ(result.damage, 5);
    EXPECT_EQ(result.fatal, 0);
    EXPECT_EQ(victim->getVital(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"victim damaged by attacker 5 new"}));
}

// A vital of 0 hit for 0 leaves a new vital of 0, which counts as fatal. The hit also resets last
// hit from 1 to 0, sets bit 3 in the dealt attributes (value 8) and copies attack flags 0x10.
TEST_F(cHitWorkFlowTest, AHitIsFatalWheneverTheNewVitalIsZeroEvenForAWorkAlreadyKilled)
{
    auto victim = make("victim", 0);
    auto attacker = make("attacker");
    attacker->getHitParams().attackValue = 0;
    attacker->getHitParams().attackAttribute = 3;
    attacker->getHitParams().attackFlags = 0x10;
    cHitWork::HitResult result;
    victim->setLastHit(1);
    victim->calcDamage(result, record(*victim, *attacker, 0), true);
    EXPECT_EQ(result.fatal, 1);
    EXPECT_EQ(victim->getLastHit(), 0);
    EXPECT_EQ(victim->getDealtAttributes(), 1u << 3);
    EXPECT_EQ(victim->getLastAttackFlags(), 0x10u);
}

// The attack is recorded on the attacker only: its last hit becomes 1 and bit 2 is set in its
// dealt attributes, while the victim's dealt attributes stay 0.
TEST_F(cHitWorkFlowTest, AnAttackThatSpendsItselfIsRecordedOnTheAttacker)
{
    auto victim = make("victim");
    auto attacker = make("attacker");
    attacker->spentByHit = true;
    attacker->getHitParams().attackValue = 1;
    attacker->getHitParams().attackAttribute = 2;
    cHitWork::HitResult result;
    victim->calcDamage(result, record(*victim, *attacker, 0), true);
    EXPECT_EQ(result.partnerSpent, 1);
    EXPECT_EQ(result.fatal, 0);
    EXPECT_EQ(attacker->getLastHit(), 1);
    EXPECT_EQ(attacker->getDealtAttributes(), 1u << 2);
    EXPECT_EQ(victim->getDealtAttributes(), 0u);
}

// From vital 3: damage(5) floors at 0 and damage(2) leaves 1. damage(-1) also gives 0, because -1
// compared unsigned exceeds 3. damageKeepMin(5, 0, 1) stops at the minimum of 1. damageKeepMin(-2,
// 0, 0) works signed: 3 − (−2) = 5.
TEST_F(cHitWorkFlowTest, TheVitalHelpersCompareUnsignedAndSigned)
{
    auto work = make("work", 3);
    EXPECT_EQ(work->damage(5), 0);
    work->setVital(3);
    EXPECT_EQ(work->damage(2), 1);
    work->setVital(3);
    EXPECT_EQ(work->damage(-1), 0) << "a negative value is a huge unsigned one";
    work->setVital(3);
    EXPECT_EQ(work->damageKeepMin(5, 0, 1), 1);
    work->setVital(3);
    EXPECT_EQ(work->damageKeepMin(-2, 0, 0), 5);
}

TEST_F(cHitWorkFlowTest, ParameterIdsLoadTheirRecordAndForcedHitsUseRecord132)
{
    auto work = make("work");
    work->setParamId(197);
    // own is a reference, so after the second setParamId it reads the values reloaded in place
    // from record 3.
    const cHitParams& own = work->getHitParams();
    EXPECT_EQ(own.paramId, 197);
    EXPECT_EQ(own.attackValue, 9999);
    EXPECT_EQ(own.attackFlags, 0x5u);
    work->setParamId(3);
    EXPECT_EQ(own.attackValue, 0);
    EXPECT_EQ(own.attackFlags, 0u);

    // Each extra set belongs to the same work; this one is built from record 132, whose attack is
    // 1 with attribute 0 and no flags.
    work->addHitParams();
    ASSERT_EQ(work->getExtraHitParams().size(), 1u);
    const cHitParams& extra = *work->getExtraHitParams().front();
    EXPECT_EQ(extra.getWork(), work.get());
    EXPECT_EQ(extra.paramId, 132);
    EXPECT_EQ(extra.attackValue, 1);
    EXPECT_EQ(extra.attackAttribute, 0);
    EXPECT_EQ(extra.attackFlags, 0u);

    // A copy is a set of its own for the same work.
    const cHitParams copy(own);
    EXPECT_EQ(copy.getWork(), work.get());
    EXPECT_NE(copy.getSerial(), own.getSerial());
    EXPECT_EQ(copy.paramId, 3);
}

// The four records sort as follows. The new body record sets touching and newContact and goes into
// damageRecords. The kGuard record goes into guardRecords. The attacker-only record for b is
// dropped, which leaves one partner. The null-box record under kForcedKey goes into forcedRecords.
TEST_F(cHitWorkFlowTest, RecordsAreFiledByKeyGuardBoxAndTheMayBeHitFlag)
{
    auto victim = make("victim");
    auto a = make("a");
    auto b = make("b");
    cHitWork::HitMap map;
    map[0u].push_back(record(*victim, *a, IceSHitEng::kHitNewAsDefender));
    map[0u].push_back(record(*victim, *a, 0, &kGuard));
    IceHitRecord attackerSide = record(*victim, *b, 0);
    attackerSide.flags = IceSHitEng::kHitAttacker;
    map[0u].push_back(attackerSide);
    // Attack boxes with category bits make forced records.
    map[cHitWork::kForcedKey].push_back(record(*victim, *a, 0, nullptr));

    cHitWork::PartnerMap partners;
    victim->collectHitPartners(map, partners);
    ASSERT_EQ(partners.size(), 1u) << "records where the work attacked are not its hits";
    const cHitWork::HitPartner& entry = partners.at(a.get());
    EXPECT_EQ(entry.touching, 1);
    EXPECT_EQ(entry.newContact, 1);
    EXPECT_EQ(entry.damageRecords.size(), 1u);
    EXPECT_EQ(entry.guardRecords.size(), 1u);
    EXPECT_EQ(entry.forcedRecords.size(), 1u);

    // Without "may be hit" nothing is filed as damage; without the attacker's "may hit" nothing is kept.
    victim->clearHitFlags(cHitWork::kHitCanBeHit);
    partners.clear();
    victim->collectHitPartners(map, partners);
    EXPECT_TRUE(partners.empty());
    victim->addHitFlags(cHitWork::kHitCanBeHit);
    a->clearHitFlags(cHitWork::kHitCanAttack);
    partners.clear();
    victim->collectHitPartners(map, partners);
    EXPECT_TRUE(partners.empty());
}

// second's record is first in the map, yet first, which was made earlier, applies first. The vital
// goes 10 − 2 − 3 = 5.
TEST_F(cHitWorkFlowTest, PartnersApplyInCreationOrderAndAFatalOneStopsTheRest)
{
    auto first = make("first");
    auto second = make("second");
    auto victim = make("victim", 10);
    first->getHitParams().attackValue = 2;
    second->getHitParams().attackValue = 3;
    // The later partner's record comes first.
    cHitWork::HitMap map;
    map[0u].push_back(record(*victim, *second, IceSHitEng::kHitNewAsDefender));
    map[0u].push_back(record(*victim, *first, IceSHitEng::kHitNewAsDefender));

    victim->updateHits(map);
    EXPECT_EQ(log, (std::vector<std::string>{"victim damaged by first 2 new",
                                             "victim damaged by second 3 new", "victim applied"}));
    EXPECT_EQ(victim->getVital(), 5);

    // Resolved once a frame.
    log.clear();
    // kHitResolved stays set after a pass, so a second call in the same frame does nothing until
    // the test clears it.
    victim->updateHits(map);
    EXPECT_TRUE(log.empty());

    log.clear();
    victim->clearHitFlags(cHitWork::kHitResolved);
    victim->setVital(2);
    victim->updateHits(map);
    // From vital 2, first's 2 points are fatal: "dead" is logged, second is never applied, and no
    // "applied" follows.
    EXPECT_EQ(log, (std::vector<std::string>{"victim damaged by first 2 new", "victim dead"}));
    EXPECT_EQ(victim->getVital(), 0);
}

// Without kHitNewAsDefender the contact counts as old: nothing is dealt and only "applied"
// appears. Once the record is marked new, the 4 points land, and because the attacker's
// consumeOnHit answers true it logs "dead" before the victim's "applied".
TEST_F(cHitWorkFlowTest, AnOldContactDealsNothingAndASpentAttackerDiesWhateverTheHitComesTo)
{
    auto attacker = make("attacker");
    auto victim = make("victim", 10);
    attacker->getHitParams().attackValue = 4;
    attacker->consumes = true;
    cHitWork::HitMap map;
    map[0u].push_back(record(*victim, *attacker, 0));
    victim->updateHits(map);
    EXPECT_EQ(log, (std::vector<std::string>{"victim applied"}));
    EXPECT_EQ(victim->getVital(), 10);

    log.clear();
    victim->clearHitFlags(cHitWork::kHitResolved);
    map[0u].front().flags |= IceSHitEng::kHitNewAsDefender;
    victim->updateHits(map);
    EXPECT_EQ(log, (std::vector<std::string>{"victim damaged by attacker 4 new", "attacker dead",
                                             "victim applied"}));
    EXPECT_EQ(victim->getLastHit(), 1);
}

// The attacker stands 30 to the right with its box at 20, on the guard side, so the hit is
// guarded. Mirrored to −30 and −20 it comes from behind and is not. Attack flag 0x100 makes the
// frontal case unguarded as well.
TEST_F(cHitWorkFlowTest, AFrontalAttackOnAGuardBoxIsGuardedAndOneFromBehindIsNot)
{
    struct Case
    {
        const char* name;
        float attackerX;
        float attackBoxX;
        uint32_t flags;
        bool guarded;
    };
    // The guard box sticks out 10 to the right of the victim at the origin.
    const Case cases[] = {
        {"frontal (180 degrees)", 30.0f, 20.0f, 0, true},
        {"from behind (0 degrees)", -30.0f, -20.0f, 0, false},
        {"frontal guard break", 30.0f, 20.0f, 0x100, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto victim = make("victim");
        auto attacker = make("attacker");
        attacker->setPos({c.attackerX, 0.0f, 0.0f});
        attacker->getHitParams().attackFlags = c.flags;
        IceHitRecord r = record(*victim, *attacker, 0, &kGuard);
        r.own.centerX = 10.0f;
        r.other.centerX = c.attackBoxX;
        EXPECT_EQ(victim->isGuardEffective(r), c.guarded);
    }
}

// An attack box centred on the attacker gives no direction, and the guard holds. A previous
// position of 10 then shows movement of +10, away from the victim, so the hit counts as from
// behind. A velocity of −2 overrides that movement and points back at the guard.
TEST_F(cHitWorkFlowTest, AGuardFallsBackOnTheAttackersVelocityThenItsMovement)
{
    auto victim = make("victim");
    auto attacker = make("attacker");
    IceHitRecord r = record(*victim, *attacker, 0, &kGuard);
    r.own.centerX = 10.0f;
    // The attack box sits on the attacker: no direction from it.
    attacker->setPos({20.0f, 0.0f, 0.0f});
    r.other.centerX = 20.0f;
    EXPECT_TRUE(victim->isGuardEffective(r)) << "no direction at all holds";
    attacker->setPrevPos({10.0f, 0.0f, 0.0f});
    EXPECT_FALSE(victim->isGuardEffective(r)) << "moving away from the owner: from behind";
    attacker->setVelocity({-2.0f, 0.0f, 0.0f});
    EXPECT_TRUE(victim->isGuardEffective(r)) << "the velocity comes before the movement";
}

TEST_F(cHitWorkFlowTest, ANearlyParallelAttackIsNotGuardedWhereRoundingPassesOne)
{
    // g and a are parallel; in floats their cosine ratio comes out just above 1.
    const float gx = 0.37f;
    const float gy = 2.26f;
    const float ax = 1.11f;
    const float ay = 6.78f;
    // The attack vector is exactly 3 × the guard vector (1.11 = 3 × 0.37, 6.78 = 3 × 2.26). Float
    // rounding still pushes the ratio just past 1, which is the edge isGuardEffective must
    // survive.
    const float ratio = (gx * ax + gy * ay) / (std::sqrt(ax * ax + ay * ay) * std::sqrt(gx * gx + gy * gy));
    ASSERT_GT(ratio, 1.0f) << "the case must reach the rounding it guards against";

    auto victim = make("victim");
    auto attacker = make("attacker");
    IceHitRecord r = record(*victim, *attacker, 0, &kGuard);
    r.own.centerX = gx;
    r.own.centerY = gy;
    r.other.centerX = ax;
    r.other.centerY = ay;
    EXPECT_FALSE(victim->isGuardEffective(r));
}

// A guarded frontal hit deals nothing, even with a new body record in the same map. A failed guard
// from behind deals nothing in its own frame, yet it makes the next frame's unmarked body record
// count as new, so 3 points land and the vital goes 10 → 7. On the frame after that, the same
// record is old again.
TEST_F(cHitWorkFlowTest, AGuardedHitDealsNothingAndAGuardThatFailedMakesTheNextTouchNew)
{
    auto attacker = make("attacker");
    auto victim = make("victim", 10);
    attacker->getHitParams().attackValue = 3;

    // Frontal on the guard box: guarded, no damage even with a body record beside it.
    attacker->setPos({30.0f, 0.0f, 0.0f});
    IceHitRecord guard = record(*victim, *attacker, IceSHitEng::kHitNewAsDefender, &kGuard);
    guard.own.centerX = 10.0f;
    guard.other.centerX = 20.0f;
    cHitWork::HitMap map;
    map[0u] = {guard, record(*victim, *attacker, IceSHitEng::kHitNewAsDefender)};
    victim->updateHits(map);
    EXPECT_EQ(log, (std::vector<std::string>{"victim guards", "victim applied"}));
    EXPECT_EQ(victim->getVital(), 10);

    // From behind, touching only the guard box: nothing now, but the next frame's touch is new.
    log.clear();
    attacker->setPos({-30.0f, 0.0f, 0.0f});
    guard.other.centerX = -20.0f;
    map.clear();
    map[0u] = {guard};
    victim->clearHitFlags(cHitWork::kHitResolved);
    victim->updateHits(map);
    EXPECT_EQ(log, (std::vector<std::string>{"victim applied"}));

    log.clear();
    map.clear();
    map[0u] = {record(*victim, *attacker, 0)};
    victim->clearHitFlags(cHitWork::kHitResolved);
    victim->updateHits(map);
    EXPECT_EQ(log, (std::vector<std::string>{"victim damaged by attacker 3 new", "victim applied"}));
    EXPECT_EQ(victim->getVital(), 7);

    // The pending mark lasts one frame.
    log.clear();
    victim->clearHitFlags(cHitWork::kHitResolved);
    victim->updateHits(map);
    EXPECT_EQ(log, (std::vector<std::string>{"victim applied"}));
}

// The record has no attacker set: updateHits skips it, with only "applied" logged, and calcDamage
// gives 0 damage.
TEST_F(cHitWorkFlowTest, AMissingPartnerSetIsPassedOver)
{
    auto victim = make("victim");
    cHitWork::HitMap map;
    IceHitRecord r;
    r.flags = IceSHitEng::kHitDefender | IceSHitEng::kHitNewAsDefender;
    r.own.params = &victim->getHitParams();
    r.own.box = &kBody;
    map[0u].push_back(r);
    victim->updateHits(map);
    EXPECT_EQ(log, (std::vector<std::string>{"victim applied"}));
    cHitWork::HitResult result;
    victim->calcDamage(result, r, true);
    EXPECT_EQ(result.damage, 0);
}
} // namespace

// Guard break and ignore resistance do not freeze; only kAttackFreezes does. A missing set, or a
// plain engine IceHitParams in place of a cHitParams, also gives false.
TEST_F(cHitWorkFlowTest, OnlyAnAttackerWithTheFreezingFlagMakesAFreezingHit)
{
    auto victim = make("victim");
    auto attacker = make("attacker");
    attacker->getHitParams().attackFlags = cHitParams::kAttackIgnoreResistance | cHitParams::kAttackGuardBreak;
    EXPECT_FALSE(cHitWork::isFreezingHit(record(*victim, *attacker, 0)));
    attacker->getHitParams().attackFlags |= cHitParams::kAttackFreezes;
    EXPECT_TRUE(cHitWork::isFreezingHit(record(*victim, *attacker, 0)));

    // A record without an attacker's set, or with a set of the engine's own kind, never freezes.
    IceHitRecord bare = record(*victim, *attacker, 0);
    bare.other.params = nullptr;
    EXPECT_FALSE(cHitWork::isFreezingHit(bare));
    IceSHitEng::IceHitParams plain(attacker.get());
    bare.other.params = &plain;
    EXPECT_FALSE(cHitWork::isFreezingHit(bare));
}
