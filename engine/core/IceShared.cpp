#include "engine/core/IceShared.h"

std::recursive_mutex& IceSharedLock()
{
    // Never destroyed: shared objects released by static destructors at exit still need it.
    static std::recursive_mutex* lock = new std::recursive_mutex;
    return *lock;
}
