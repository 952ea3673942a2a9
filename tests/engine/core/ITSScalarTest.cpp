/*
 * Tests the scalar operator functions of the 32-bit unsigned and signed ITS type tables, each
 * looked up by table name, operator index and the type name of the right operand or conversion
 * target. Each test wraps local variables in borrowed slots, pushes them onto an IceITSValueStack,
 * and calls the looked-up function with an output buffer. It then checks the stack's size, the top
 * slot's type and data pointer, and the bytes written. The fixture registers both tables' members
 * before each test, so every lookup here runs after that registration.
 */
#include "engine/core/ITSScalar.h"

#include "tests/engine/core/IceITSTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace
{
// Type names used both as the table searched and as the key naming the right operand's type.
constexpr const char* kU = "ITSUInt32";
constexpr const char* kS = "ITSSInt32";
constexpr const char* kBool = "ITSBool";

// Gives a signed value's 32-bit pattern, so signed cases fit the same uint32_t fields; u(-7) is
// 0xFFFFFFF9.
uint32_t u(int32_t v)
{
    return static_cast<uint32_t>(v);
}

class ITSScalarOperators : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only these two tables are registered here; KeysFollowTheOperandTypes registers the other
        // scalars it queries itself.
        findITSType(kU)->registerMembers();
        findITSType(kS)->registerMembers();
    }
};

// One row per two-operand call: left and right are raw bit patterns, and expected is compared
// after masking to the size of resultType.
struct BinaryCase
{
    const char* table;
    uint32_t index;
    // Type name of the right operand; shifts use kU here even when the table is kS, because the
    // count is unsigned.
    const char* key;
    uint32_t left;
    uint32_t right;
    uint32_t expected;
    // The type the pushed result slot must carry; comparisons give kBool, not the operand type.
    const char* resultType;
};

// Operators with two operands on the 32-bit tables: both operands popped, the result pushed over out.
const BinaryCase kBinaryCases[] = {
    {kU, kIceITSOpDivide, kU, 7, 2, 3, kU},
    {kU, kIceITSOpRemainder, kU, 7, 2, 1, kU},
    {kU, kIceITSOpDivide, kU, u(-7), 2, 0x7FFFFFFCu, kU},
    {kU, kIceITSOpRemainder, kU, u(-7), 2, 1, kU},
    {kS, kIceITSOpDivide, kS, u(-7), 2, u(-3), kS},
    {kS, kIceITSOpRemainder, kS, u(-7), 2, u(-1), kS},
    {kS, kIceITSOpRemainder, kS, 7, u(-2), 1, kS},
    {kU, kIceITSOpAdd, kU, 4294967295u, 1, 0, kU},
    {kS, kIceITSOpAdd, kS, u(INT_MAX), 1, u(INT_MIN), kS},
    {kS, kIceITSOpMultiply, kS, u(INT_MAX), 2, u(-2), kS},
    {kU, kIceITSOpSubtract, kU, 0, 1, 0xFFFFFFFFu, kU},
    {kU, kIceITSOpShiftLeft, kU, 1, 33, 2, kU},
    {kU, kIceITSOpShiftLeft, kU, 1, 32, 1, kU},
    {kS, kIceITSOpShiftLeft, kU, u(-1), 31, u(INT_MIN), kS},
    {kU, kIceITSOpShiftRight, kU, 0xFFFFFFF8u, 1, 0x7FFFFFFCu, kU},
    {kS, kIceITSOpShiftRight, kU, u(-8), 1, u(-4), kS},
    {kS, kIceITSOpShiftRight, kU, u(-8), 33, u(-4), kS},
    {kS, kIceITSOpShiftRight, kU, u(-8), 32, u(-8), kS},
    // Division by zero yields 0; the one signed quotient that does not fit wraps.
    {kU, kIceITSOpDivide, kU, 7, 0, 0, kU},
    {kU, kIceITSOpRemainder, kU, 7, 0, 0, kU},
    {kS, kIceITSOpDivide, kS, u(-7), 0, 0, kS},
    {kS, kIceITSOpRemainder, kS, u(-7), 0, 0, kS},
    {kS, kIceITSOpDivide, kS, u(INT_MIN), u(-1), u(INT_MIN), kS},
    {kS, kIceITSOpRemainder, kS, u(INT_MIN), u(-1), 0, kS},
    {kS, kIceITSOpLess, kS, u(-1), 0, 1, kBool},
    {kU, kIceITSOpLess, kU, 4294967295u, 0, 0, kBool},
    {kS, kIceITSOpGreater, kS, 0, u(-1), 1, kBool},
    {kU, kIceITSOpGreater, kU, 0, 4294967295u, 0, kBool},
    {kS, kIceITSOpGreaterEqual, kS, 3, 3, 1, kBool},
    {kU, kIceITSOpLessEqual, kU, 4, 3, 0, kBool},
    {kS, kIceITSOpEqual, kS, u(-5), u(-5), 1, kBool},
    {kU, kIceITSOpNotEqual, kU, 5, 5, 0, kBool},
    {kU, kIceITSOpAnd, kU, 0xF0F0u, 0xFF00u, 0xF000u, kU},
    {kS, kIceITSOpXor, kS, 0xF0F0u, 0xFF00u, 0x0FF0u, kS},
    {kU, kIceITSOpOr, kU, 0xF0F0u, 0x0F00u, 0xFFF0u, kU},
};

