#pragma once

#include "engine/core/IceSharedBuffer.h"

#include <cstdint>

namespace IceGraCmd
{
/// Number of command ids, 0..35; the back end's handler table has one slot per id.
constexpr int32_t kCmdCount = 36;

/// Records lie end to end in a block from operator new; every record holds pointers, so keeping each size a
/// multiple of 8 keeps the next record aligned.
constexpr uint32_t kRecordAlign = 8;

/// Base of every recorded command: its id selects the handler, its size (header included) the next record.
class Cmd
{
public:
    virtual ~Cmd() = default;
    Cmd& operator=(const Cmd&) = delete;

    int32_t id() const { return mId; }
    int32_t size() const { return mSize; }

protected:
    Cmd(int32_t id, int32_t size) : mId(id), mSize(size) {}
    Cmd(const Cmd&) = default;

private:
    int32_t mId;
    int32_t mSize;
};

/// One frame's recorded commands. A record placed here is owned by the buffer until the executor destroys
/// it; records never executed are destroyed with the buffer, so the references they hold are not lost.
class IceCmdBuffer : public IceSharedBuffer
{
public:
    using SPtr = IceTSharedPointer<IceCmdBuffer>;

    explicit IceCmdBuffer(uint32_t capacity) : IceSharedBuffer(capacity) {}
    ~IceCmdBuffer() override;

    /// Room for a record of `size` bytes, or null when its end would reach the capacity (the last byte of
    /// the block is never used) or the buffer is sealed; a refusal is counted.
    void* reserve(uint32_t size);
    /// Makes a consumed buffer ready to record another frame: records never run are destroyed, both
    /// positions go back to the start, and the refusals and the seal are forgotten.
    void rewind();
    /// Closes the buffer to recording once the executor has run past its write position: a record placed
    /// later would never run.
    void seal() { mSealed = true; }
    bool sealed() const { return mSealed; }
    /// The next record to execute, with the read position moved past it; null at the write position.
    Cmd* takeNext();

    uint32_t writePos() const { return mWritePos; }
    uint32_t readPos() const { return mReadPos; }
    /// Records refused by this buffer: for want of room, or after it was sealed.
    uint32_t droppedCount() const { return mDropped; }

private:
    uint32_t mWritePos = 0;
    uint32_t mReadPos = 0;
    uint32_t mDropped = 0;
    bool mSealed = false;
};
} // namespace IceGraCmd
