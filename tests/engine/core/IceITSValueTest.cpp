/*
 * Tests the value slots and value stack that script operators work on. It covers how a slot
 * addresses an element, which popped slots destroy their data, how parameter type text is parsed,
 * how method keys are built, and what selection and assignment leave on the stack. Slots are
 * brace-built from a type, an element count, an index, a data pointer and a borrowed flag. A
 * borrowed slot's data is left alone on pop, while an owned slot's elements are destroyed through
 * its type.
 */
#include "engine/core/IceITSValue.h"

#include "engine/core/IceITSEngineTypes.h"
#include "engine/core/IceITSSampleTypes.h"
#include "engine/core/IceVariant.h"
#include "engine/core/ITSScalar.h"

#include "tests/engine/core/IceITSTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(IceITSValue, AddressIsTheIndexedElementOrTheDataItself)
{
    uint32_t values[5] = {};
    IceITSValue slot{findITSType("ITSUInt32"), 1, 3, values, 1};
    // Index 3 addresses data plus 3 × 4 bytes, the size of ITSUInt32, which is &values[3].
    EXPECT_EQ(slot.address(), &values[3]);
    slot.index = 0;
    EXPECT_EQ(slot.address(), values);
    // Index 0 never asks the type: a slot of a 12-byte type still addresses data.
    slot.type = findITSType("IceStruct");
    EXPECT_EQ(slot.address(), values);
    slot.index = 1;
    // With IceStruct, index 1 steps one 12-byte element past data.
    EXPECT_EQ(slot.address(), reinterpret_cast<char*>(values) + 12);
}

TEST(IceITSValueStack, PopDestroysOnlyOwnedInstances)
{
    IceITSTypeInfo* taskPtr = findITSType("IceTask::SPtr");
    int deletions = 0;
    IceTask::SPtr held[2] = {new IceITSWatched<IceTask>(&deletions), new IceITSWatched<IceTask>(&deletions)};
    IceITSValueStack stack;

    // Borrowed: nothing is destroyed.
    stack.push(IceITSValue{taskPtr, 2, 0, held, 1});
    stack.pop();
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(stack.size(), 0u);

    // Owned with null data: nothing to do.
    stack.push(IceITSValue{taskPtr, 2, 0, nullptr, 0});
    stack.pop();

    // Owned: both pointers are released, which deletes their only-held targets.
    alignas(IceTask::SPtr) unsigned char storage[2 * sizeof(IceTask::SPtr)];
    // The type constructs the storage, so the owned slot holds real counted pointers for pop to
    // destroy.
    taskPtr->constructArray(storage, 2);
    auto* owned = reinterpret_cast<IceTask::SPtr*>(storage);
    owned[0] = held[0].get();
    owned[1] = held[1].get();
    // Resetting the held pointers leaves each target with one reference, the one in its owned
    // slot.
    held[0].reset();
    held[1].reset();
    EXPECT_EQ(deletions, 0);
    stack.push(IceITSValue{taskPtr, 2, 0, storage, 0});
    stack.pop();
    // The slot's element count is 2, so pop destroyed both pointers and deleted both targets.
    EXPECT_EQ(deletions, 2);
}