struct LogicalCase
{
    // The left operand's table; the right operand is always kBool.
    const char* table;
    uint32_t index;
    uint32_t left;
    // A boolean byte; any nonzero value counts as true, so 0x80 with u(-1) gives 1.
    uint8_t right;
    uint8_t expected;
};

// The right operand of logical and / or is a boolean byte.
const LogicalCase kLogicalCases[] = {
    {kU, kIceITSOpLogicalAnd, 2, 1, 1}, {kS, kIceITSOpLogicalAnd, u(-1), 0x80, 1},
    {kU, kIceITSOpLogicalAnd, 0, 1, 0}, {kS, kIceITSOpLogicalAnd, 5, 0, 0},
    {kU, kIceITSOpLogicalOr, 0, 0, 0},  {kS, kIceITSOpLogicalOr, 0, 1, 1},
    {kU, kIceITSOpLogicalOr, 9, 0, 1},
};

struct UnaryCase
{
    const char* table;
    uint32_t index;
    // Target type name for kIceITSOpConvert; nullptr for the other one-operand operators.
    const char* key;
    uint32_t operand;
    uint32_t expected;
    // Decides how many bytes of out are compared and which bytes must stay as the sentinel.
    const char* resultType;
};

// Results are compared on the result type's size.
const UnaryCase kUnaryCases[] = {
    {kU, kIceITSOpLogicalNot, nullptr, 5, 0, kU},
    {kS, kIceITSOpLogicalNot, nullptr, 0, 1, kS},
    {kU, kIceITSOpComplement, nullptr, 0x0F0F0F0Fu, 0xF0F0F0F0u, kU},
    {kS, kIceITSOpNegate, nullptr, 5, u(-5), kS},
    {kS, kIceITSOpNegate, nullptr, u(INT_MIN), u(INT_MIN), kS},
    {kU, kIceITSOpNegate, nullptr, 1, 0xFFFFFFFFu, kU},
    {kS, kIceITSOpPlus, nullptr, u(-3), u(-3), kS},
    {kU, kIceITSOpConvert, "ITSUInt16", 0x12345678u, 0x5678u, "ITSUInt16"},
    {kU, kIceITSOpConvert, "ITSSInt8", 0x12345678u, 0x78u, "ITSSInt8"},
    {kU, kIceITSOpConvert, "ITSSInt32", 0x12345678u, 0x12345678u, "ITSSInt32"},
    {kS, kIceITSOpConvert, "ITSUInt32", u(-1), 0xFFFFFFFFu, kU},
    {kS, kIceITSOpConvert, "ITSSInt16", 0x0001FFFFu, 0xFFFFu, "ITSSInt16"},
    {kS, kIceITSOpConvert, "ITSUInt8", 0x1FFu, 0xFFu, "ITSUInt8"},
    {kS, kIceITSOpConvert, "ITSSInt32", u(-9), u(-9), kS},
};

// Copies the first size bytes at address into a zeroed word, so narrow results read as
// zero-extended; size must not exceed 4.
uint32_t readSized(const void* address, uint32_t size)
{
    uint32_t v = 0;
    std::memcpy(&v, address, size);
    return v;
}
} // namespace

