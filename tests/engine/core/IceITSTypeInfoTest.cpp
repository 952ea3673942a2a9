/*
 * Checks the script type registry and the information it keeps for each type. It covers the name
 * lookup and base of every listed type, the member tables before and after registerMembers, and
 * how a type builds, copies and destroys instances. Registration changes process-wide tables, so a
 * global gtest environment records the untouched tables before any test runs, and a test reports
 * those records later. registerAll registers members on every listed type that is found. Tests
 * that look up members call it first, and a repeat call is expected to leave every table as it
 * was.
 */
#include "engine/core/IceITSEngineTypes.h"
#include "engine/core/IceITSSampleTypes.h"
#include "engine/core/IceITSTypeInfo.h"
#include "engine/core/ITSScalar.h"

#include "tests/engine/core/IceITSTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One expected registry entry: the type's name text and the name text of its base, or null when
// the type has no base.
struct RegisteredType
{
    const char* name;
    const char* base;
};

// Every script-visible type in registration order, with its base.
const RegisteredType kRegistered[] = {
    {"IceSharedPointerBase", nullptr},
    {"IceObjParams", nullptr},
    {"IceWorkBase::SPtr", "IceSharedPointerBase"},
    {"IceWorkBase", "IceTask"},
    {"IceTaskNode::SPtr", "IceSharedPointerBase"},
    {"IceTaskNode", "IceTNodeBase"},
    {"IceTask::SPtr", "IceSharedPointerBase"},
    {"IceTask", "IceTaskNode"},
    {"IceTask::IceCoArgs::SPtr", "IceSharedPointerBase"},
    {"IceTask::IceCoArgs", nullptr},
    {"IceSharedInstance::SPtr", "IceSharedPointerBase"},
    {"IceSharedInstance", nullptr},
    {"IceStruct", nullptr},
    {"IceStruct2", nullptr},
    {"IceVar::SPtr", "IceSharedPointerBase"},
    {"IceVar", nullptr},
    {"IceVar2::SPtr", "IceSharedPointerBase"},
    {"IceVar2", "IceVar"},
    {"IceResTaskScript::IceTaskScript::SPtr", "IceSharedPointerBase"},
    {"IceResTaskScript::IceTaskScript", "IceTask"},
    {"IceResTaskScript::IceTable::IceTableBase", nullptr},
    {"IceResTaskScript::IceTable::IceRecordBase", nullptr},
    {"IceTNodeBase", nullptr},
    {"ITSVoid", nullptr},
    {"ITSBool", nullptr},
    {"ITSUInt8", nullptr},
    {"ITSSInt8", nullptr},
    {"ITSUInt16", nullptr},
    {"ITSSInt16", nullptr},
    {"ITSUInt32", nullptr},
    {"ITSSInt32", nullptr},
    {"ITSUInt64", nullptr},
    {"ITSSInt64", nullptr},
    {"ITSFloat32", nullptr},
};
// Pins the list's length, so an entry added or dropped without updating this count stops the
// build.
static_assert(std::size(kRegistered) == 34);

// Keys any registration could use.
const char* const kProbeKeys[] = {"ITSUInt32", "ITSSInt32", "ITSBool", "ITSUInt16", "ITSSInt16",
                                  "ITSUInt8",  "ITSSInt8",  "sint32",  "IceVar"};

// What the tables hold before any member registration, observed once before the first test runs: tests
// that register members change process-wide tables for good.
std::vector<std::string> gPristineFindings;