TEST(IceITSTypeRef, ParsesNameAndQualifiers)
{
    struct Row
    {
        const char* text;
        const char* name;
        uint8_t isConst;
        uint8_t isReference;
        uint8_t isPointer;
    };
    // Leading spaces and tabs, const, & and * are read as qualifiers and a trailing parameter name
    // is dropped; the empty text gives an empty name and no qualifiers.
    const Row rows[] = {
        {"sint8& pStr", "sint8", 0, 1, 0},
        {"uint32", "uint32", 0, 0, 0},
        {" \t const\tIceVar *", "IceVar", 1, 0, 1},
        {"const IceTask& task", "IceTask", 1, 1, 0},
        {"void*", "void", 0, 0, 1},
        {"uint32 index", "uint32", 0, 0, 0},
        {"", "", 0, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        IceVariant name;
        const IceITSTypeRef ref = IceITSTypeRef::parse(row.text, name);
        EXPECT_TRUE(name.equals(row.name)) << name.getText();
        EXPECT_EQ(ref.typeHash, IceNameHash(row.name));
        EXPECT_EQ(ref.isConst, row.isConst);
        EXPECT_EQ(ref.isReference, row.isReference);
        EXPECT_EQ(ref.isPointer, row.isPointer);
    }
}

TEST(IceITSMethod, KeysNameOnlyRegisteredParameterTypes)
{
    // The signature starts with one element, and buildKey appends one reference for each
    // registered parameter type.
    IceITSSignature signature(1);
    // uint32 is not registered, so the key is the hash of the method name alone and nothing is
    // appended.
    EXPECT_EQ(IceITSMethod::buildKey(signature, "get", "uint32 index"), IceNameHash("get"));
    EXPECT_EQ(signature.size(), 1u);

    // Registered parameter type names join the method name with single spaces before hashing, here
    // "get IceVar IceTask".
    EXPECT_EQ(IceITSMethod::buildKey(signature, "get", "IceVar a, const IceTask* b"),
              IceNameHash("get IceVar IceTask"));
    ASSERT_EQ(signature.size(), 3u);
    EXPECT_EQ(signature[1].typeHash, IceNameHash("IceVar"));
    EXPECT_EQ(signature[2].typeHash, IceNameHash("IceTask"));
    EXPECT_EQ(signature[2].isConst, 1);
    EXPECT_EQ(signature[2].isPointer, 1);

    // Unregistered parameters between registered ones leave no trace.
    IceITSSignature other;
    // Only ITSUInt32 is registered among these three, and the spaces around the commas are
    // accepted.
    EXPECT_EQ(IceITSMethod::buildKey(other, "set", "sint32 a,ITSUInt32 b , sint8& c"),
              IceNameHash("set ITSUInt32"));
    EXPECT_EQ(other.size(), 1u);
    EXPECT_EQ(IceITSMethod::buildKey(other, "f", ""), IceNameHash("f"));
}

TEST(IceITSValueStack, SelectionKeepsTheChosenSlotAndReleasesTheOther)
{
    IceITSTypeInfo* varPtr = findITSType("IceVar::SPtr");
    IceITSTypeInfo* boolType = findITSType("ITSBool");
    const IceITSOperatorFunc select = varPtr->findOperator(kIceITSOpSelect, 0);
    ASSERT_NE(select, nullptr);

    // 0x80 checks that any nonzero byte counts as true, not just 1.
    for (const uint8_t condition : {uint8_t{1}, uint8_t{0}, uint8_t{0x80}})
    {
        SCOPED_TRACE(static_cast<int>(condition));
        int deletions = 0;
        alignas(IceVar::SPtr) unsigned char left[sizeof(IceVar::SPtr)];
        alignas(IceVar::SPtr) unsigned char right[sizeof(IceVar::SPtr)];
        varPtr->constructArray(left, 1);
        varPtr->constructArray(right, 1);
        *reinterpret_cast<IceVar::SPtr*>(left) = new IceITSWatched<IceVar>(&deletions);
        *reinterpret_cast<IceVar::SPtr*>(right) = new IceITSWatched<IceVar>(&deletions);
        uint8_t cond = condition;

        IceITSValueStack stack;
        // The slot below the operands starts a stack of four; selection takes the condition and
        // both operands and leaves one result, so two slots remain and the bottom one is
        // untouched.
        uint32_t below = 0;
        stack.push(borrowedSlot(findITSType("ITSUInt32"), &below));
        stack.push(borrowedSlot(boolType, &cond));
        stack.push(IceITSValue{varPtr, 1, 0, left, 0});
        stack.push(IceITSValue{varPtr, 1, 0, right, 0});
        EXPECT_TRUE(select(stack, nullptr));

        ASSERT_EQ(stack.size(), 2u);
        // The chosen slot stays owned; the other one was released at once, which is the first
        // deletion, and popping the kept slot causes the second.
        EXPECT_EQ(stack.top().data, condition != 0 ? left : right);
        EXPECT_EQ(stack.top().borrowed, 0);
        EXPECT_EQ(deletions, 1);
        stack.pop();
        EXPECT_EQ(deletions, 2);
    }
}

TEST(IceITSValueStack, AssignmentCopiesTheTypesBytesAndKeepsTheLeftSlot)
{
    IceITSTypeInfo* u16 = findITSType("ITSUInt16");
    const IceITSOperatorFunc assign = u16->findOperator(kIceITSOpAssign, u16->getNameHash());
    ASSERT_NE(assign, nullptr);
    // The 0xAA fill around a 2-byte value shows that only the two bytes of ITSUInt16 are copied.
    unsigned char left[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    const unsigned char right[4] = {0x34, 0x12, 0x55, 0x55};
    IceITSValueStack stack;
    stack.push(borrowedSlot(u16, left));
    stack.push(borrowedSlot(u16, const_cast<unsigned char*>(right)));
    EXPECT_TRUE(assign(stack, nullptr));
    ASSERT_EQ(stack.size(), 1u);
    // The right operand is popped, and the left slot, now holding the copied bytes, stays on top.
    EXPECT_EQ(stack.top().data, left);
    const unsigned char expected[4] = {0x34, 0x12, 0xAA, 0xAA};
    EXPECT_EQ(std::memcmp(left, expected, 4), 0);

    // ITSVoid copies nothing but still pops.
    IceITSTypeInfo* voidType = findITSType("ITSVoid");
    unsigned char a = 1;
    unsigned char b = 2;
    stack.push(borrowedSlot(voidType, &a));
    stack.push(borrowedSlot(voidType, &b));
    voidType->findOperator(kIceITSOpAssign, voidType->getNameHash())(stack, nullptr);
    EXPECT_EQ(a, 1);
    // One slot left from before plus two pushed makes three; the assignment pops the right operand
    // and leaves two.
    EXPECT_EQ(stack.size(), 2u);

    // Objects copy their value members: IceTNodeBase its node type.
    IceITSTypeInfo* nodeType = findITSType("IceTNodeBase");
    IceTNodeBase n1;
    IceTNodeBase n2;
    n2.setType(42);
    stack.push(borrowedSlot(nodeType, &n1));
    stack.push(borrowedSlot(nodeType, &n2));
    nodeType->findOperator(kIceITSOpAssign, nodeType->getNameHash())(stack, nullptr);
    // The IceTNodeBase assignment copied the node type 42 into n1, and n1's slot is left on top.
    EXPECT_EQ(n1.getType(), 42u);
    EXPECT_EQ(stack.top().data, &n1);
}