// Examples traced by these rows: unsigned 0xFFFFFFF9 / 2 is 0x7FFFFFFC, a shift count of 33 acts
// like 1 while 32 acts like 0, and INT_MIN / -1 wraps to INT_MIN.
TEST_F(ITSScalarOperators, TwoOperandCases)
{
    for (const BinaryCase& c : kBinaryCases)
    {
        SCOPED_TRACE(::testing::Message()
                     << c.table << " op " << c.index << " " << c.left << ", " << c.right);
        const IceITSOperatorFunc op = findITSOperator(c.table, c.index, c.key);
        ASSERT_NE(op, nullptr);
        uint32_t left = c.left;
        uint32_t right = c.right;
        // A sentinel, so bytes the operator leaves unwritten stay visible.
        uint32_t out = 0xDEADBEEFu;
        IceITSValueStack stack;
        // The left operand goes in first, so it lies below the right one that the operator pops
        // first.
        stack.push(borrowedSlot(findITSType(c.table), &left));
        stack.push(borrowedSlot(findITSType(c.key), &right));
        // Both operands are popped and one result slot pointing at out is pushed, which is why the
        // size must be 1.
        EXPECT_TRUE(op(stack, &out));
        ASSERT_EQ(stack.size(), 1u);
        const IceITSTypeInfo* result = findITSType(c.resultType);
        EXPECT_EQ(stack.top().type, result);
        EXPECT_EQ(stack.top().data, &out);
        EXPECT_EQ(stack.top().count, 1u);
        // The result slot is not marked borrowed even though its data is the caller's out buffer.
        EXPECT_EQ(stack.top().borrowed, 0);
        // Boolean results are one byte, so only the low byte is compared and the sentinel's upper
        // bytes are ignored.
        const uint32_t mask = result->getSize() == 4 ? 0xFFFFFFFFu : 0xFFu;
        EXPECT_EQ(out & mask, c.expected);
        // The left operand's own storage is untouched; only the compound assignments write into
        // it.
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(ITSScalarOperators, LogicalAndOrTakeABooleanRightOperand)
{
    for (const LogicalCase& c : kLogicalCases)
    {
        SCOPED_TRACE(::testing::Message()
                     << c.table << " op " << c.index << " " << c.left << ", " << static_cast<int>(c.right));
        // Logical and / or are keyed by the boolean type, not by the left operand's type.
        const IceITSOperatorFunc op = findITSOperator(c.table, c.index, kBool);
        ASSERT_NE(op, nullptr);
        uint32_t left = c.left;
        uint8_t right = c.right;
        // The whole output byte is compared, so the result must be exactly 0 or 1.
        uint8_t out = 0xEE;
        IceITSValueStack stack;
        stack.push(borrowedSlot(findITSType(c.table), &left));
        stack.push(borrowedSlot(findITSType(kBool), &right));
        EXPECT_TRUE(op(stack, &out));
        ASSERT_EQ(stack.size(), 1u);
        EXPECT_EQ(stack.top().type, findITSType(kBool));
        EXPECT_EQ(out, c.expected);
    }
}

TEST_F(ITSScalarOperators, OneOperandCasesAndConversions)
{
    for (const UnaryCase& c : kUnaryCases)
    {
        SCOPED_TRACE(::testing::Message() << c.table << " op " << c.index << " " << c.operand);
        const IceITSOperatorFunc op = findITSOperator(c.table, c.index, c.key);
        ASSERT_NE(op, nullptr);
        uint32_t operand = c.operand;
        uint32_t out = 0xA5A5A5A5u;
        // A slot under the operand shows the operator pops only its own operand: the size stays 2.
        uint32_t below = 0;
        IceITSValueStack stack;
        stack.push(borrowedSlot(findITSType(kU), &below));
        stack.push(borrowedSlot(findITSType(c.table), &operand));
        EXPECT_TRUE(op(stack, &out));
        ASSERT_EQ(stack.size(), 2u);
        const IceITSTypeInfo* result = findITSType(c.resultType);
        EXPECT_EQ(stack.top().type, result);
        EXPECT_EQ(stack.top().data, &out);
        EXPECT_EQ(readSized(&out, result->getSize()), c.expected);
        // Only the result's own bytes are written.
        const uint32_t size = result->getSize();
        if (size < 4)
        {
            // For ITSUInt16, size 2: out >> 16 must still be 0xA5A5, so only the two result bytes
            // were written.
            EXPECT_EQ(out >> (8 * size), 0xA5A5A5A5u >> (8 * size));
        }
    }
}

TEST_F(ITSScalarOperators, PrefixAndPostfixStackEffects)
{
    for (const char* table : {kU, kS})
    {
        SCOPED_TRACE(table);
        IceITSTypeInfo* type = findITSType(table);
        uint32_t below = 0;
        uint32_t value = 9;
        uint32_t out = 0;
        IceITSValueStack stack;
        // The slot below stays in place through every step, so the size checks confirm that one
        // slot is replaced, never two.
        stack.push(borrowedSlot(type, &below));
        stack.push(borrowedSlot(type, &value));

        // Postfix: the slot's storage is changed, the operand popped and its old value pushed over out.
        EXPECT_TRUE(findITSOperator(table, kIceITSOpPostIncrement, nullptr)(stack, &out));
        EXPECT_EQ(value, 10u);
        ASSERT_EQ(stack.size(), 2u);
        EXPECT_EQ(stack.top().data, &out);
        EXPECT_EQ(stack.top().type, type);
        EXPECT_EQ(out, 9u);

        // Postfix leaves its result slot over out on top, so it is popped and the variable's slot
        // is pushed again before the next call.
        stack.pop();
        stack.push(borrowedSlot(type, &value));
        EXPECT_TRUE(findITSOperator(table, kIceITSOpPostDecrement, nullptr)(stack, &out));
        EXPECT_EQ(value, 9u);
        EXPECT_EQ(out, 10u);

        // Prefix: the same slot stays on top holding the new value.
        stack.pop();
        stack.push(borrowedSlot(type, &value));
        // Prefix needs no output buffer: it changes value in place and leaves the operand's own
        // slot on top.
        EXPECT_TRUE(findITSOperator(table, kIceITSOpPreIncrement, nullptr)(stack, nullptr));
        ASSERT_EQ(stack.size(), 2u);
        EXPECT_EQ(stack.top().data, &value);
        EXPECT_EQ(value, 10u);
        EXPECT_TRUE(findITSOperator(table, kIceITSOpPreDecrement, nullptr)(stack, nullptr));
        // Two decrements from 10 leave 8, and the same slot stays on top throughout.
        EXPECT_TRUE(findITSOperator(table, kIceITSOpPreDecrement, nullptr)(stack, nullptr));
        EXPECT_EQ(value, 8u);
        EXPECT_EQ(stack.size(), 2u);
    }
    // Wrapping at the ends of the range stays defined.
    uint32_t max = u(INT_MAX);
    IceITSValueStack stack;
    stack.push(borrowedSlot(findITSType(kS), &max));
    // Preincrement of INT_MAX through the signed table must wrap to INT_MIN; its return value is
    // not checked.
    findITSOperator(kS, kIceITSOpPreIncrement, nullptr)(stack, nullptr);
    EXPECT_EQ(max, u(INT_MIN));
}

TEST_F(ITSScalarOperators, CompoundAssignmentsChangeTheLeftOperandInPlace)
{
    struct Row
    {
        const char* table;
        uint32_t index;
        uint32_t left;
        uint32_t right;
        uint32_t expected;
    };
    const Row rows[] = {
        {kU, kIceITSOpAddAssign, 5, 3, 8},
        {kS, kIceITSOpSubtractAssign, 5, 7, u(-2)},
        {kU, kIceITSOpMultiplyAssign, 0x10000u, 0x10000u, 0},
        {kS, kIceITSOpDivideAssign, u(-7), 2, u(-3)},
        {kU, kIceITSOpDivideAssign, u(-7), 2, 0x7FFFFFFCu},
        {kS, kIceITSOpDivideAssign, 7, 0, 0},
        {kS, kIceITSOpRemainderAssign, u(-7), 2, u(-1)},
        {kU, kIceITSOpRemainderAssign, 7, 0, 0},
        {kS, kIceITSOpDivideAssign, u(INT_MIN), u(-1), u(INT_MIN)},
        {kU, kIceITSOpShiftLeftAssign, 1, 33, 2},
        {kS, kIceITSOpShiftRightAssign, u(-8), 1, u(-4)},
        {kU, kIceITSOpShiftRightAssign, 0xFFFFFFF8u, 1, 0x7FFFFFFCu},
        {kU, kIceITSOpAndAssign, 0xF0F0u, 0xFF00u, 0xF000u},
        {kS, kIceITSOpXorAssign, 0xF0F0u, 0xFF00u, 0x0FF0u},
        {kU, kIceITSOpOrAssign, 0xF0F0u, 0x0F00u, 0xFFF0u},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(::testing::Message()
                     << r.table << " op " << r.index << " " << r.left << ", " << r.right);
        // Compound assignments, shift-assigns included, are keyed by the table's own type.
        const IceITSOperatorFunc op = findITSOperator(r.table, r.index, r.table);
        ASSERT_NE(op, nullptr);
        IceITSTypeInfo* type = findITSType(r.table);
        uint32_t below = 0;
        uint32_t left = r.left;
        uint32_t right = r.right;
        IceITSValueStack stack;
        // Three slots, the variable below, then left, then right; the operator pops right and
        // leaves left's slot on top, so the size ends at 2.
        stack.push(borrowedSlot(type, &below));
        stack.push(borrowedSlot(type, &left));
        stack.push(borrowedSlot(type, &right));
        // Example: 0x10000 times 0x10000 is 2^32, which wraps to 0 in 32 bits.
        EXPECT_TRUE(op(stack, nullptr));
        ASSERT_EQ(stack.size(), 2u);
        EXPECT_EQ(stack.top().data, &left);
        EXPECT_EQ(left, r.expected);
    }
}

TEST_F(ITSScalarOperators, KeysFollowTheOperandTypes)
{
    // Mixed-sign arithmetic has no entry.
    EXPECT_EQ(findITSOperator(kU, kIceITSOpMultiply, kS), nullptr);
    EXPECT_EQ(findITSOperator(kS, kIceITSOpAdd, kU), nullptr);
    // A signed value shifts by an unsigned count, but shift-assigns by its own type.
    EXPECT_NE(findITSOperator(kS, kIceITSOpShiftLeft, kU), nullptr);
    // A signed shift with a signed count has no entry; only the unsigned count is registered.
    EXPECT_EQ(findITSOperator(kS, kIceITSOpShiftLeft, kS), nullptr);
    EXPECT_NE(findITSOperator(kS, kIceITSOpShiftRightAssign, kS), nullptr);
    // A signed shift-assign with an unsigned count has no entry; only its own type is registered.
    EXPECT_EQ(findITSOperator(kS, kIceITSOpShiftRightAssign, kU), nullptr);
    // No conversions to or from booleans, 64-bit types or floats.
    for (const char* target : {"ITSBool", "ITSUInt64", "ITSSInt64", "ITSFloat32"})
    {
        // Conversion targets outside the 8-, 16- and 32-bit integers find nothing.
        EXPECT_EQ(findITSOperator(kU, kIceITSOpConvert, target), nullptr) << target;
    }
    for (const char* scalar : {"ITSBool", "ITSUInt8", "ITSUInt64", "ITSFloat32", "ITSVoid"})
    {
        // These tables are not registered by the fixture, so each is registered before it is
        // queried.
        findITSType(scalar)->registerMembers();
        EXPECT_EQ(findITSOperator(scalar, kIceITSOpAdd, scalar), nullptr) << scalar;
        EXPECT_EQ(findITSOperator(scalar, kIceITSOpConvert, kU), nullptr) << scalar;
    }
    // Sign-independent operators and conversions are one function in both tables; the conversion to a
    // table's own type is its unary plus.
    for (const uint32_t index : {kIceITSOpPreIncrement, kIceITSOpPreDecrement})
    {
        // The same function pointer serves both tables, since these results do not depend on sign.
        EXPECT_EQ(findITSOperator(kU, index, nullptr), findITSOperator(kS, index, nullptr));
    }
    EXPECT_EQ(findITSOperator(kU, kIceITSOpEqual, kU), findITSOperator(kS, kIceITSOpEqual, kS));
    EXPECT_EQ(findITSOperator(kU, kIceITSOpConvert, "ITSUInt16"),
              findITSOperator(kS, kIceITSOpConvert, "ITSUInt16"));
    // Converting a signed value to its own type is the same function as unary plus.
    EXPECT_EQ(findITSOperator(kS, kIceITSOpConvert, kS), findITSOperator(kS, kIceITSOpPlus, nullptr));
    EXPECT_NE(findITSOperator(kU, kIceITSOpDivide, kU), nullptr);
    // Division has one function per table: -7 / 2 is -3 when signed, but 0x7FFFFFFC when unsigned.
    EXPECT_NE(findITSOperator(kU, kIceITSOpDivide, kU), findITSOperator(kS, kIceITSOpDivide, kS));
    // Assignment is registered again with the function it had from construction.
    IceITSTypeInfo* type = findITSType(kU);
    // Looked up under the type's own name hash, assignment must still be the template's static
    // assignOperator after registration.
    EXPECT_EQ(type->findOperator(kIceITSOpAssign, type->getNameHash()),
              &IceTITSTypeInfoImpl<ITSUInt32>::assignOperator);
}
