/*
 * Checks the script bindings of sample engine types. Each type is looked up by name and its
 * members are registered. Methods are found by name hash and called through a function pointer
 * taking self, an out pointer and an argument array. Fields are checked by type hash, count and
 * byte offset, and operators work on an IceITSValueStack, popping their operands and pushing the
 * result.
 */
#include "engine/core/IceITSSampleTypes.h"

#include "engine/core/IceITSEngineTypes.h"
#include "engine/core/ITSScalar.h"

#include "tests/engine/core/IceITSTestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace
{
// The native function bound under `name` on the type (parameter types all unregistered, so the key is the
// name alone), after the type's members are registered.
const IceITSMethod* boundMethod(const char* typeName, const char* name)
{
    IceITSTypeInfo* type = findITSType(typeName);
    if (type == nullptr)
    {
        return nullptr;
    }
    // Members are registered before the lookup; findMethod needs the owner out-parameter, but it
    // is unused here.
    type->registerMembers();
    const IceITSTypeInfo* owner = nullptr;
    const IceITSMethod* method = type->findMethod(IceNameHash(name), owner);
    // EXPECT is used rather than ASSERT because ASSERT cannot return a value; callers ASSERT on
    // the null result instead.
    EXPECT_NE(method, nullptr) << typeName << "::" << name;
    return method;
}
} // namespace

TEST(IceITSBindings, GetInstanceAnswersTheHeldPointer)
{
    IceTask::SPtr task(new IceTask);
    for (const char* typeName :
         {"IceTask::SPtr", "IceSharedPointerBase", "IceTaskNode::SPtr", "IceVar2::SPtr"})
    {
        SCOPED_TRACE(typeName);
        const IceITSMethod* method = boundMethod(typeName, "getInstance");
        ASSERT_NE(method, nullptr);
        ASSERT_EQ(method->signature.size(), 1u);
        // signature[0] describes the return, here a pointer to void.
        EXPECT_EQ(method->signature[0].typeHash, IceNameHash("void"));
        EXPECT_EQ(method->signature[0].isPointer, 1);
        void* out = nullptr;
        // self is the SPtr itself, not its pointee; the second call passes no out pointer at all.
        method->function(&task, &out, nullptr);
        EXPECT_EQ(out, task.get());
        method->function(&task, nullptr, nullptr);
    }
}

TEST(IceITSBindings, ArgumentBlockIsEndAndNodeType)
{
    const IceITSMethod* isEnd = boundMethod("IceTask::IceCoArgs", "isEnd");
    ASSERT_NE(isEnd, nullptr);
    IceTask::IceCoArgs args;
    // 0xEE is neither 0 nor 1, so the check proves the binding wrote the byte.
    uint8_t out = 0xEE;
    isEnd->function(&args, &out, nullptr);
    EXPECT_EQ(out, 0);
    args.isEnd = true;
    isEnd->function(&args, &out, nullptr);
    EXPECT_EQ(out, 1);

    const IceITSMethod* setType = boundMethod("IceTNodeBase", "setType");
    const IceITSMethod* getType = boundMethod("IceTNodeBase", "getType");
    ASSERT_NE(setType, nullptr);
    ASSERT_NE(getType, nullptr);
    IceTaskNode node;
    // The methods are bound on IceTNodeBase, so self is passed as that base pointer.
    IceTNodeBase* self = &node;
    uint32_t type = 8;
    // The argument slot points at the local uint32_t instead of holding a copy.
    IceITSValue arg = borrowedSlot(findITSType("ITSUInt32"), &type);
    setType->function(self, nullptr, &arg);
    uint32_t got = 0;
    getType->function(self, &got, nullptr);
    EXPECT_EQ(got, 8u);
    EXPECT_EQ(node.getType(), 8u);
}

