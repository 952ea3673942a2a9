/*
 * Initialisation always reports no store platform; callbacks and shutdown do nothing.
 */
#include "engine/platform/host/IceHostStore.h"

bool IceHostStoreInit()
{
    return false;
}

void IceHostStoreRunCallbacks() {}

void IceHostStoreShutdown() {}
