#include "engine/core/ITSScalar.h"

#include "engine/core/IceNameHash.h"

#include <limits>
#include <type_traits>

namespace
{
void pushResult(IceITSValueStack& stack, IceITSTypeInfo& type, void* out)
{
    stack.push(IceITSValue{&type, 1, 0, out, 0});
}

// Arithmetic runs on the 32-bit pattern, so signed overflow wraps instead of being undefined.
template <class V> uint32_t bits(V v)
{
    return static_cast<uint32_t>(v);
}

template <class V> V mul(V l, V r)
{
    return static_cast<V>(bits(l) * bits(r));
}
template <class V> V add(V l, V r)
{
    return static_cast<V>(bits(l) + bits(r));
}
template <class V> V sub(V l, V r)
{
    return static_cast<V>(bits(l) - bits(r));
}

// A script dividing by zero gets 0 rather than ending the process. The one signed quotient that does not
// fit, INT_MIN / -1, wraps to INT_MIN as the rest of the arithmetic does; its remainder is 0.
template <class V> bool divisionDefined(V l, V r)
{
    if constexpr (std::is_signed_v<V>)
    {
        return r != 0 && !(l == std::numeric_limits<V>::min() && r == -1);
    }
    else
    {
        return r != 0;
    }
}
template <class V> V quot(V l, V r)
{
    if (!divisionDefined(l, r))
    {
        return r == 0 ? 0 : l;
    }
    return l / r;
}
template <class V> V rem(V l, V r)
{
    return divisionDefined(l, r) ? l % r : 0;
}

// The count is taken modulo 32, so every count is defined. The right shift of a signed value copies the
// sign bit.
template <class V> V shl(V l, V r)
{
    return static_cast<V>(bits(l) << (bits(r) & 31u));
}
template <class V> V shr(V l, V r)
{
    return static_cast<V>(l >> (bits(r) & 31u));
}
template <class V> V bitAnd(V l, V r)
{
    return l & r;
}
template <class V> V bitXor(V l, V r)
{
    return l ^ r;
}
template <class V> V bitOr(V l, V r)
{
    return l | r;
}

template <class V> bool gt(V l, V r)
{
    return l > r;
}
template <class V> bool ge(V l, V r)
{
    return l >= r;
}
template <class V> bool lt(V l, V r)
{
    return l < r;
}
template <class V> bool le(V l, V r)
{
    return l <= r;
}
template <class V> bool eq(V l, V r)
{
    return l == r;
}
template <class V> bool ne(V l, V r)
{
    return l != r;
}

template <class V> V complement(V v)
{
    return static_cast<V>(~bits(v));
}
template <class V> V negate(V v)
{
    return static_cast<V>(0u - bits(v));
}
template <class V> V logicalNot(V v)
{
    return v == 0 ? 1 : 0;
}

// The operator functions of the 32-bit type S.
template <class S> struct IntOps
{
    using V = typename S::Value;
    static_assert(sizeof(V) == 4);
    using Binary = V (*)(V, V);
    using Unary = V (*)(V);
    using Compare = bool (*)(V, V);

    static IceITSTypeInfo& own() { return S::sITSTypeInfo; }
    static V read(const IceITSValue& slot) { return IceITSReadValue<V>(slot.address()); }

    template <Binary F> static bool binary(IceITSValueStack& stack, void* out)
    {
        const V r = read(stack.top(0));
        const V l = read(stack.top(1));
        stack.pop();
        stack.pop();
        IceITSWriteValue(out, F(l, r));
        pushResult(stack, own(), out);
        return true;
    }

    template <Compare F> static bool compare(IceITSValueStack& stack, void* out)
    {
        const V r = read(stack.top(0));
        const V l = read(stack.top(1));
        stack.pop();
        stack.pop();
        IceITSWriteValue<uint8_t>(out, F(l, r) ? 1 : 0);
        pushResult(stack, ITSBool::sITSTypeInfo, out);
        return true;
    }

    // Changes the left operand in place; only the right one is popped.
    template <Binary F> static bool compound(IceITSValueStack& stack, void* /*out*/)
    {
        const V r = read(stack.top(0));
        void* const left = stack.top(1).address();
        IceITSWriteValue(left, F(IceITSReadValue<V>(left), r));
        stack.pop();
        return true;
    }

    template <Unary F> static bool unary(IceITSValueStack& stack, void* out)
    {
        const V v = read(stack.top(0));
        stack.pop();
        IceITSWriteValue(out, F(v));
        pushResult(stack, own(), out);
        return true;
    }

    // Prefix forms change the operand where it is and leave its slot on top.
    template <Binary F> static bool prefix(IceITSValueStack& stack, void* /*out*/)
    {
        void* const operand = stack.top(0).address();
        IceITSWriteValue(operand, F(IceITSReadValue<V>(operand), 1));
        return true;
    }

    // Postfix forms change the operand where it is, pop it and push its old value over out.
    template <Binary F> static bool postfix(IceITSValueStack& stack, void* out)
    {
        void* const operand = stack.top(0).address();
        const V old = IceITSReadValue<V>(operand);
        IceITSWriteValue(operand, F(old, 1));
        stack.pop();
        IceITSWriteValue(out, old);
        pushResult(stack, own(), out);
        return true;
    }

    // The right operand of logical and / or is a boolean byte.
    template <bool kOr> static bool logical(IceITSValueStack& stack, void* out)
    {
        const bool r = IceITSReadValue<uint8_t>(stack.top(0).address()) != 0;
        const bool l = read(stack.top(1)) != 0;
        stack.pop();
        stack.pop();
        IceITSWriteValue<uint8_t>(out, (kOr ? (l || r) : (l && r)) ? 1 : 0);
        pushResult(stack, ITSBool::sITSTypeInfo, out);
        return true;
    }
};

// The same function in both tables: the low bits of the 32-bit pattern, written with the target's size.
// Conversion to a table's own type doubles as its unary plus.
template <class Target> bool convert(IceITSValueStack& stack, void* out)
{
    const uint32_t v = IceITSReadValue<uint32_t>(stack.top(0).address());
    stack.pop();
    IceITSWriteValue(out, static_cast<typename Target::Value>(v));
    pushResult(stack, Target::sITSTypeInfo, out);
    return true;
}

struct OperatorRow
{
    uint32_t index;
    uint32_t key;
    IceITSOperatorFunc function;
};

constexpr uint32_t kKeyUInt32 = IceNameHash("ITSUInt32");
constexpr uint32_t kKeyBool = IceNameHash("ITSBool");

// Operators whose result does not depend on the sign are one function shared by both tables: the
// unsigned one.
template <class S> void registerIntOperators(IceITSTypeInfo& type)
{
    using O = IntOps<S>;
    using U = IntOps<ITSUInt32>;
    using V = typename S::Value;
    using UV = uint32_t;
    const uint32_t own = type.getNameHash();
    const OperatorRow rows[] = {
        {kIceITSOpPreIncrement, 0, &U::template prefix<add<UV>>},
        {kIceITSOpPostIncrement, 0, &O::template postfix<add<V>>},
        {kIceITSOpPreDecrement, 0, &U::template prefix<sub<UV>>},
        {kIceITSOpPostDecrement, 0, &O::template postfix<sub<V>>},
        {kIceITSOpComplement, 0, &O::template unary<complement<V>>},
        {kIceITSOpMultiply, own, &O::template binary<mul<V>>},
        {kIceITSOpDivide, own, &O::template binary<quot<V>>},
        {kIceITSOpRemainder, own, &O::template binary<rem<V>>},
        {kIceITSOpPlus, 0, &convert<S>},
        {kIceITSOpAdd, own, &O::template binary<add<V>>},
        {kIceITSOpNegate, 0, &O::template unary<negate<V>>},
        {kIceITSOpSubtract, own, &O::template binary<sub<V>>},
        {kIceITSOpLogicalNot, 0, &O::template unary<logicalNot<V>>},
        {kIceITSOpConvert, IceNameHash("ITSSInt32"), &convert<ITSSInt32>},
        {kIceITSOpConvert, IceNameHash("ITSUInt32"), &convert<ITSUInt32>},
        {kIceITSOpConvert, IceNameHash("ITSUInt16"), &convert<ITSUInt16>},
        {kIceITSOpConvert, IceNameHash("ITSSInt16"), &convert<ITSSInt16>},
        {kIceITSOpConvert, IceNameHash("ITSUInt8"), &convert<ITSUInt8>},
        {kIceITSOpConvert, IceNameHash("ITSSInt8"), &convert<ITSSInt8>},
        // A value of either sign is shifted by an unsigned count.
        {kIceITSOpShiftLeft, kKeyUInt32, &O::template binary<shl<V>>},
        {kIceITSOpShiftRight, kKeyUInt32, &O::template binary<shr<V>>},
        {kIceITSOpGreater, own, &O::template compare<gt<V>>},
        {kIceITSOpGreaterEqual, own, &O::template compare<ge<V>>},
        {kIceITSOpLess, own, &O::template compare<lt<V>>},
        {kIceITSOpLessEqual, own, &O::template compare<le<V>>},
        {kIceITSOpEqual, own, &U::template compare<eq<UV>>},
        {kIceITSOpNotEqual, own, &U::template compare<ne<UV>>},
        {kIceITSOpAnd, own, &O::template binary<bitAnd<V>>},
        {kIceITSOpXor, own, &O::template binary<bitXor<V>>},
        {kIceITSOpOr, own, &O::template binary<bitOr<V>>},
        {kIceITSOpLogicalAnd, kKeyBool, &U::template logical<false>},
        {kIceITSOpLogicalOr, kKeyBool, &U::template logical<true>},
        {kIceITSOpAssign, own, &IceTITSTypeInfoImpl<S>::assignOperator},
        {kIceITSOpAddAssign, own, &U::template compound<add<UV>>},
        {kIceITSOpSubtractAssign, own, &U::template compound<sub<UV>>},
        {kIceITSOpMultiplyAssign, own, &U::template compound<mul<UV>>},
        {kIceITSOpDivideAssign, own, &O::template compound<quot<V>>},
        {kIceITSOpRemainderAssign, own, &O::template compound<rem<V>>},
        {kIceITSOpShiftLeftAssign, own, &U::template compound<shl<UV>>},
        {kIceITSOpShiftRightAssign, own, &O::template compound<shr<V>>},
        {kIceITSOpAndAssign, own, &U::template compound<bitAnd<UV>>},
        {kIceITSOpXorAssign, own, &U::template compound<bitXor<UV>>},
        {kIceITSOpOrAssign, own, &U::template compound<bitOr<UV>>},
    };
    for (const OperatorRow& row : rows)
    {
        type.setOperator(row.index, row.key, row.function);
    }
}
} // namespace

void ITSVoid::IceITSTypeInfoImpl::registerMembers() {}
void ITSBool::IceITSTypeInfoImpl::registerMembers() {}
void ITSUInt8::IceITSTypeInfoImpl::registerMembers() {}
void ITSSInt8::IceITSTypeInfoImpl::registerMembers() {}
void ITSUInt16::IceITSTypeInfoImpl::registerMembers() {}
void ITSSInt16::IceITSTypeInfoImpl::registerMembers() {}
void ITSUInt64::IceITSTypeInfoImpl::registerMembers() {}
void ITSSInt64::IceITSTypeInfoImpl::registerMembers() {}
void ITSFloat32::IceITSTypeInfoImpl::registerMembers() {}

void ITSUInt32::IceITSTypeInfoImpl::registerMembers()
{
    registerIntOperators<ITSUInt32>(*this);
}

void ITSSInt32::IceITSTypeInfoImpl::registerMembers()
{
    registerIntOperators<ITSSInt32>(*this);
}
