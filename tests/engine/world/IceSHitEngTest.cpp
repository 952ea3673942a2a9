#include "engine/world/IceSHitEng.h"

#include "engine/core/IceObjParams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
using Box = IceSHitEng::IceHitBox;
using Record = IceSHitEng::IceHitRecord;

/// One hittable object: a transform, its hit-box set and the boxes it shows. Every frame it rebuilds its box
/// lists and registers, as a hittable work's post-process and its sprite sequence do; its callback keeps a
/// copy of what it received.
struct Hittable
{
    explicit Hittable(std::string name, std::vector<std::string>* log = nullptr)
        : params(this), name(std::move(name)), log(log)
    {
        params.callback = [](IceSHitEng::IceHitParams& p, IceSHitEng::HitMap& hits)
        {
            auto* self = static_cast<Hittable*>(p.getOwner());
            self->received.push_back(hits);
            if (self->log != nullptr)
            {
                self->log->push_back(self->name);
            }
        };
    }

    void registerWith(IceSHitEng& engine)
    {
        params.attackBoxSets.clear();
        params.bodyBoxSets.clear();
        engine.registerHitParams(params);
        if (!attack.empty())
        {
            params.attackBoxSets.emplace_back(&transform, static_cast<uint32_t>(attack.size()),
                                              attack.data());
        }
        if (!body.empty())
        {
            params.bodyBoxSets.emplace_back(&transform, static_cast<uint32_t>(body.size()), body.data());
        }
    }

    void moveTo(float x, float y) { transform.getLocalMatrix().setTranslation({x, y, 0.0f}); }

    /// The records of the last callback under `key`; empty when none.
    std::vector<Record> lastUnder(uint32_t key) const
    {
        if (received.empty() || received.back().count(key) == 0)
        {
            return {};
        }
        return received.back().at(key);
    }

    IceObjParams transform;
    IceSHitEng::IceHitParams params;
    std::vector<Box> attack;
    std::vector<Box> body;
    std::string name;
    std::vector<std::string>* log;
    std::vector<IceSHitEng::HitMap> received;
};

class IceSHitEngTest : public ::testing::Test
{
protected:
    void SetUp() override { engine.setTables(&tables); }

    /// One frame's hit work of a scene: groups emptied, works registered, then the post-update's pass over
    /// the given pairs and groups 0 to 5.
    void frame(const std::vector<Hittable*>& works, const std::vector<IceSHitEng::GroupPair>& pairs)
    {
        engine.clearAllGroups();
        for (Hittable* work : works)
        {
            work->registerWith(engine);
        }
        for (int32_t g = 0; g < IceSHitEng::kPassGroupCount; ++g)
        {
            engine.clearGroupContacts(g);
        }
        for (const IceSHitEng::GroupPair& pair : pairs)
        {
            engine.testGroupPair(pair.attacker, pair.defender);
        }
        for (int32_t g = 0; g < IceSHitEng::kPassGroupCount; ++g)
        {
            engine.dispatchGroupHits(g);
        }
    }

    /// An attacker in group 0 with one 10 × 10 box at its origin and a defender in group 1 with one box.
    void setUpPair(const Box& defenderBox)
    {
        attacker.params.attackGroup = 0;
        attacker.params.bodyGroup = 9;
        attacker.attack = {{0, 0, 10, 10, 0}};
        defender.params.attackGroup = 9;
        defender.params.bodyGroup = 1;
        defender.body = {defenderBox};
    }

    IceSHitEng engine;
    IceSHitEng::IceHitTables tables;
    Hittable attacker{"attacker"};
    Hittable defender{"defender"};
};

