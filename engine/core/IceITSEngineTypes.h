#pragma once

// Type information of the engine classes scripts see: strong pointers, tree nodes, tasks, argument blocks,
// transform parameters, works and the task-script base with its table handles.

#include "engine/core/IceITSTypeInfo.h"
#include "engine/core/IceObjParams.h"
#include "engine/core/IceResTaskScript.h"
#include "engine/core/IceResTaskScriptTable.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceTask.h"
#include "engine/core/IceWorkBase.h"

/// Binds "void* getInstance()", which answers the pointer's raw target, on a strong-pointer type.
void IceITSRegisterGetInstance(IceITSTypeInfo& type);

ICE_DEFINE_ITS_TYPE_INFO(IceSharedPointerBase)
ICE_DEFINE_ITS_TYPE_INFO(IceObjParams)
ICE_DEFINE_ITS_TYPE_INFO(IceTNodeBase)
ICE_DEFINE_ITS_TYPE_INFO(IceTaskNode)
ICE_DEFINE_ITS_TYPE_INFO(IceTask)
ICE_DEFINE_ITS_TYPE_INFO(IceTask::IceCoArgs)
ICE_DEFINE_ITS_TYPE_INFO(IceWorkBase)
ICE_DEFINE_ITS_TYPE_INFO(IceResTaskScript::IceTaskScript)
ICE_DEFINE_ITS_TYPE_INFO(IceResTaskScript::IceTable::IceTableBase)
ICE_DEFINE_ITS_TYPE_INFO(IceResTaskScript::IceTable::IceRecordBase)

/// A counted pointer: instances start null, destruction releases the target, assignment counts the new
/// target before releasing the old one.
template <class T>
class IceTSharedPointer<T>::IceITSTypeInfoImpl : public IceTITSTypeInfoImpl<IceTSharedPointer<T>>
{
public:
    using IceTITSTypeInfoImpl<IceTSharedPointer<T>>::IceTITSTypeInfoImpl;
    void registerMembers() override { IceITSRegisterGetInstance(*this); }
};
