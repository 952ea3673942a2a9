/*
 * Tests IceResTaskScript::IceTaskScript. A new one holds no script, no shared object and an empty
 * value map. Copy-assignment shares the script and the shared object by reference count and
 * replaces the value map with a copy. Script counts its live instances, so the test can see the
 * script die only when the last task script holding it is gone.
 */
#include "engine/core/IceResTaskScript.h"

#include <gtest/gtest.h>

namespace
{
class Script : public IceResTaskScript::IceScriptObject
{
public:
    // Raises the caller's counter on construction and lowers it in the destructor, so the counter
    // equals the number of live scripts.
    explicit Script(int* alive) : mAlive(alive) { ++*mAlive; }
    ~Script() override { --*mAlive; }

private:
    int* mAlive;
};

using IceTaskScript = IceResTaskScript::IceTaskScript;

TEST(IceTaskScript, StartsEmptyAndAssignmentSharesTheReferences)
{
    IceTaskScript::SPtr a(new IceTaskScript);
    IceTaskScript::SPtr b(new IceTaskScript);
    EXPECT_EQ(a->getScript(), nullptr);
    EXPECT_TRUE(a->getValueMap().empty());
    EXPECT_EQ(a->getSharedObject(), nullptr);

    // Null references assign as null, and nobody's count moves.
    *b = *a;
    EXPECT_EQ(b->getScript(), nullptr);
    EXPECT_EQ(b->getSharedObject(), nullptr);
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(b->refCount(), 1);

    int alive = 0;
    Script* script = new Script(&alive);
    IceObject::SPtr shared(new IceObject);
    a->setScript(script);
    a->setSharedObject(shared.get());
    a->getValueMap()[3] = 4;
    b->getValueMap()[5] = 6;
    *b = *a;
    EXPECT_EQ(b->getScript(), script);
    EXPECT_EQ(script->refCount(), 2);
    // Three holders: the local `shared` pointer, a and b.
    EXPECT_EQ(shared->refCount(), 3);
    EXPECT_EQ(b->getValueMap(), (IceTaskScript::ValueMap{{3, 4}}));

    *a = *a;
    EXPECT_EQ(script->refCount(), 2);
    EXPECT_EQ(a->getValueMap().size(), 1u);

    a.reset();
    // b still holds the script, so it stays alive until b goes.
    EXPECT_EQ(alive, 1);
    b.reset();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(shared->refCount(), 1);
}
} // namespace
