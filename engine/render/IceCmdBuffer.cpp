/*
 * Lays commands end to end in the shared block: reserve moves the write position forward and
 * takeNext moves the read position; records never taken are destroyed in place by the destructor
 * and by rewind.
 */
#include "engine/render/IceCmdBuffer.h"

#include <cassert>

namespace IceGraCmd
{
IceCmdBuffer::~IceCmdBuffer()
{
    while (Cmd* cmd = takeNext())
    {
        cmd->~Cmd();
    }
}

void IceCmdBuffer::rewind()
{
    while (Cmd* cmd = takeNext())
    {
        cmd->~Cmd();
    }
    mWritePos = 0;
    mReadPos = 0;
    mDropped = 0;
    mSealed = false;
}

void* IceCmdBuffer::reserve(uint32_t size)
{
    assert(size % kRecordAlign == 0);
    // With capacity 64 and write position 56, an 8-byte record sums to 64, which is not below 64,
    // so it is refused; the 64-bit sum cannot wrap.
    if (!mSealed && static_cast<uint64_t>(mWritePos) + size < this->size())
    {
        void* place = data() + mWritePos;
        mWritePos += size;
        return place;
    }
    ++mDropped;
    return nullptr;
}

Cmd* IceCmdBuffer::takeNext()
{
    if (mReadPos >= mWritePos)
    {
        return nullptr;
    }
    Cmd* cmd = reinterpret_cast<Cmd*>(data() + mReadPos);
    assert(cmd->size() > 0 && static_cast<uint32_t>(cmd->size()) <= mWritePos - mReadPos);
    mReadPos += static_cast<uint32_t>(cmd->size());
    return cmd;
}
} // namespace IceGraCmd