// gtest runs this SetUp before the first test and writes one finding for each departure from the
// untouched state. An empty gPristineFindings means every listed type was registered, had an
// assignment keyed by its own hash and a selection keyed by 0, no other operator under any probed
// key, and no getInstance method or mValue field.
class PristineTablesProbe : public ::testing::Environment
{
public:
    void SetUp() override
    {
        for (const RegisteredType& entry : kRegistered)
        {
            const IceITSTypeInfo* type = IceITSTypeRegistry::find(IceNameHash(entry.name));
            if (type == nullptr)
            {
                gPristineFindings.push_back(std::string(entry.name) + ": not registered");
                continue;
            }
            // Assignment is keyed by the type's own name hash, while selection below is keyed by
            // 0.
            if (type->findOperator(kIceITSOpAssign, type->getNameHash()) == nullptr)
            {
                gPristineFindings.push_back(std::string(entry.name) + ": no assignment");
            }
            if (type->findOperator(kIceITSOpSelect, 0) == nullptr)
            {
                gPristineFindings.push_back(std::string(entry.name) + ": no selection");
            }
            // Every other operator index is probed under key 0, the type's own hash and each of
            // kProbeKeys, and a hit under any of them is a finding.
            for (uint32_t index = 0; index < kIceITSOperatorCount; ++index)
            {
                if (index == kIceITSOpSelect || index == kIceITSOpAssign)
                {
                    continue;
                }
                bool found = type->findOperator(index, 0) != nullptr ||
                             type->findOperator(index, type->getNameHash()) != nullptr;
                for (const char* key : kProbeKeys)
                {
                    found = found || type->findOperator(index, IceNameHash(key)) != nullptr;
                }
                if (found)
                {
                    gPristineFindings.push_back(std::string(entry.name) + ": operator " +
                                                std::to_string(index));
                }
            }
            // owner starts non-null and is passed by reference; on a miss findMethod is expected
            // to clear it, so a non-null owner is a finding even when no method comes back.
            const IceITSTypeInfo* owner = type;
            if (type->findMethod(IceNameHash("getInstance"), owner) != nullptr || owner != nullptr ||
                type->findField(IceNameHash("mValue"), owner) != nullptr)
            {
                gPristineFindings.push_back(std::string(entry.name) + ": members before registration");
            }
        }
    }
};

// Registering at namespace scope hands the environment to gtest before main runs the tests; the
// pointer itself is never read.
[[maybe_unused]] ::testing::Environment* const kPristineProbe =
    ::testing::AddGlobalTestEnvironment(new PristineTablesProbe);

// Names that are not found are skipped here; FindsEveryRegisteredTypeWithItsNameHashAndBase is the
// test that reports them.
void registerAll()
{
    for (const RegisteredType& entry : kRegistered)
    {
        if (IceITSTypeInfo* type = IceITSTypeRegistry::find(IceNameHash(entry.name)))
        {
            type->registerMembers();
        }
    }
}
} // namespace

TEST(IceITSTypeRegistry, FindsEveryRegisteredTypeWithItsNameHashAndBase)
{
    for (const RegisteredType& entry : kRegistered)
    {
        SCOPED_TRACE(entry.name);
        // findITSType has already recorded a failure when this is null; the ASSERT stops this case
        // before the name is read through a null pointer.
        const IceITSTypeInfo* type = findITSType(entry.name);
        ASSERT_NE(type, nullptr);
        EXPECT_STREQ(type->getNameText(), entry.name);
        EXPECT_TRUE(type->getName().equals(entry.name));
        EXPECT_EQ(type->getNameHash(), IceNameHash(entry.name));
        if (entry.base == nullptr)
        {
            EXPECT_EQ(type->getBase(), nullptr);
        }
        else
        {
            ASSERT_NE(type->getBase(), nullptr);
            EXPECT_STREQ(type->getBase()->getNameText(), entry.base);
        }
    }
}

// These are lower-case scalar spellings and a nested name that are not in the registry, plus the
// empty name; each lookup must answer null.
TEST(IceITSTypeRegistry, UnregisteredNamesAreNotFound)
{
    for (const char* name : {"sint32", "uint32", "bool", "IceWorkBase::IceHandler", ""})
    {
        EXPECT_EQ(IceITSTypeRegistry::find(IceNameHash(name)), nullptr) << name;
    }
}

TEST(IceITSTypeInfo, OnlySelectionAndAssignmentExistBeforeMemberRegistration)
{
    // Only reports what PristineTablesProbe saw before any test ran, so the order in which tests
    // run cannot change the result.
    EXPECT_TRUE(gPristineFindings.empty()) << ::testing::PrintToString(gPristineFindings);
}

