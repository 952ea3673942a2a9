/*
 * Runs recorded graphics commands through a table of handlers indexed by command id, and holds the
 * helpers that texture and buffer writes share. clipTexWrite checks a pixel block and clips it to
 * the texture. copyTexRows copies the clipped rows, and keepTexRows mirrors them into the
 * texture's kept copy. writeBufferBytes copies buffer contents, cut to fit.
 */
#include "engine/render/backend/IceGraBackEnd.h"

#include "engine/render/IceGraCmd.h"

#include <algorithm>
#include <cstring>

void IceSGraEng::IceBackEnd::run(IceGraCmd::Cmd& cmd)
{
    const int32_t id = cmd.id();
    // An id outside the table, or one without a registered handler, is dropped with no error.
    if (id >= 0 && id < IceGraCmd::kCmdCount && mHandlers[id] != nullptr)
    {
        mHandlers[id](*this, cmd);
    }
}

bool IceSGraEng::IceBackEnd::clipTexWrite(const CmdWriteTex& cmd, int32_t width, int32_t height,
                                          int32_t format, TexWrite& out)
{
    if (cmd.format != format || cmd.width <= 0 || cmd.height <= 0 || !cmd.pixels)
    {
        return false;
    }
    // The block's size comes from the recorder, the buffer's from its allocation: trust only the latter.
    const uint64_t blockBytes = static_cast<uint64_t>(cmd.width) * static_cast<uint64_t>(cmd.height) * 4u;
    if (cmd.pixels->size() < blockBytes)
    {
        return false;
    }
    const int64_t x = cmd.x;
    const int64_t y = cmd.y;
    // The sums are done in 64 bits; a block lying entirely off the texture is rejected.
    if (x >= width || x + cmd.width <= 0 || y >= height || y + cmd.height <= 0)
    {
        return false;
    }
    const int64_t skipColumns = x < 0 ? -x : 0;
    const int64_t skipRows = y < 0 ? -y : 0;
    out.left = static_cast<int32_t>(x + skipColumns);
    out.top = static_cast<int32_t>(y + skipRows);
    out.right = static_cast<int32_t>(std::min<int64_t>(x + cmd.width, width));
    out.bottom = static_cast<int32_t>(std::min<int64_t>(y + cmd.height, height));
    out.sourcePitch = static_cast<uint32_t>(cmd.width) * 4u;
    // Example: x = -3, block width 10 and texture width 5 give skipColumns 3, left 0, right min(7,
    // 5) = 5, and a source start 12 bytes into each row.
    out.source = cmd.pixels->data() + skipRows * out.sourcePitch + skipColumns * 4;
    return true;
}

void IceSGraEng::IceBackEnd::copyTexRows(const TexWrite& write, uint8_t* dest, uint32_t destPitch)
{
    const size_t rowBytes = static_cast<size_t>(write.right - write.left) * 4u;
    const uint8_t* source = write.source;
    for (int32_t row = write.top; row < write.bottom; ++row)
    {
        std::memcpy(dest, source, rowBytes);
        // The source advances by a whole block row, so columns clipped off on the right are
        // skipped.
        source += write.sourcePitch;
        dest += destPitch;
    }
}

void IceSGraEng::IceBackEnd::keepTexRows(const TexWrite& write, IceHandleTexture& texture)
{
    IceSharedBuffer* kept = texture.keptCopy.get();
    if (kept == nullptr)
    {
        return;
    }
    const uint32_t pitch = static_cast<uint32_t>(texture.width) * 4u;
    // The kept copy was made for the texture's size, so the clipped rectangle lies inside it.
    if (static_cast<uint64_t>(pitch) * static_cast<uint32_t>(texture.height) > kept->size())
    {
        return;
    }
    // The kept copy uses the texture's tight pitch, width × 4, whatever pitch the main destination
    // has.
    copyTexRows(write,
                kept->data() + static_cast<size_t>(write.top) * pitch + static_cast<size_t>(write.left) * 4u,
                pitch);
}

uint32_t IceSGraEng::IceBackEnd::writeBufferBytes(const IceSharedBuffer* bytes, uint8_t* dest,
                                                  uint32_t destSize, IceSharedBuffer* keptCopy)
{
    if (bytes == nullptr)
    {
        return 0;
    }
    // At most destSize bytes are copied; an empty source returns 0 without touching dest.
    const uint32_t count = std::min(bytes->size(), destSize);
    if (count == 0)
    {
        return 0;
    }
    std::memcpy(dest, bytes->data(), count);
    if (keptCopy != nullptr)
    {
        // The kept copy gets at most its own size in bytes.
        std::memcpy(keptCopy->data(), bytes->data(), std::min(count, keptCopy->size()));
    }
    return count;
}

IceSharedBuffer::SPtr IceSGraEng::IceBackEnd::newKeptCopy(uint32_t size)
{
    return IceSharedBuffer::SPtr(new IceSharedBuffer(size, true));
}
