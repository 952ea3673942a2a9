#pragma once

#include "engine/core/IceEvent.h"
#include "engine/core/IceShared.h"
#include "engine/render/IceCmdBuffer.h"

#include <cassert>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

/// The graphics engine: the command queue that every drawing part records into and the back end that
/// executes it once per frame. Recording never touches the device; execution never touches scenes or game
/// state. Main thread only, although the hand-off would also serve an executor on a thread of its own.
class IceSGraEng : public IceTSingleton<IceSGraEng>
{
public:
    // Defined in backend/IceGraBackEnd.h.
    class IceBackEnd;

    // GPU handles and resources, defined in IceGraRes.h.
    class IceHandleIB;
    class IceHandleVB;
    class IceHandleShader;
    class IceHandleTexture;
    class IceHandleRTarget;
    class IceResIB;
    class IceResVB;
    class IceResShader;
    class IceResTexture;
    class IceResRTarget;

    // The commands, defined in IceGraCmd.h; each class's kId is its handler-table index.
    class IceVertexElement;
    class CmdInit;
    class CmdBeginScene;
    class CmdEndScene;
    class CmdClear;
    class CmdFlip;
    class CmdReset;
    class CmdCreateIB;
    class CmdWriteIB;
    class CmdDeleteIB;
    class CmdSetCurrentIB;
    class CmdCreateVB;
    class CmdWriteVB;
    class CmdDeleteVB;
    class CmdSetCurrentVB;
    class CmdCreateShader;
    class CmdDeleteShader;
    class CmdSetCurrentShader;
    class CmdDraw;
    class CmdDrawIndexed;
    class CmdCreateTex;
    class CmdWriteTex;
    class CmdDeleteTex;
    class CmdSetCurrentTex;
    class CmdSetViewProjMat;
    class CmdSetCissorRect;
    class CmdSetBlendMode;
    class CmdSetSamplerState;
    class CmdCreateRTarget;
    class CmdSetCurrentRTarget;
    class CmdDeleteRTarget;
    class CmdSetFaceCullingMode;
    class CmdSetCurrentDisplay;
    class CmdTransferBuffer;
    class CmdSetModColor;
    class CmdSetAddColor;
    class CmdSetModelMat;

    /// Byte size of every frame's command buffer.
    static constexpr uint32_t kCmdBufferCapacity = 0x100000;

    /// Takes the back end chosen at start-up; the queue starts with both slots empty.
    explicit IceSGraEng(std::unique_ptr<IceBackEnd> backEnd);
    /// Shuts the back end down and frees it, then closes the queue.
    ~IceSGraEng() override;

    /// Starts a new recording buffer; called at the start of every frame and before a forced hand-off. The
    /// buffer the executor last consumed is taken again, emptied, when nothing else holds it: a frame's
    /// buffer is a large block, and a new one every frame costs the allocator and the page tables more
    /// than the frame's commands do.
    void resetRecordBuffer();

    /// Places a copy of `cmd` in the recording buffer. Returns false when it was dropped: no recording
    /// buffer, the buffer already run, or its end would reach the capacity. Dropped records are counted
    /// (droppedRecords).
    template <class T> bool record(const T& cmd);
    bool recordCreateTex(const CmdCreateTex& cmd);
    bool recordWriteTex(const CmdWriteTex& cmd);

    /// Passes the recording buffer to the executor; waits until the executor has consumed the previous one.
    void handOff();
    /// Waits for a hand-off, then runs every record in recording order: its handler, then its destructor.
    /// A record placed during the run runs in it; the buffer is then sealed, so nothing more is recorded
    /// until the next reset. Returns true when the queue is shut down (nothing run), false after a normal
    /// run.
    bool executeCommands();
    /// Waits until the executor has consumed the last buffer handed over; returns at once when none is out.
    void waitConsumed() { mQueue.consumed.wait(); }

    IceBackEnd& backEnd() { return *mBackEnd; }
    IceGraCmd::IceCmdBuffer* recordBuffer() const { return mQueue.recording.get(); }
    IceGraCmd::IceCmdBuffer* executeBuffer() const { return mQueue.executing.get(); }
    /// Every record dropped since the engine started: for want of room, or recorded outside a frame.
    uint32_t droppedRecords() const { return mQueue.dropped; }
    /// Of those, the records a frame's buffer had no room for: the frame drew without them.
    uint32_t droppedForRoom() const { return mQueue.droppedForRoom; }

private:
    struct IceCmdQueue
    {
        IceEvent consumed{true};
        IceEvent ready{false};
        IceGraCmd::IceCmdBuffer::SPtr recording;
        IceGraCmd::IceCmdBuffer::SPtr executing;
        /// The last buffer consumed, kept for the next recording.
        IceGraCmd::IceCmdBuffer::SPtr spare;
        uint32_t capacity = kCmdBufferCapacity;
        bool shutDown = false;
        uint32_t dropped = 0;
        uint32_t droppedForRoom = 0;
    };

    void* reserveRecord(uint32_t size);
    void closeCommandQueue();

    std::unique_ptr<IceBackEnd> mBackEnd;
    IceCmdQueue mQueue;
};

template <class T> bool IceSGraEng::record(const T& cmd)
{
    static_assert(std::is_base_of_v<IceGraCmd::Cmd, T>, "only commands are recorded");
    static_assert(alignof(T) <= IceGraCmd::kRecordAlign && sizeof(T) % IceGraCmd::kRecordAlign == 0,
                  "a record must keep the next one aligned");
    assert(cmd.size() == static_cast<int32_t>(sizeof(T)));
    void* place = reserveRecord(sizeof(T));
    if (place == nullptr)
    {
        return false;
    }
    new (place) T(cmd);
    return true;
}
