// Every script type-information object, defined here in registration order: within one file static objects
// are built in the order written, so the registry's chains come out the same in every build. A base is
// named by the address of its object, which may not be built yet; lookups read it only later.

#include "engine/core/IceITSEngineTypes.h"
#include "engine/core/IceITSSampleTypes.h"
#include "engine/core/ITSScalar.h"

// Defines the strong-pointer-to-Target type object as an explicit specialisation of the template's
// static member, under the given script name, with IceSharedPointerBase's object as base. Every
// pointer type therefore inherits its operators and members.
#define ICE_ITS_POINTER_TYPE(Target, Name)                                                                   \
    template <>                                                                                              \
    IceTSharedPointer<Target>::IceITSTypeInfoImpl IceTSharedPointer<Target>::sITSTypeInfo(                   \
        Name, &IceSharedPointerBase::sITSTypeInfo);

// This has no base, so lookups on any pointer type end in this object's tables.
IceSharedPointerBase::IceITSTypeInfoImpl IceSharedPointerBase::sITSTypeInfo("IceSharedPointerBase", nullptr);
IceObjParams::IceITSTypeInfoImpl IceObjParams::sITSTypeInfo("IceObjParams", nullptr);
// Each pointer type is registered just before its target type, so "X::SPtr" and "X" enter the
// registry one after the other.
ICE_ITS_POINTER_TYPE(IceWorkBase, "IceWorkBase::SPtr")
// Not IceResTaskScript::IceTaskScript, the class's own base: scripts see a work as a task.
IceWorkBase::IceITSTypeInfoImpl IceWorkBase::sITSTypeInfo("IceWorkBase", &IceTask::sITSTypeInfo);
// IceTaskNode's base, IceTNodeBase, is built further down. This chain is complete only after all
// of this file's static initialisation has run.
ICE_ITS_POINTER_TYPE(IceTaskNode, "IceTaskNode::SPtr")
IceTaskNode::IceITSTypeInfoImpl IceTaskNode::sITSTypeInfo("IceTaskNode", &IceTNodeBase::sITSTypeInfo);
// A lookup on a work searches IceWorkBase, IceTask, IceTaskNode and then IceTNodeBase, nearest
// first.
ICE_ITS_POINTER_TYPE(IceTask, "IceTask::SPtr")
IceTask::IceITSTypeInfoImpl IceTask::sITSTypeInfo("IceTask", &IceTaskNode::sITSTypeInfo);
// IceCoArgs has no base, so lookups on it search only its own tables.
ICE_ITS_POINTER_TYPE(IceTask::IceCoArgs, "IceTask::IceCoArgs::SPtr")
IceTask::IceCoArgs::IceITSTypeInfoImpl IceTask::IceCoArgs::sITSTypeInfo("IceTask::IceCoArgs", nullptr);
ICE_ITS_POINTER_TYPE(IceSharedInstance, "IceSharedInstance::SPtr")
IceSharedInstance::IceITSTypeInfoImpl IceSharedInstance::sITSTypeInfo("IceSharedInstance", nullptr);
// The two plain structs get no pointer type, unlike the shared-instance types around them.
IceStruct::IceITSTypeInfoImpl IceStruct::sITSTypeInfo("IceStruct", nullptr);
IceStruct2::IceITSTypeInfoImpl IceStruct2::sITSTypeInfo("IceStruct2", nullptr);
ICE_ITS_POINTER_TYPE(IceVar, "IceVar::SPtr")
IceVar::IceITSTypeInfoImpl IceVar::sITSTypeInfo("IceVar", nullptr);
// IceVar's object is built on the line before, so findField and findMethod on IceVar2 fall through
// to IceVar's tables.
ICE_ITS_POINTER_TYPE(IceVar2, "IceVar2::SPtr")
IceVar2::IceITSTypeInfoImpl IceVar2::sITSTypeInfo("IceVar2", &IceVar::sITSTypeInfo);
// IceTaskScript takes IceTask as its base, the same base IceWorkBase is given.
ICE_ITS_POINTER_TYPE(IceResTaskScript::IceTaskScript, "IceResTaskScript::IceTaskScript::SPtr")
IceResTaskScript::IceTaskScript::IceITSTypeInfoImpl
    IceResTaskScript::IceTaskScript::sITSTypeInfo("IceResTaskScript::IceTaskScript", &IceTask::sITSTypeInfo);
// The table and record base types register with neither a base nor a pointer type.
IceResTaskScript::IceTable::IceTableBase::IceITSTypeInfoImpl
    IceResTaskScript::IceTable::IceTableBase::sITSTypeInfo("IceResTaskScript::IceTable::IceTableBase",
                                                           nullptr);
IceResTaskScript::IceTable::IceRecordBase::IceITSTypeInfoImpl
    IceResTaskScript::IceTable::IceRecordBase::sITSTypeInfo("IceResTaskScript::IceTable::IceRecordBase",
                                                            nullptr);
// Until this line runs, the object named as IceTaskNode's base is unconstructed storage; only its
// address was taken.
IceTNodeBase::IceITSTypeInfoImpl IceTNodeBase::sITSTypeInfo("IceTNodeBase", nullptr);
// The scalar types follow, each without a base or pointer type. A later registration sits ahead of
// earlier ones in its bucket, so for equal hashes the one further down would be found.
ITSVoid::IceITSTypeInfoImpl ITSVoid::sITSTypeInfo("ITSVoid", nullptr);
ITSBool::IceITSTypeInfoImpl ITSBool::sITSTypeInfo("ITSBool", nullptr);
ITSUInt8::IceITSTypeInfoImpl ITSUInt8::sITSTypeInfo("ITSUInt8", nullptr);
ITSSInt8::IceITSTypeInfoImpl ITSSInt8::sITSTypeInfo("ITSSInt8", nullptr);
ITSUInt16::IceITSTypeInfoImpl ITSUInt16::sITSTypeInfo("ITSUInt16", nullptr);
ITSSInt16::IceITSTypeInfoImpl ITSSInt16::sITSTypeInfo("ITSSInt16", nullptr);
ITSUInt32::IceITSTypeInfoImpl ITSUInt32::sITSTypeInfo("ITSUInt32", nullptr);
ITSSInt32::IceITSTypeInfoImpl ITSSInt32::sITSTypeInfo("ITSSInt32", nullptr);
ITSUInt64::IceITSTypeInfoImpl ITSUInt64::sITSTypeInfo("ITSUInt64", nullptr);
ITSSInt64::IceITSTypeInfoImpl ITSSInt64::sITSTypeInfo("ITSSInt64", nullptr);
ITSFloat32::IceITSTypeInfoImpl ITSFloat32::sITSTypeInfo("ITSFloat32", nullptr);