TEST(IceITSBindings, StructConstructFieldsAndDump)
{
    const IceITSMethod* construct = boundMethod("IceStruct", "construct");
    ASSERT_NE(construct, nullptr);
    EXPECT_EQ(construct->isStatic, 1);
    EXPECT_EQ(construct->signature[0].typeHash, IceNameHash("IceStruct"));
    int32_t values[3] = {1, 2, 3};
    IceITSTypeInfo* s32 = findITSType("ITSSInt32");
    IceITSValue args[3] = {borrowedSlot(s32, &values[0]), borrowedSlot(s32, &values[1]),
                           borrowedSlot(s32, &values[2])};
    IceStruct out{};
    // The static construct takes no self and builds an IceStruct in out from the three sint32
    // arguments.
    construct->function(nullptr, &out, args);
    EXPECT_EQ(out.mValue1, 1);
    EXPECT_EQ(out.mValue2, 2);
    EXPECT_EQ(out.mValue3, 3);
    construct->function(nullptr, nullptr, args);

    const IceITSMethod* dump = boundMethod("IceStruct", "dump");
    ASSERT_NE(dump, nullptr);
    // dump is only called; its output is not checked.
    dump->function(&out, nullptr, nullptr);

    struct Row
    {
        const char* type;
        const char* field;
        uint32_t offset;
    };
    const Row rows[] = {
        {"IceStruct", "mValue1", offsetof(IceStruct, mValue1)},
        {"IceStruct", "mValue2", offsetof(IceStruct, mValue2)},
        {"IceStruct", "mValue3", offsetof(IceStruct, mValue3)},
        {"IceStruct2", "mValue4", offsetof(IceStruct2, mValue4)},
        {"IceStruct2", "mValue5", offsetof(IceStruct2, mValue5)},
        {"IceStruct2", "mValue6", offsetof(IceStruct2, mValue6)},
    };
    // Each field is expected on its own type as owner, as one writable sint32 at its C++ offset.
    for (const Row& row : rows)
    {
        IceITSTypeInfo* type = findITSType(row.type);
        type->registerMembers();
        const IceITSTypeInfo* owner = nullptr;
        const IceITSField* field = type->findField(IceNameHash(row.field), owner);
        ASSERT_NE(field, nullptr) << row.field;
        EXPECT_EQ(owner, type);
        EXPECT_EQ(field->typeHash, IceNameHash("sint32"));
        EXPECT_EQ(field->count, 1u);
        EXPECT_EQ(field->offset, row.offset);
        EXPECT_EQ(field->isConst, 0);
    }
    // IceStruct2 has fields only.
    const IceITSTypeInfo* owner = nullptr;
    EXPECT_EQ(findITSType("IceStruct2")->findMethod(IceNameHash("dump"), owner), nullptr);
}

TEST(IceITSBindings, VarMethodsAndOperators)
{
    const IceITSMethod* test = boundMethod("IceVar", "test");
    const IceITSMethod* staticTest = boundMethod("IceVar", "staticTest");
    ASSERT_NE(test, nullptr);
    ASSERT_NE(staticTest, nullptr);
    EXPECT_EQ(test->isStatic, 0);
    EXPECT_EQ(staticTest->isStatic, 1);
    EXPECT_EQ(test->signature.size(), 1u);
    IceVar self;
    int32_t out = 0;
    // test and staticTest return the fixed values 10 and 20; the static one is called with no
    // self.
    test->function(&self, &out, nullptr);
    EXPECT_EQ(out, 10);
    staticTest->function(nullptr, &out, nullptr);
    EXPECT_EQ(out, 20);
    test->function(&self, nullptr, nullptr);

    // The field is found at the member's place, also through IceVar2.
    IceITSTypeInfo* var = findITSType("IceVar");
    IceVar2 derived;
    derived.mValue = 77;
    const IceITSTypeInfo* owner = nullptr;
    // mValue is inherited, so the reported owner is IceVar, and reading at its offset in an
    // IceVar2 object gives back 77.
    const IceITSField* field = findITSType("IceVar2")->findField(IceNameHash("mValue"), owner);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(owner, var);
    EXPECT_EQ(readBytes<int32_t>(reinterpret_cast<const char*>(&derived) + field->offset), 77);

    // 6 × 7 builds a new IceVar holding 42 in out; both operands are popped.
    IceVar six;
    IceVar seven;
    six.mValue = 6;
    seven.mValue = 7;
    IceITSValueStack stack;
    stack.push(borrowedSlot(var, &six));
    stack.push(borrowedSlot(var, &seven));
    alignas(IceVar) unsigned char product[sizeof(IceVar)];
    // Multiplication pops both borrowed operands and pushes an owned slot whose IceVar is built in
    // place in product; the pop below destroys that IceVar.
    ASSERT_TRUE(var->findOperator(kIceITSOpMultiply, IceNameHash("IceVar"))(stack, product));
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack.top().type, var);
    EXPECT_EQ(stack.top().data, product);
    EXPECT_EQ(stack.top().borrowed, 0);
    EXPECT_EQ(reinterpret_cast<IceVar*>(product)->mValue, 42);
    stack.pop(); // owned: destroys the new IceVar

    // Assigning the sint32 5 sets mValue and leaves the IceVar slot on top.
    int32_t five = 5;
    stack.push(borrowedSlot(var, &six));
    stack.push(borrowedSlot(findITSType("ITSSInt32"), &five));
    // Assignment pops only the right operand, so the IceVar slot stays on top with data still
    // &six.
    ASSERT_TRUE(var->findOperator(kIceITSOpAssign, IceNameHash("sint32"))(stack, nullptr));
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack.top().data, &six);
    EXPECT_EQ(six.mValue, 5);

    // The assignment between IceVars copies mValue, not the count.
    const IceVar::SPtr held(new IceVar);
    // This drops the slot for six left by the assignment before the next pair is pushed.
    stack.pop();
    stack.push(borrowedSlot(var, held.get()));
    stack.push(borrowedSlot(var, &seven));
    var->findOperator(kIceITSOpAssign, var->getNameHash())(stack, nullptr);
    EXPECT_EQ(held->mValue, 7);
    // refCount stays 1, which shows the assignment did not copy the reference count from seven.
    EXPECT_EQ(held->refCount(), 1);
}
