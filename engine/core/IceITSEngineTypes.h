#pragma once

// Type information of the engine classes scripts see: strong pointers, tree nodes, tasks, argument blocks
// and transform parameters.

#include "engine/core/IceITSTypeInfo.h"
#include "engine/core/IceObjParams.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceTask.h"

/// Binds "void* getInstance()", which answers the pointer's raw target, on a strong-pointer type.
void IceITSRegisterGetInstance(IceITSTypeInfo& type);

ICE_DEFINE_ITS_TYPE_INFO(IceSharedPointerBase)
ICE_DEFINE_ITS_TYPE_INFO(IceObjParams)
ICE_DEFINE_ITS_TYPE_INFO(IceTNodeBase)
ICE_DEFINE_ITS_TYPE_INFO(IceTaskNode)
ICE_DEFINE_ITS_TYPE_INFO(IceTask)
ICE_DEFINE_ITS_TYPE_INFO(IceTask::IceCoArgs)

/// A counted pointer: instances start null, destruction releases the target, assignment counts the new
/// target before releasing the old one.
template <class T>
class IceTSharedPointer<T>::IceITSTypeInfoImpl : public IceTITSTypeInfoImpl<IceTSharedPointer<T>>
{
public:
    using IceTITSTypeInfoImpl<IceTSharedPointer<T>>::IceTITSTypeInfoImpl;
    void registerMembers() override { IceITSRegisterGetInstance(*this); }
};