TEST_F(IceSHitEngTest, BoxesOverlapWithEdgesIncluded)
{
    // The attacker's box covers [-5, 5] × [-5, 5].
    struct Case
    {
        const char* what;
        Box box;
        bool hits;
    };
    const Case cases[] = {
        {"shares the right edge", {10, 0, 10, 10, 0}, true},
        {"one unit right of it", {11, 0, 10, 10, 0}, false},
        {"shares the top edge", {0, 10, 10, 10, 0}, true},
        {"shares the bottom-left corner", {-10, -10, 10, 10, 0}, true},
        {"zero width on the right edge", {5, 0, 0, 4, 0}, true},
        {"zero width just beyond the edge", {6, 0, 0, 4, 0}, false},
        {"zero height through the middle", {0, 0, 40, 0, 0}, true},
        {"contains the attacker", {0, 0, 100, 100, 0}, true},
    };
    for (const Case& c : cases)
    {
        Hittable a("a");
        Hittable d("d");
        a.params.attackGroup = 0;
        a.params.bodyGroup = 9;
        a.attack = {{0, 0, 10, 10, 0}};
        d.params.attackGroup = 9;
        d.params.bodyGroup = 1;
        d.body = {c.box};
        frame({&a, &d}, {{0, 1}});
        EXPECT_EQ(a.received.size(), c.hits ? 1u : 0u) << c.what;
        EXPECT_EQ(d.received.size(), c.hits ? 1u : 0u) << c.what;
    }
}

TEST_F(IceSHitEngTest, RecordsCarryBothSidesPlacedInHitRootSpace)
{
    setUpPair({4, 0, 2, 6, 0});
    // The hit root's own transform is left out; the defender's parent doubles its boxes.
    IceObjParams root;
    root.getLocalMatrix().setTranslation({1000.0f, 0.0f, 0.0f});
    IceObjParams scaler;
    scaler.setParent(&root);
    scaler.getLocalMatrix().setScaling({2.0f, 2.0f, 1.0f});
    tables.hitRoot = &root;
    attacker.transform.setParent(&root);
    attacker.moveTo(10.0f, 0.0f);
    defender.transform.setParent(&scaler);
    defender.moveTo(1.0f, 0.0f);

    frame({&attacker, &defender}, {{0, 1}});

    const std::vector<Record> mine = attacker.lastUnder(0);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].flags, IceSHitEng::kHitAttacker | IceSHitEng::kHitNewAsAttacker);
    EXPECT_EQ(mine[0].own.params, &attacker.params);
    EXPECT_EQ(mine[0].own.box, &attacker.attack[0]);
    EXPECT_FLOAT_EQ(mine[0].own.centerX, 10.0f);
    EXPECT_FLOAT_EQ(mine[0].own.width, 10.0f);
    EXPECT_EQ(mine[0].other.params, &defender.params);
    EXPECT_EQ(mine[0].other.boxSet, &defender.params.bodyBoxSets[0]);
    // (4 + 1) × 2 along x; the size doubles.
    EXPECT_FLOAT_EQ(mine[0].other.centerX, 10.0f);
    EXPECT_FLOAT_EQ(mine[0].other.width, 4.0f);
    EXPECT_FLOAT_EQ(mine[0].other.height, 12.0f);

    const std::vector<Record> theirs = defender.lastUnder(0);
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs[0].flags, IceSHitEng::kHitDefender | IceSHitEng::kHitNewAsDefender);
    EXPECT_EQ(theirs[0].own.params, &defender.params);
    EXPECT_EQ(theirs[0].other.params, &attacker.params);
    EXPECT_FLOAT_EQ(theirs[0].other.centerX, 10.0f);
    // The maps are emptied once handed over.
    EXPECT_TRUE(attacker.params.hitMap.empty());
    EXPECT_TRUE(defender.params.hitMap.empty());
}

TEST_F(IceSHitEngTest, ContactIsNewOnlyInItsFirstFrameAndAgainAfterAParting)
{
    setUpPair({0, 0, 10, 10, 0});
    struct Step
    {
        float defenderX;
        bool hits;
        bool isNew;
        uint32_t newContacts;
    };
    const Step steps[] = {
        {0.0f, true, true, 1}, {2.0f, true, false, 1}, {50.0f, false, false, 1}, {0.0f, true, true, 2}};
    int frameNo = 0;
    for (const Step& step : steps)
    {
        ++frameNo;
        attacker.received.clear();
        defender.received.clear();
        defender.moveTo(step.defenderX, 0.0f);
        frame({&attacker, &defender}, {{0, 1}});
        ASSERT_EQ(attacker.received.size(), step.hits ? 1u : 0u) << "frame " << frameNo;
        if (step.hits)
        {
            EXPECT_EQ((attacker.lastUnder(0)[0].flags & IceSHitEng::kHitNewAsAttacker) != 0, step.isNew)
                << "frame " << frameNo;
            EXPECT_EQ((defender.lastUnder(0)[0].flags & IceSHitEng::kHitNewAsDefender) != 0, step.isNew)
                << "frame " << frameNo;
        }
        EXPECT_EQ(attacker.params.contacts.count(defender.params.getSerial()), step.hits ? 1u : 0u)
            << "frame " << frameNo;
        EXPECT_EQ(defender.params.newContactCount, step.newContacts) << "frame " << frameNo;
    }

    // Clearing the contacts lets a lasting touch count as new again.
    attacker.params.contacts.clear();
    attacker.params.contactThreshold = 0;
    frame({&attacker, &defender}, {{0, 1}});
    EXPECT_NE(attacker.lastUnder(0)[0].flags & IceSHitEng::kHitNewAsAttacker, 0u);
}

