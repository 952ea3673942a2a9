/*
 * Checks IceObject's runtime class records: classes declare one with ICE_DECLARE_DTI and define it
 * with ICE_DEFINE_DTI, naming the parent class. The records form a tree rooted at IceDTI::root().
 * castTo follows the parent links, findByHash looks records up by name hash, and createInstance
 * builds an object of the class. A class with no record of its own reports the nearest ancestor's.
 */
#include "engine/core/IceObject.h"
#include "engine/core/IceNameHash.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class TestNodeA : public IceObject
{
    ICE_DECLARE_DTI(TestNodeA)
};

class TestNodeB : public TestNodeA
{
    ICE_DECLARE_DTI(TestNodeB)
};

// No record of its own: reports its parent's.
class TestNodePlain : public TestNodeB
{
};

class TestOther : public IceObject
{
    ICE_DECLARE_DTI(TestOther)
};

// Records for the sort test only.
class TestSortRoot : public IceObject
{
    ICE_DECLARE_DTI(TestSortRoot)
};
class TestSortC : public TestSortRoot
{
    ICE_DECLARE_DTI(TestSortC)
};
class TestSortA : public TestSortRoot
{
    ICE_DECLARE_DTI(TestSortA)
};
class TestSortB : public TestSortRoot
{
    ICE_DECLARE_DTI(TestSortB)
};
} // namespace

// The sort classes are defined in the order C, A, B; SortChildrenByName expects that order before
// sorting, so reordering these lines changes its first check.
ICE_DEFINE_DTI(TestNodeA, IceObject)
ICE_DEFINE_DTI(TestNodeB, TestNodeA)
ICE_DEFINE_DTI(TestOther, IceObject)
ICE_DEFINE_DTI(TestSortRoot, IceObject)
ICE_DEFINE_DTI(TestSortC, TestSortRoot)
ICE_DEFINE_DTI(TestSortA, TestSortRoot)
ICE_DEFINE_DTI(TestSortB, TestSortRoot)

namespace
{
TEST(IceObject, CastToWalksUpTheClassTree)
{
    IceTSharedPointer<TestNodeB> b(new TestNodeB);
    IceObject* object = b.get();
    EXPECT_EQ(object->castTo(TestNodeB::staticDTI()), object);
    EXPECT_EQ(object->castTo(TestNodeA::staticDTI()), object);
    EXPECT_EQ(object->castTo(IceObject::staticDTI()), object);
    EXPECT_EQ(object->castTo(TestOther::staticDTI()), nullptr);
    // The static overload takes the object pointer and gives null for a null object.
    EXPECT_EQ(IceObject::castTo(nullptr, TestNodeA::staticDTI()), nullptr);

    IceTSharedPointer<TestNodeA> a(new TestNodeA);
    EXPECT_EQ(a->castTo(TestNodeB::staticDTI()), nullptr) << "no cast down to a class the object is not";
}

TEST(IceObject, ClassWithoutRecordMatchesItsNearestRecordAndAncestors)
{
    IceTSharedPointer<TestNodePlain> plain(new TestNodePlain);
    // TestNodePlain declares no record, so getDTI returns TestNodeB's.
    EXPECT_EQ(plain->getDTI(), &TestNodeB::staticDTI());
    EXPECT_EQ(plain->castTo(TestNodeB::staticDTI()), plain.get());
    EXPECT_EQ(plain->castTo(TestNodeA::staticDTI()), plain.get());
    EXPECT_EQ(plain->castTo(TestOther::staticDTI()), nullptr);
}

TEST(IceDTI, RecordsFormTheClassTreeAndTheHashTable)
{
    const IceDTI& b = TestNodeB::staticDTI();
    EXPECT_STREQ(b.name(), "TestNodeB");
    EXPECT_EQ(b.nameHash(), IceNameHash("TestNodeB"));
    EXPECT_EQ(b.parent(), &TestNodeA::staticDTI());
    EXPECT_EQ(TestNodeA::staticDTI().parent(), &IceObject::staticDTI());
    EXPECT_EQ(IceObject::staticDTI().parent(), &IceDTI::root());
    // The root record carries hash 0, below every class record.
    EXPECT_EQ(IceDTI::root().nameHash(), 0u);
    EXPECT_EQ(IceDTI::findByHash(IceNameHash("TestNodeB")), &b);
    EXPECT_EQ(IceDTI::findByHash(IceNameHash("NoSuchClass")), nullptr);
    // The recorded size covers at least the IceObject base.
    EXPECT_GE(b.instanceSize(), sizeof(IceObject));
}

TEST(IceDTI, CreateInstanceBuildsTheClass)
{
    IceTSharedPointer<IceObject> made(TestNodeB::staticDTI().createInstance());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getDTI(), &TestNodeB::staticDTI());
}

// Walks the first-child and next-sibling links, appending each name and a space, hence the
// trailing space in the expected strings.
std::string childNames(const IceDTI& record)
{
    std::string names;
    for (const IceDTI* c = record.firstChild(); c != nullptr; c = c->nextSibling())
    {
        names += c->name();
        names += ' ';
    }
    return names;
}

TEST(IceDTI, SortChildrenByName)
{
    IceDTI& root = TestSortRoot::staticDTI();
    EXPECT_EQ(childNames(root), "TestSortC TestSortA TestSortB ");
    root.sortChildrenByName();
    EXPECT_EQ(childNames(root), "TestSortA TestSortB TestSortC ");

    IceDTI& leaf = TestSortA::staticDTI();
    // Sorting a record with no children leaves it with none.
    leaf.sortChildrenByName();
    EXPECT_EQ(leaf.firstChild(), nullptr);
}
} // namespace
