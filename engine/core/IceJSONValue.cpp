/*
 * Creates the shared empty node on first call and returns that same node afterwards.
 */
#include "engine/core/IceJSONValue.h"

IceJSONValue* IceJSONValue::empty()
{
    static IceJSONValue* const sEmpty = keepForever(new IceJSONValue("", ""));
    return sEmpty;
}
