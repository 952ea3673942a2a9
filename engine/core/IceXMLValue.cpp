#include "engine/core/IceXMLValue.h"

IceXMLValue* IceXMLValue::empty()
{
    // Counted once and never released, so strong pointers to it never delete it, even at exit.
    static IceXMLValue* const sEmpty = []
    {
        auto* value = new IceXMLValue("", "");
        value->sharedRetain();
        return value;
    }();
    return sEmpty;
}