TEST(IceITSTypeInfo, ClassesAnswerTheirTypeInformation)
{
    IceTaskNode node;
    EXPECT_EQ(node.getTypeInfo(), findITSType("IceTaskNode"));
    const IceTask::SPtr task(new IceTask);
    // A plain IceTask is expected to answer the IceTaskNode information, not the IceTask entry,
    // while the script task below answers its own entry.
    EXPECT_EQ(task->getTypeInfo(), findITSType("IceTaskNode"));
    IceObjParams params;
    EXPECT_EQ(params.getTypeInfo(), findITSType("IceObjParams"));
    const IceResTaskScript::IceTaskScript::SPtr script(new IceResTaskScript::IceTaskScript);
    EXPECT_EQ(script->getTypeInfo(), findITSType("IceResTaskScript::IceTaskScript"));

    // A work answers its own through either part.
    const IceWorkBase::SPtr work(new IceWorkBase);
    // Both bindings are implicit conversions of the same work object; getTypeInfo must answer
    // IceWorkBase through either base reference.
    const IceTaskNode& asTask = *work;
    const IceObjParams& asParams = *work;
    EXPECT_EQ(asTask.getTypeInfo(), findITSType("IceWorkBase"));
    EXPECT_EQ(asParams.getTypeInfo(), findITSType("IceWorkBase"));
}

TEST(IceITSTypeInfo, WorkAssignmentCopiesTheScriptPartWithoutMovingCounts)
{
    const IceITSTypeInfo* type = findITSType("IceWorkBase");
    const IceWorkBase::SPtr a(new IceWorkBase);
    const IceWorkBase::SPtr b(new IceWorkBase);
    type->assign(b.get(), a.get());
    EXPECT_EQ(b->getScript(), nullptr);
    EXPECT_EQ(b->getSharedObject(), nullptr);
    EXPECT_TRUE(b->getValueMap().empty());
    // Assignment copies the fields only; each object's reference count belongs to that object and
    // stays at 1.
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(b->refCount(), 1);

    const IceResTaskScript::IceScriptObject::SPtr script(new IceResTaskScript::IceScriptObject);
    a->setScript(script.get());
    a->getValueMap()[1] = 2;
    a->setType(9);
    type->assign(b.get(), a.get());
    EXPECT_EQ(b->getScript(), script.get());
    // Three references: the local SPtr, a's script and b's script, so the assignment added exactly
    // one reference.
    EXPECT_EQ(script->refCount(), 3);
    EXPECT_EQ(b->getValueMap().at(1), 2u);
    EXPECT_EQ(b->getType(), 9u);

    // Instances built by the type information are works with an empty script part.
    void* fresh = type->newInstance();
    // newInstance hands back raw storage, so teardown destroys the one element with destructArray
    // and then frees the storage with ::operator delete, not delete.
    EXPECT_EQ(static_cast<IceWorkBase*>(fresh)->getScript(), nullptr);
    type->destructArray(fresh, 1);
    ::operator delete(fresh);
}

TEST(IceITSTypeInfo, ScalarSizesAndAlignedSizes)
{
    struct Row
    {
        const char* name;
        uint32_t size;
        uint32_t aligned;
    };
    // Types narrower than 4 bytes round up to an aligned size of 4; the 8-byte scalars and the
    // 12-byte structs are already multiples of 4 and keep their size.
    const Row rows[] = {
        {"ITSVoid", 1, 4},      {"ITSBool", 1, 4},   {"ITSUInt8", 1, 4},   {"ITSSInt8", 1, 4},
        {"ITSUInt16", 2, 4},    {"ITSSInt16", 2, 4}, {"ITSUInt32", 4, 4},  {"ITSSInt32", 4, 4},
        {"ITSUInt64", 8, 8},    {"ITSSInt64", 8, 8}, {"ITSFloat32", 4, 4}, {"IceStruct", 12, 12},
        {"IceStruct2", 12, 12},
    };
    for (const Row& row : rows)
    {
        const IceITSTypeInfo* type = findITSType(row.name);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->getSize(), row.size) << row.name;
        EXPECT_EQ(type->getAlignedSize(), row.aligned) << row.name;
    }
    // Object sizes are those of this build; the aligned size only rounds them up to 4.
    EXPECT_EQ(findITSType("IceTask")->getSize(), sizeof(IceTask));
    EXPECT_EQ(findITSType("IceObjParams")->getAlignedSize() % 4, 0u);
    EXPECT_EQ(findITSType("IceVar2::SPtr")->getSize(), sizeof(IceVar2::SPtr));
}

