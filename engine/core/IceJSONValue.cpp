#include "engine/core/IceJSONValue.h"

IceJSONValue* IceJSONValue::empty()
{
    // Counted once and never released, so strong pointers to it never delete it, even at exit.
    static IceJSONValue* const sEmpty = []
    {
        auto* value = new IceJSONValue("", "");
        value->sharedRetain();
        return value;
    }();
    return sEmpty;
}