TEST_F(IceSHitEngTest, ContactBookkeepingCanBeWithheld)
{
    setUpPair({0, 0, 10, 10, 0});
    // A defender without bookkeeping is hit every frame but never as new, and enters no contacts.
    defender.params.noContactBookkeeping = 1;
    frame({&attacker, &defender}, {{0, 1}});
    EXPECT_EQ(attacker.lastUnder(0)[0].flags, IceSHitEng::kHitAttacker);
    EXPECT_TRUE(attacker.params.contacts.empty());

    // A threshold above the defender's count withholds it as well.
    defender.params.noContactBookkeeping = 0;
    attacker.params.contactThreshold = 1;
    frame({&attacker, &defender}, {{0, 1}});
    EXPECT_EQ(attacker.lastUnder(0)[0].flags, IceSHitEng::kHitAttacker);
    EXPECT_EQ(defender.params.newContactCount, 0u);
}

TEST_F(IceSHitEngTest, KeysAreTheOtherBoxesMasksUnderTheSideMasks)
{
    attacker.params.attackGroup = 0;
    attacker.params.bodyGroup = 9;
    attacker.attack = {{0, 0, 10, 10, 0x20000005u}};
    defender.params.attackGroup = 9;
    defender.params.bodyGroup = 1;
    defender.body = {{0, 0, 10, 10, 0x10000003u}, {0, 0, 10, 10, 0x00000003u}};

    frame({&attacker, &defender}, {{0, 1}});

    ASSERT_EQ(attacker.received.size(), 1u);
    const IceSHitEng::HitMap& mine = attacker.received[0];
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine.at(0x10000000u).size(), 1u);
    EXPECT_EQ(mine.at(0x10000000u)[0].other.box, &defender.body[0]);
    EXPECT_EQ(mine.at(0u)[0].other.box, &defender.body[1]);
    const IceSHitEng::HitMap& theirs = defender.received[0];
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs.at(0x20000000u).size(), 2u);
    // Of the two records of one pair of sets, only the first is new.
    EXPECT_NE(theirs.at(0x20000000u)[0].flags & IceSHitEng::kHitNewAsDefender, 0u);
    EXPECT_EQ(theirs.at(0x20000000u)[1].flags & IceSHitEng::kHitNewAsDefender, 0u);
}

TEST_F(IceSHitEngTest, InactiveSidesArePassedOverOneByOne)
{
    // Both sets attack and are hit, across groups 0 and 1.
    for (Hittable* h : {&attacker, &defender})
    {
        h->attack = {{0, 0, 10, 10, 0}};
        h->body = {{0, 0, 10, 10, 0}};
    }
    attacker.params.attackGroup = 0;
    attacker.params.bodyGroup = 0;
    defender.params.attackGroup = 1;
    defender.params.bodyGroup = 1;
    attacker.params.attackActive = 0;
    defender.params.bodyActive = 0;

    frame({&attacker, &defender}, {{0, 1}, {1, 0}});

    // The set that cannot attack is still hit; the one that cannot be hit still hits.
    ASSERT_EQ(attacker.received.size(), 1u);
    ASSERT_EQ(attacker.lastUnder(0).size(), 1u);
    EXPECT_EQ(attacker.lastUnder(0)[0].flags & IceSHitEng::kHitDefender, IceSHitEng::kHitDefender);
    ASSERT_EQ(defender.lastUnder(0).size(), 1u);
    EXPECT_EQ(defender.lastUnder(0)[0].flags & IceSHitEng::kHitAttacker, IceSHitEng::kHitAttacker);
}

