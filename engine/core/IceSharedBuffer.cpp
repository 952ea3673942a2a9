/*
 * Inflates a compressed body into a fresh shared buffer sized from the inflater's declared
 * expanded length.
 */
#include "engine/core/IceSharedBuffer.h"

#include "engine/core/IceInflater.h"

bool IceSharedBuffer::createInflated(SPtr& out, const uint8_t* bytes, uint32_t length)
{
    out.reset();
    IceInflater inflater(bytes, length);
    if (!inflater.ok())
    {
        return false;
    }
    SPtr buffer(new IceSharedBuffer(inflater.size()));
    // On a failed read or finish, `out` stays null from the reset above.
    if (!inflater.read(buffer->data(), buffer->size()) || !inflater.finish())
    {
        return false;
    }
    out = buffer;
    return true;
}
