#pragma once

#include "engine/core/IceSharedBuffer.h"
#include "engine/render/IceCmdBuffer.h"
#include "engine/render/IceSGraEng.h"

#include <array>
#include <cstdint>

/// The one seam between the command stream and a device: 36 handlers indexed by command id. A back end
/// derives from this, fills a table with its handlers and keeps what its device needs. Handlers never
/// record; to do another command's work again (re-creating resources after a reset) they run it here.
class IceSGraEng::IceBackEnd
{
public:
    using Handler = void (*)(IceBackEnd& backEnd, IceGraCmd::Cmd& cmd);
    using HandlerTable = std::array<Handler, IceGraCmd::kCmdCount>;

    explicit IceBackEnd(const HandlerTable& handlers) : mHandlers(handlers) {}
    virtual ~IceBackEnd() = default;
    IceBackEnd(const IceBackEnd&) = delete;
    IceBackEnd& operator=(const IceBackEnd&) = delete;

    /// Releases the device; the engine calls it before freeing the back end.
    virtual void shutdown() {}

    /// Runs the handler for the command's id; an id outside the table or an empty slot does nothing.
    void run(IceGraCmd::Cmd& cmd);

    /// Puts `F`, a handler member of back end `B` taking command `C`, in the slot of C's id.
    template <class B, class C, void (B::*F)(C&)> static constexpr void bind(HandlerTable& table)
    {
        table[C::kId] = &thunk<B, C, F>;
    }
    static constexpr bool isComplete(const HandlerTable& table)
    {
        for (Handler handler : table)
        {
            if (handler == nullptr)
            {
                return false;
            }
        }
        return true;
    }

    /// The screen size: what the device took from the window at creation, or the last reset's size.
    uint32_t backBufferWidth() const { return mBackBufferWidth; }
    uint32_t backBufferHeight() const { return mBackBufferHeight; }
    /// 1 windowed, 0 full screen.
    uint8_t windowed() const { return mWindowed; }
    /// Size of the target that draws go to, used for scissor rectangles.
    uint32_t targetWidth() const { return mTargetWidth; }
    uint32_t targetHeight() const { return mTargetHeight; }

    /// The part of a texture write that lands inside the texture.
    struct TexWrite
    {
        /// Texture pixels; right and bottom exclusive.
        int32_t left, top, right, bottom;
        /// The block's pixel that lands on (left, top).
        const uint8_t* source;
        /// Bytes from one block row to the next.
        uint32_t sourcePitch;
    };
    /// Clips a texture write against its texture (`width` × `height` pixels, `format`). False when nothing
    /// is to be written: another format, an empty block, a block wholly outside, or a pixel buffer shorter
    /// than the block.
    [[nodiscard]] static bool clipTexWrite(const CmdWriteTex& cmd, int32_t width, int32_t height,
                                           int32_t format, TexWrite& out);
    /// Copies the clipped rows to `dest`, the place of pixel (left, top), whose rows are `destPitch` apart.
    static void copyTexRows(const TexWrite& write, uint8_t* dest, uint32_t destPitch);
    /// Copies the clipped rows into the texture's kept copy, when it keeps one.
    static void keepTexRows(const TexWrite& write, IceHandleTexture& texture);
    /// Copies a buffer write to the start of `dest` (`destSize` bytes) and of the kept copy, when there is
    /// one; bytes beyond either end are not written. Returns the bytes written to `dest`.
    static uint32_t writeBufferBytes(const IceSharedBuffer* bytes, uint8_t* dest, uint32_t destSize,
                                     IceSharedBuffer* keptCopy);
    /// A zero-filled kept copy of `size` bytes.
    static IceSharedBuffer::SPtr newKeptCopy(uint32_t size);

protected:
    uint32_t mBackBufferWidth = 0;
    uint32_t mBackBufferHeight = 0;
    uint8_t mWindowed = 1;
    uint32_t mTargetWidth = 0;
    uint32_t mTargetHeight = 0;

private:
    template <class B, class C, void (B::*F)(C&)> static void thunk(IceBackEnd& backEnd, IceGraCmd::Cmd& cmd)
    {
        (static_cast<B&>(backEnd).*F)(static_cast<C&>(cmd));
    }

    HandlerTable mHandlers;
};