TEST_F(IceSHitEngTest, EachSetIsDispatchedOnceInRegistrationOrder)
{
    std::vector<std::string> log;
    // Three sets in group 2 on both sides hit one another; the middle one registered first.
    std::vector<std::unique_ptr<Hittable>> sets;
    for (const char* name : {"b", "a", "c"})
    {
        auto h = std::make_unique<Hittable>(name, &log);
        h->params.attackGroup = 2;
        h->params.bodyGroup = 2;
        h->attack = {{0, 0, 10, 10, 0}};
        h->body = {{0, 0, 10, 10, 0}};
        sets.push_back(std::move(h));
    }
    frame({sets[0].get(), sets[1].get(), sets[2].get()}, {{2, 2}});

    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "c"}));
    // Each set hit all three (itself included) as attacker and as defender, all in one call.
    for (const auto& h : sets)
    {
        ASSERT_EQ(h->received.size(), 1u);
        EXPECT_EQ(h->received[0].at(0).size(), 6u);
    }
}

TEST_F(IceSHitEngTest, WithoutTablesNothingHappens)
{
    engine.setTables(nullptr);
    setUpPair({0, 0, 10, 10, 0});
    frame({&attacker, &defender}, {{0, 1}});
    EXPECT_TRUE(attacker.received.empty());
    EXPECT_TRUE(tables.attackGroups.empty());
}

TEST_F(IceSHitEngTest, GroupsEmptyButStay)
{
    setUpPair({0, 0, 10, 10, 0});
    frame({&attacker, &defender}, {});
    engine.clearAllGroups();
    ASSERT_EQ(tables.attackGroups.size(), 2u);
    EXPECT_TRUE(tables.attackGroups.at(0).empty());
    EXPECT_TRUE(tables.bodyGroups.at(1).empty());
}

TEST_F(IceSHitEngTest, ASetDestroyedAfterRegisteringIsNeverReached)
{
    // Destroyed between registration and the pass: the pass runs over the survivors only.
    setUpPair({0, 0, 10, 10, 0});
    auto doomed = std::make_unique<Hittable>("doomed");
    doomed->params.attackGroup = 0;
    doomed->params.bodyGroup = 1;
    doomed->attack = {{0, 0, 10, 10, 0}};
    doomed->body = {{0, 0, 10, 10, 0}};
    engine.clearAllGroups();
    for (Hittable* h : {&attacker, &defender, doomed.get()})
    {
        h->registerWith(engine);
    }
    doomed.reset();
    EXPECT_EQ(std::count(tables.attackGroups.at(0).begin(), tables.attackGroups.at(0).end(), nullptr), 1);
    for (int32_t g = 0; g < IceSHitEng::kPassGroupCount; ++g)
    {
        engine.clearGroupContacts(g);
    }
    engine.testGroupPair(0, 1);
    for (int32_t g = 0; g < IceSHitEng::kPassGroupCount; ++g)
    {
        engine.dispatchGroupHits(g);
    }
    ASSERT_EQ(attacker.received.size(), 1u);
    EXPECT_EQ(attacker.lastUnder(0).size(), 1u);
    ASSERT_EQ(defender.received.size(), 1u);
    EXPECT_EQ(defender.lastUnder(0).size(), 1u);

    // Tables that end first let go of their sets, which then have nothing to leave.
    engine.clearAllGroups();
    auto shortLived = std::make_unique<IceSHitEng::IceHitTables>();
    engine.setTables(shortLived.get());
    attacker.registerWith(engine);
    engine.setTables(&tables);
    attacker.registerWith(engine);
    shortLived.reset();
    auto late = std::make_unique<Hittable>("late");
    engine.setTables(nullptr);
    late->registerWith(engine);
    late.reset();
    engine.setTables(&tables);
    ASSERT_EQ(tables.attackGroups.at(0).size(), 1u);
    EXPECT_EQ(tables.attackGroups.at(0)[0], &attacker.params);
}

