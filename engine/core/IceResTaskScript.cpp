#include "engine/core/IceResTaskScript.h"

IceResTaskScript::IceTaskScript::~IceTaskScript()
{
    // Reverse order of the fields, before the task part goes.
    mSharedObject.reset();
    mValueMap.clear();
    mScript.reset();
}

IceResTaskScript::IceTaskScript& IceResTaskScript::IceTaskScript::operator=(const IceTaskScript& other)
{
    setType(other.getType());
    mScript = other.mScript;
    if (this != &other)
    {
        mValueMap = other.mValueMap;
    }
    mSharedObject = other.mSharedObject;
    return *this;
}