TEST(IceITSTypeInfo, MembersAreFoundAlongTheBaseChainWithTheirOwner)
{
    // Member tables are filled only by registration, so this test registers every listed type
    // first.
    registerAll();
    const IceITSTypeInfo* owner = nullptr;

    IceITSTypeInfo* workPtr = findITSType("IceWorkBase::SPtr");
    const IceITSMethod* getInstance = workPtr->findMethod(IceNameHash("getInstance"), owner);
    ASSERT_NE(getInstance, nullptr);
    // owner names the type whose table held the member; here that is the pointer type itself.
    EXPECT_EQ(owner, workPtr);
    EXPECT_EQ(getInstance->isStatic, 0);

    IceITSTypeInfo* var = findITSType("IceVar");
    // mValue sits in IceVar's table, so the lookup from IceVar2 walks one base up, reports IceVar
    // as owner and hands back the same record as a direct lookup.
    const IceITSField* field = findITSType("IceVar2")->findField(IceNameHash("mValue"), owner);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(owner, var);
    EXPECT_EQ(field, var->findField(IceNameHash("mValue"), owner));
    // The field's type hash is the unregistered spelling sint32, so field types need not be
    // registered types.
    EXPECT_EQ(field->typeHash, IceNameHash("sint32"));

    // IceTask finds IceTNodeBase's methods two bases up.
    const IceITSMethod* getType = findITSType("IceTask")->findMethod(IceNameHash("getType"), owner);
    ASSERT_NE(getType, nullptr);
    EXPECT_EQ(owner, findITSType("IceTNodeBase"));

    // An operator of the base answers for the derived type.
    EXPECT_EQ(findITSType("IceVar2")->findOperator(kIceITSOpMultiply, IceNameHash("IceVar")),
              var->findOperator(kIceITSOpMultiply, IceNameHash("IceVar")));

    // owner is set beforehand to show that a miss resets it to null rather than leaving the old
    // value.
    owner = var;
    EXPECT_EQ(findITSType("IceVar2")->findMethod(IceNameHash("nothing"), owner), nullptr);
    EXPECT_EQ(owner, nullptr);
    owner = var;
    EXPECT_EQ(var->findField(IceNameHash("nothing"), owner), nullptr);
    EXPECT_EQ(owner, nullptr);
    // IceVar has a multiply keyed by IceVar but no add, and index kIceITSOperatorCount, one past
    // the last index, must answer null.
    EXPECT_EQ(var->findOperator(kIceITSOpAdd, IceNameHash("IceVar")), nullptr);
    EXPECT_EQ(var->findOperator(kIceITSOperatorCount, 0), nullptr);
}

TEST(IceITSTypeInfo, RegisteringMembersTwiceLeavesTheTablesAsTheyWere)
{
    // The first call makes sure members exist, so the snapshots compare a second registration
    // against a first.
    registerAll();
    struct Snapshot
    {
        IceITSOperatorFunc ops[kIceITSOperatorCount];
        const IceITSField* field;
        IceITSField fieldValue;
        IceITSNativeFunc method;
        size_t signatureSize;
    };
    // take reads every operator keyed by ITSUInt32, one field and one method. The ITSUInt32
    // snapshot passes 0 for both hashes, so it compares mainly the operators.
    auto take = [](const IceITSTypeInfo* type, uint32_t fieldHash, uint32_t methodKey)
    {
        Snapshot s{};
        for (uint32_t i = 0; i < kIceITSOperatorCount; ++i)
        {
            s.ops[i] = type->findOperator(i, IceNameHash("ITSUInt32"));
        }
        const IceITSTypeInfo* owner = nullptr;
        s.field = type->findField(fieldHash, owner);
        if (s.field != nullptr)
        {
            // The record is copied so that a changed offset shows even when the record stays at
            // the same address.
            s.fieldValue = *s.field;
        }
        const IceITSMethod* m = type->findMethod(methodKey, owner);
        s.method = m != nullptr ? m->function : nullptr;
        s.signatureSize = m != nullptr ? m->signature.size() : 0;
        return s;
    };
    IceITSTypeInfo* u32 = findITSType("ITSUInt32");
    IceITSTypeInfo* st = findITSType("IceStruct");
    const Snapshot before32 = take(u32, 0, 0);
    const Snapshot beforeStruct = take(st, IceNameHash("mValue2"), IceNameHash("construct"));
    registerAll();
    const Snapshot after32 = take(u32, 0, 0);
    const Snapshot afterStruct = take(st, IceNameHash("mValue2"), IceNameHash("construct"));
    for (uint32_t i = 0; i < kIceITSOperatorCount; ++i)
    {
        EXPECT_EQ(before32.ops[i], after32.ops[i]) << i;
    }
    EXPECT_EQ(beforeStruct.field, afterStruct.field);
    EXPECT_EQ(beforeStruct.fieldValue.offset, afterStruct.fieldValue.offset);
    EXPECT_EQ(beforeStruct.method, afterStruct.method);
    EXPECT_EQ(beforeStruct.signatureSize, afterStruct.signatureSize);
    // Keeps the method comparison from passing with both sides null.
    EXPECT_NE(beforeStruct.method, nullptr);
}