TEST_F(IceSHitEngTest, CallbacksMayDestroySetsThatAreStillToBeDispatched)
{
    // The defender is dispatched first (group 0) and destroys its own set, then a bystander's; the
    // attacker (group 1) then finds its records naming no set instead of freed memory.
    auto defenderOwned = std::make_unique<Hittable>("defender");
    auto bystander = std::make_unique<Hittable>("bystander");
    static std::unique_ptr<Hittable>* sDefender = nullptr;
    static std::unique_ptr<Hittable>* sBystander = nullptr;
    sDefender = &defenderOwned;
    sBystander = &bystander;
    defenderOwned->params.attackGroup = 9;
    defenderOwned->params.bodyGroup = 0;
    defenderOwned->body = {{0, 0, 10, 10, 0}};
    defenderOwned->params.callback = [](IceSHitEng::IceHitParams&, IceSHitEng::HitMap&)
    {
        sDefender->reset();
        sBystander->reset();
    };
    bystander->params.attackGroup = 9;
    bystander->params.bodyGroup = 1;
    bystander->body = {{0, 0, 10, 10, 0}};
    attacker.params.attackGroup = 1;
    attacker.params.bodyGroup = 9;
    attacker.attack = {{0, 0, 10, 10, 0}};

    engine.clearAllGroups();
    for (Hittable* h : {defenderOwned.get(), bystander.get(), &attacker})
    {
        h->registerWith(engine);
    }
    engine.testGroupPair(1, 0);
    engine.testGroupPair(1, 1);
    for (int32_t g = 0; g < IceSHitEng::kPassGroupCount; ++g)
    {
        engine.dispatchGroupHits(g);
    }
    EXPECT_EQ(defenderOwned, nullptr);
    EXPECT_EQ(bystander, nullptr);
    ASSERT_EQ(attacker.received.size(), 1u);
    const std::vector<Record> records = attacker.lastUnder(0);
    ASSERT_EQ(records.size(), 2u);
    for (const Record& record : records)
    {
        EXPECT_EQ(record.own.params, &attacker.params);
        EXPECT_EQ(record.other.params, nullptr);
        EXPECT_EQ(record.other.box, nullptr);
        EXPECT_FLOAT_EQ(record.other.width, 10.0f);
    }
    EXPECT_TRUE(attacker.params.hitMap.empty());
}

TEST_F(IceSHitEngTest, ASetMadeWhereADestroyedOneLayIsANewContact)
{
    // Two sets made one after the other in the same storage share their address; the second must not
    // inherit the first one's lasting contact.
    attacker.params.attackGroup = 0;
    attacker.params.bodyGroup = 9;
    attacker.attack = {{0, 0, 10, 10, 0}};
    alignas(Hittable) unsigned char storage[sizeof(Hittable)];
    auto makeDefender = [&storage]
    {
        auto* h = new (storage) Hittable("defender");
        h->params.attackGroup = 9;
        h->params.bodyGroup = 1;
        h->body = {{0, 0, 10, 10, 0}};
        return h;
    };

    Hittable* first = makeDefender();
    const uint64_t firstSerial = first->params.getSerial();
    frame({&attacker, first}, {{0, 1}});
    ASSERT_EQ(attacker.params.contacts.count(firstSerial), 1u);
    first->~Hittable();

    Hittable* second = makeDefender();
    ASSERT_EQ(static_cast<void*>(&second->params), static_cast<void*>(&first->params));
    EXPECT_NE(second->params.getSerial(), firstSerial);
    frame({&attacker, second}, {{0, 1}});
    ASSERT_EQ(attacker.lastUnder(0).size(), 1u);
    EXPECT_NE(attacker.lastUnder(0)[0].flags & IceSHitEng::kHitNewAsAttacker, 0u);
    EXPECT_NE(second->lastUnder(0)[0].flags & IceSHitEng::kHitNewAsDefender, 0u);
    // The first set's contact was not seen in this pass and is gone.
    EXPECT_EQ(attacker.params.contacts.count(firstSerial), 0u);
    second->~Hittable();
}

TEST(IceSHitEngPairs, NoGroupAttacksItselfAndGroupFourOnlyDefends)
{
    for (const IceSHitEng::GroupPair& pair : IceSHitEng::kGroupPairs)
    {
        EXPECT_NE(pair.attacker, pair.defender);
        EXPECT_NE(pair.attacker, 4);
        if (pair.defender == 4)
        {
            EXPECT_TRUE(pair.attacker == 0 || pair.attacker == 5);
        }
        EXPECT_LT(pair.attacker, IceSHitEng::kPassGroupCount);
        EXPECT_LT(pair.defender, IceSHitEng::kPassGroupCount);
    }
}
} // namespace
