/*
 * Binds native functions to the script-visible engine types. Each registerMembers adds the methods
 * scripts may call on its type, and several types add none. Each adapter casts the untyped self to
 * the class, reads its arguments from the argument slots and writes its result to out. The
 * getTypeInfo overrides return their class's static type-information instance.
 */
#include "engine/core/IceITSEngineTypes.h"

namespace
{
void nativeGetInstance(void* self, void* out, IceITSValue* /*args*/)
{
    // self is read as an IceSharedPointerBase, so this adapter only suits types whose instances
    // are one. IceSharedPointerBase and the IceTSharedPointer template bind it through
    // IceITSRegisterGetInstance.
    IceITSWriteValue(out, static_cast<const IceSharedPointerBase*>(self)->getInstance());
}

void nativeIsEnd(void* self, void* out, IceITSValue* /*args*/)
{
    // The flag is written as a uint8_t, 1 or 0.
    IceITSWriteValue<uint8_t>(out, static_cast<const IceTask::IceCoArgs*>(self)->isEnd ? 1 : 0);
}

void nativeSetType(void* self, void* /*out*/, IceITSValue* args)
{
    // args[0] holds the value named in the registered signature "uint32 type".
    static_cast<IceTNodeBase*>(self)->setType(IceITSReadValue<uint32_t>(args[0].address()));
}

void nativeGetType(void* self, void* out, IceITSValue* /*args*/)
{
    IceITSWriteValue(out, static_cast<const IceTNodeBase*>(self)->getType());
}
using IceTableBase = IceResTaskScript::IceTable::IceTableBase;
using IceRecordBase = IceResTaskScript::IceTable::IceRecordBase;

void nativeTableGet(void* self, void* out, IceITSValue* args)
{
    // The record that get returns is written to out, where the script expects the declared
    // IceRecordBase type.
    IceITSWriteValue(
        out, static_cast<const IceTableBase*>(self)->get(IceITSReadValue<uint32_t>(args[0].address())));
}

void nativeTableSize(void* self, void* out, IceITSValue* /*args*/)
{
    IceITSWriteValue(out, static_cast<const IceTableBase*>(self)->size());
}
} // namespace

void IceITSRegisterGetInstance(IceITSTypeInfo& type)
{
    // The fifth argument is false here. The sample types pass true for their static methods, so
    // false marks a method called on an instance.
    IceITSAddMethod(type, "void*", "getInstance", "", false, &nativeGetInstance);
}

void IceSharedPointerBase::IceITSTypeInfoImpl::registerMembers()
{
    IceITSRegisterGetInstance(*this);
}

void IceObjParams::IceITSTypeInfoImpl::registerMembers() {}

void IceTNodeBase::IceITSTypeInfoImpl::registerMembers()
{
    IceITSAddMethod(*this, "void", "setType", "uint32 type", false, &nativeSetType);
    IceITSAddMethod(*this, "uint32", "getType", "", false, &nativeGetType);
}

void IceTaskNode::IceITSTypeInfoImpl::registerMembers() {}

void IceTask::IceITSTypeInfoImpl::registerMembers() {}

void IceTask::IceCoArgs::IceITSTypeInfoImpl::registerMembers()
{
    IceITSAddMethod(*this, "bool", "isEnd", "", false, &nativeIsEnd);
}

void IceWorkBase::IceITSTypeInfoImpl::registerMembers() {}

void IceResTaskScript::IceTaskScript::IceITSTypeInfoImpl::registerMembers() {}

void IceTableBase::IceITSTypeInfoImpl::registerMembers()
{
    IceITSAddMethod(*this, "IceResTaskScript::IceTable::IceRecordBase", "get", "uint32 index", false,
                    &nativeTableGet);
    IceITSAddMethod(*this, "uint32", "size", "", false, &nativeTableSize);
}

void IceRecordBase::IceITSTypeInfoImpl::registerMembers() {}

// Each override returns the static instance of the class that defines it, so the type information
// reached through an object is that class's own.
IceITSTypeInfo* IceObjParams::getTypeInfo() const
{
    return &sITSTypeInfo;
}

IceITSTypeInfo* IceTaskNode::getTypeInfo() const
{
    return &sITSTypeInfo;
}

IceITSTypeInfo* IceResTaskScript::IceTaskScript::getTypeInfo() const
{
    return &sITSTypeInfo;
}

IceITSTypeInfo* IceWorkBase::getTypeInfo() const
{
    return &sITSTypeInfo;
}
