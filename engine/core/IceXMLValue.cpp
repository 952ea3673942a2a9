/*
 * Creates the shared empty value on the first call and never frees it.
 */
#include "engine/core/IceXMLValue.h"

IceXMLValue* IceXMLValue::empty()
{
    static IceXMLValue* const sEmpty = keepForever(new IceXMLValue("", ""));
    return sEmpty;
}
