/*
 * Registers sample script types. IceVar gets two operators, a field and two methods; IceStruct
 * gets a static constructor, a method and three fields; IceStruct2 gets three fields. Operators
 * work directly on the script value stack. Methods go through adapters that receive self, out and
 * argument slots, and fields are described by type name, count and byte offset.
 */
#include "engine/core/IceITSSampleTypes.h"

#include "engine/core/IceNameHash.h"

#include <cstddef>
#include <new>

namespace
{
IceVar& varAt(const IceITSValue& slot)
{
    // Only valid on a slot whose value is an IceVar, since the address is reinterpreted without a
    // check.
    return *static_cast<IceVar*>(slot.address());
}

// IceVar's mValue from a "sint32" value; the IceVar slot stays as the result.
bool varAssignInt32(IceITSValueStack& stack, void* /*out*/)
{
    // top(1) is the IceVar and top(0) the integer. Popping only the integer leaves the IceVar on
    // top as the expression's value.
    varAt(stack.top(1)).mValue = IceITSReadValue<int32_t>(stack.top(0).address());
    stack.pop();
    return true;
}

bool varMultiply(IceITSValueStack& stack, void* out)
{
    // Multiplying as uint32_t wraps instead of overflowing a signed type: 65536 * 65536 gives 0.
    const uint32_t product =
        static_cast<uint32_t>(varAt(stack.top(1)).mValue) * static_cast<uint32_t>(varAt(stack.top(0)).mValue);
    stack.pop();
    stack.pop();
    // Without an out buffer the product is dropped. A result slot typed IceVar, with a null
    // address, is still pushed.
    if (out != nullptr)
    {
        ::new (out) IceVar;
        // The IceVar is constructed in the caller's storage by the placement new before its field
        // is written.
        static_cast<IceVar*>(out)->mValue = static_cast<int32_t>(product);
    }
    stack.push(IceITSValue{&IceVar::sITSTypeInfo, 1, 0, out, 0});
    return true;
}

void nativeTest(void* /*self*/, void* out, IceITSValue* /*args*/)
{
    // Both sample methods ignore their arguments and return fixed values, 10 here and 20 for
    // staticTest.
    IceITSWriteValue<int32_t>(out, 10);
}

void nativeStaticTest(void* /*self*/, void* out, IceITSValue* /*args*/)
{
    IceITSWriteValue<int32_t>(out, 20);
}

void nativeConstruct(void* /*self*/, void* out, IceITSValue* args)
{
    // Without an out buffer nothing is built. Otherwise the three sint32 arguments fill the fields
    // in order.
    if (out != nullptr)
    {
        IceStruct* const s = static_cast<IceStruct*>(out);
        s->mValue1 = IceITSReadValue<int32_t>(args[0].address());
        s->mValue2 = IceITSReadValue<int32_t>(args[1].address());
        s->mValue3 = IceITSReadValue<int32_t>(args[2].address());
    }
}

void nativeDump(void* /*self*/, void* /*out*/, IceITSValue* /*args*/) {}

// IceVar is not standard-layout, so its field offset is measured on an instance.
uint32_t varValueOffset()
{
    const IceVar probe;
    return static_cast<uint32_t>(reinterpret_cast<const char*>(&probe.mValue) -
                                 reinterpret_cast<const char*>(&probe));
}
} // namespace

void IceSharedInstance::IceITSTypeInfoImpl::registerMembers() {}

void IceVar::IceITSTypeInfoImpl::registerMembers()
{
    // Operators are keyed by the hash of the right-hand type name, so IceVar = sint32 selects
    // varAssignInt32 and IceVar * IceVar selects varMultiply.
    setOperator(kIceITSOpAssign, IceNameHash("sint32"), &varAssignInt32);
    setOperator(kIceITSOpMultiply, IceNameHash("IceVar"), &varMultiply);
    IceITSAddField(*this, "sint32", "mValue", 1, varValueOffset());
    IceITSAddMethod(*this, "sint32", "test", "sint8& pStr, sint32 b, sint32 c", false, &nativeTest);
    IceITSAddMethod(*this, "sint32", "staticTest", "sint8& pStr, sint32 b, sint32 c", true,
                    &nativeStaticTest);
}

void IceVar2::IceITSTypeInfoImpl::registerMembers() {}

void IceStruct::IceITSTypeInfoImpl::registerMembers()
{
    IceITSAddMethod(*this, "IceStruct", "construct", "sint32 a, sint32 b, sint32 c", true, &nativeConstruct);
    IceITSAddMethod(*this, "void", "dump", "", false, &nativeDump);
    // Each field is a single sint32, hence count 1, at its offsetof position.
    IceITSAddField(*this, "sint32", "mValue1", 1, offsetof(IceStruct, mValue1));
    IceITSAddField(*this, "sint32", "mValue2", 1, offsetof(IceStruct, mValue2));
    IceITSAddField(*this, "sint32", "mValue3", 1, offsetof(IceStruct, mValue3));
}

void IceStruct2::IceITSTypeInfoImpl::registerMembers()
{
    IceITSAddField(*this, "sint32", "mValue4", 1, offsetof(IceStruct2, mValue4));
    IceITSAddField(*this, "sint32", "mValue5", 1, offsetof(IceStruct2, mValue5));
    IceITSAddField(*this, "sint32", "mValue6", 1, offsetof(IceStruct2, mValue6));
}
