#include "engine/core/IceITSEngineTypes.h"

#include <cstring>

namespace
{
void nativeGetInstance(void* self, void* out, IceITSValue* /*args*/)
{
    if (out != nullptr)
    {
        void* const instance = static_cast<const IceSharedPointerBase*>(self)->getInstance();
        std::memcpy(out, &instance, sizeof instance);
    }
}

void nativeIsEnd(void* self, void* out, IceITSValue* /*args*/)
{
    if (out != nullptr)
    {
        *static_cast<uint8_t*>(out) = static_cast<const IceTask::IceCoArgs*>(self)->isEnd ? 1 : 0;
    }
}

void nativeSetType(void* self, void* /*out*/, IceITSValue* args)
{
    uint32_t type = 0;
    std::memcpy(&type, args[0].address(), sizeof type);
    static_cast<IceTNodeBase*>(self)->setType(type);
}

void nativeGetType(void* self, void* out, IceITSValue* /*args*/)
{
    if (out != nullptr)
    {
        const uint32_t type = static_cast<const IceTNodeBase*>(self)->getType();
        std::memcpy(out, &type, sizeof type);
    }
}
} // namespace

void IceITSRegisterGetInstance(IceITSTypeInfo& type)
{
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

IceITSTypeInfo* IceObjParams::getTypeInfo() const
{
    return &sITSTypeInfo;
}

IceITSTypeInfo* IceTaskNode::getTypeInfo() const
{
    return &sITSTypeInfo;
}
