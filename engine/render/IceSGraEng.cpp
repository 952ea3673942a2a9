#include "engine/render/IceSGraEng.h"

#include "engine/render/IceGraCmd.h"
#include "engine/render/backend/IceGraBackEnd.h"

IceSGraEng::IceSGraEng(std::unique_ptr<IceBackEnd> backEnd) : mBackEnd(std::move(backEnd))
{
    assert(mBackEnd != nullptr);
}

IceSGraEng::~IceSGraEng()
{
    mBackEnd->shutdown();
    mBackEnd.reset();
    closeCommandQueue();
}

void IceSGraEng::resetRecordBuffer()
{
    IceGraCmd::IceCmdBuffer::SPtr spare = mQueue.spare;
    mQueue.spare.reset();
    // Only the queue may hold a buffer it records into again: a holder elsewhere would see it change.
    if (spare && spare->refCount() == 1 && spare->size() == mQueue.capacity)
    {
        spare->rewind();
        mQueue.recording = spare;
    }
    else
    {
        mQueue.recording = new IceGraCmd::IceCmdBuffer(mQueue.capacity);
    }
}

bool IceSGraEng::recordCreateTex(const CmdCreateTex& cmd)
{
    return record(cmd);
}

bool IceSGraEng::recordWriteTex(const CmdWriteTex& cmd)
{
    return record(cmd);
}

void* IceSGraEng::reserveRecord(uint32_t size)
{
    // Recording outside a frame (no buffer, the buffer already handed off, or after shutdown) loses the
    // record too: count it the same way.
    IceGraCmd::IceCmdBuffer* buffer = mQueue.recording.get();
    void* place = buffer != nullptr ? buffer->reserve(size) : nullptr;
    if (place == nullptr)
    {
        ++mQueue.dropped;
        if (buffer != nullptr && !buffer->sealed())
        {
            ++mQueue.droppedForRoom;
        }
    }
    return place;
}

void IceSGraEng::handOff()
{
    mQueue.consumed.wait();
    if (mQueue.shutDown)
    {
        return;
    }
    mQueue.consumed.reset();
    // The executor has consumed the buffer it had: it is kept for the next recording.
    mQueue.spare = mQueue.executing;
    mQueue.executing = mQueue.recording;
    mQueue.ready.set();
}

bool IceSGraEng::executeCommands()
{
    mQueue.ready.wait();
    mQueue.ready.reset();
    if (mQueue.shutDown)
    {
        return true;
    }
    if (IceGraCmd::IceCmdBuffer* buffer = mQueue.executing.get())
    {
        while (IceGraCmd::Cmd* cmd = buffer->takeNext())
        {
            mBackEnd->run(*cmd);
            // The memory belongs to the block; destroying the record drops its references now, so a handle
            // held last by a delete command dies right after that command's handler.
            cmd->~Cmd();
        }
        // A record placed while the run goes on (the delete of a resource whose last holder was a record
        // just destroyed) still runs above, in order; one placed after this point never would.
        buffer->seal();
    }
    mQueue.consumed.set();
    return false;
}

void IceSGraEng::closeCommandQueue()
{
    // Once closed, a hand-off or an execution returns at once instead of waiting on a queue that is gone.
    mQueue.shutDown = true;
    mQueue.ready.set();
    mQueue.consumed.set();
    mQueue.executing.reset();
    mQueue.recording.reset();
    mQueue.spare.reset();
}
