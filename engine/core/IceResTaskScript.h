#pragma once

// The task-script system. No script resource is ever loaded here: a task's script part stays empty unless
// code fills it, and the script object it may point at only needs a plain count and a deleting destructor.

#include "engine/core/IceObject.h"
#include "engine/core/IceTask.h"

#include <cstdint>
#include <map>

class IceResTaskScript
{
public:
    /// What a task's script reference points at: counted without a lock (main thread), deleted at 0.
    class IceScriptObject : public IceTSharedInstance<IceScriptObject>
    {
    public:
        using SPtr = IceTSharedPointer<IceScriptObject>;
    };

    class IceTaskScript;
    /// Script tables and their handles (IceResTaskScriptTable.h).
    class IceTable;
};

/// The task base of every work object: a task with an optional script object and two slots of script state.
class IceResTaskScript::IceTaskScript : public IceTask
{
    ICE_DECLARE_ITS_TYPE()

public:
    using SPtr = IceTSharedPointer<IceTaskScript>;
    using ValueMap = std::map<uint32_t, uint32_t>;

    IceTaskScript() = default;
    ~IceTaskScript() override;
    IceTaskScript(const IceTaskScript&) = delete;

    /// Copies the node type and the script part. The destination keeps its own tree links, coroutines and
    /// strong count.
    IceTaskScript& operator=(const IceTaskScript& other);

    IceITSTypeInfo* getTypeInfo() const override;

    IceScriptObject* getScript() const { return mScript.get(); }
    void setScript(IceScriptObject* script) { mScript = script; }
    const ValueMap& getValueMap() const { return mValueMap; }
    ValueMap& getValueMap() { return mValueMap; }
    IceObject* getSharedObject() const { return mSharedObject.get(); }
    void setSharedObject(IceObject* object) { mSharedObject = object; }

private:
    IceScriptObject::SPtr mScript;
    ValueMap mValueMap;
    IceObject::SPtr mSharedObject;
};