TEST(IceITSTypeInfo, CountedPointerInstancesStartNullAndReleaseTheirTargets)
{
    const IceITSTypeInfo* taskPtr = findITSType("IceTask::SPtr");
    void* fresh = taskPtr->newInstance();
    // The first bytes of a fresh counted pointer are read through memcpy and must be a null
    // pointer.
    EXPECT_EQ(readBytes<void*>(fresh), nullptr);
    taskPtr->destructArray(fresh, 1);
    ::operator delete(fresh);

    const IceITSTypeInfo* varPtr = findITSType("IceVar::SPtr");
    // Raw storage for two pointers; constructArray must run before anything is assigned through
    // them.
    alignas(IceVar::SPtr) unsigned char storage[2 * sizeof(IceVar::SPtr)];
    varPtr->constructArray(storage, 2);
    int deletions = 0;
    auto* pointers = reinterpret_cast<IceVar::SPtr*>(storage);
    pointers[0] = new IceITSWatched<IceVar>(&deletions);
    pointers[1] = new IceITSWatched<IceVar>(&deletions);

    // Assignment counts the source's target: both pointers then hold the second object.
    varPtr->assign(&pointers[0], &pointers[1]);
    // The first object lost its only reference and was deleted; the second is now held by both
    // slots.
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(pointers[1]->refCount(), 2);

    // Destroying both slots takes the second object's count from 2 to 0, and both slots then read
    // null.
    varPtr->destructArray(storage, 2);
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(readBytes<void*>(storage), nullptr);
    EXPECT_EQ(readBytes<void*>(storage + sizeof(IceVar::SPtr)), nullptr);
}

TEST(IceITSTypeInfo, ObjectInstancesAreBuiltAndCopiedByValueMembers)
{
    const IceITSTypeInfo* taskInfo = findITSType("IceTask");
    void* a = taskInfo->newInstance();
    void* b = taskInfo->newInstance();
    auto* taskA = static_cast<IceTask*>(a);
    auto* taskB = static_cast<IceTask*>(b);
    IceTaskNode child;
    child.sharedRetain(); // held by this test, so the detach of the tree does not delete it
    taskB->addChildTask(&child);
    taskA->setType(7);
    taskInfo->assign(b, a);
    // Only value members move from a to b, so b takes a's type 7.
    EXPECT_EQ(taskB->getType(), 7u);
    // The destination keeps its tree and its coroutines.
    EXPECT_EQ(taskB->getChildCount(), 1u);
    EXPECT_EQ(taskB->getLiveContextCount(), 1);
    taskInfo->destructArray(a, 1);
    taskInfo->destructArray(b, 1);
    ::operator delete(a);
    ::operator delete(b);
    // Destroying b detached its child, so the child's parent reads null; the retain above keeps
    // the child alive for this check.
    EXPECT_EQ(child.getParent(), nullptr);

    const IceITSTypeInfo* argsInfo = findITSType("IceTask::IceCoArgs");
    IceTask::IceCoArgs src;
    src.isEnd = true;
    const IceTask::IceCoArgs::SPtr dst(new IceTask::IceCoArgs);
    argsInfo->assign(dst.get(), &src);
    EXPECT_TRUE(dst->isEnd);
    // Copying into a counted destination leaves its reference count at 1.
    EXPECT_EQ(dst->refCount(), 1);
}
