#pragma once

#include "engine/render/backend/IceGraBackEnd.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class IceGraDevObj;
namespace IceGraCmd
{
class CmdColor;
}

/// The stand-in back end: no device, every handler counts and traces what it was given. Buffers and
/// textures are kept as bytes with the real write rules (clipping, kept copies), so a device loss and reset
/// can be simulated and their effect on resource contents checked. Used wherever nothing is shown.
class IceGraBackEndNull : public IceSGraEng::IceBackEnd
{
public:
    /// One executed command. Which values an id fills is listed at its handler.
    struct TraceEntry
    {
        int32_t id = 0;
        /// Serial of the handle the command carries; 0 for none.
        int32_t serial = 0;
        int32_t i[6] = {};
        float f[4] = {};
    };

    /// The device takes this back-buffer size at CmdInit, as a real one takes the window's client size.
    static constexpr uint32_t kDefaultBackBufferWidth = 640;
    static constexpr uint32_t kDefaultBackBufferHeight = 480;
    /// Largest buffer or texture the null device creates, in bytes; larger ones fail as on a device out of
    /// memory.
    static constexpr uint64_t kMaxObjectBytes = 256u << 20;

    IceGraBackEndNull();
    /// With another table, e.g. a test's copy of handlerTable() with a probe in one slot.
    explicit IceGraBackEndNull(const HandlerTable& handlers);
    ~IceGraBackEndNull() override;

    static const HandlerTable& handlerTable();

    /// The size CmdInit takes for the back buffer.
    void setBackBufferSize(uint32_t width, uint32_t height);
    /// Makes the next CmdFlip find the device lost and reset it at the back-buffer size.
    void loseDevice() { mLost = true; }
    /// Tracing on (the default) keeps every command's entry; the counts are kept either way.
    void setTracing(bool on) { mTracing = on; }
    void clearTrace() { mTrace.clear(); }

    const std::vector<TraceEntry>& trace() const { return mTrace; }
    /// How many commands of `id` were executed.
    uint32_t count(int32_t id) const;
    bool hasDevice() const { return mDevice; }
    /// Resets run, by CmdReset or by a flip after a loss.
    uint32_t resetCount() const { return mResetCount; }

    /// The bytes a null buffer or texture holds (textures row by row, width × 4 bytes per row); empty for
    /// an object without bytes or for none.
    static std::span<const uint8_t> bytesOf(const IceGraDevObj* object);

private:
    static HandlerTable makeTable();
    TraceEntry& note(const IceGraCmd::Cmd& cmd, int32_t serial = 0);
    void noteColour(const IceGraCmd::CmdColor& cmd);
    void noteBufferWrite(const IceGraCmd::Cmd& cmd, const IceSharedBuffer* bytes, int32_t serial,
                         IceGraDevObj* object, IceSharedBuffer* keptCopy);
    void resetDevice(int32_t width, int32_t height);

    void onInit(IceSGraEng::CmdInit& cmd);
    void onBeginScene(IceSGraEng::CmdBeginScene& cmd);
    void onEndScene(IceSGraEng::CmdEndScene& cmd);
    void onClear(IceSGraEng::CmdClear& cmd);
    void onFlip(IceSGraEng::CmdFlip& cmd);
    void onReset(IceSGraEng::CmdReset& cmd);
    void onCreateIB(IceSGraEng::CmdCreateIB& cmd);
    void onWriteIB(IceSGraEng::CmdWriteIB& cmd);
    void onDeleteIB(IceSGraEng::CmdDeleteIB& cmd);
    void onSetCurrentIB(IceSGraEng::CmdSetCurrentIB& cmd);
    void onCreateVB(IceSGraEng::CmdCreateVB& cmd);
    void onWriteVB(IceSGraEng::CmdWriteVB& cmd);
    void onDeleteVB(IceSGraEng::CmdDeleteVB& cmd);
    void onSetCurrentVB(IceSGraEng::CmdSetCurrentVB& cmd);
    void onCreateShader(IceSGraEng::CmdCreateShader& cmd);
    void onDeleteShader(IceSGraEng::CmdDeleteShader& cmd);
    void onSetCurrentShader(IceSGraEng::CmdSetCurrentShader& cmd);
    void onDraw(IceSGraEng::CmdDraw& cmd);
    void onDrawIndexed(IceSGraEng::CmdDrawIndexed& cmd);
    void onCreateTex(IceSGraEng::CmdCreateTex& cmd);
    void onWriteTex(IceSGraEng::CmdWriteTex& cmd);
    void onDeleteTex(IceSGraEng::CmdDeleteTex& cmd);
    void onSetCurrentTex(IceSGraEng::CmdSetCurrentTex& cmd);
    void onSetViewProjMat(IceSGraEng::CmdSetViewProjMat& cmd);
    void onSetCissorRect(IceSGraEng::CmdSetCissorRect& cmd);
    void onSetBlendMode(IceSGraEng::CmdSetBlendMode& cmd);
    void onSetSamplerState(IceSGraEng::CmdSetSamplerState& cmd);
    void onCreateRTarget(IceSGraEng::CmdCreateRTarget& cmd);
    void onSetCurrentRTarget(IceSGraEng::CmdSetCurrentRTarget& cmd);
    void onDeleteRTarget(IceSGraEng::CmdDeleteRTarget& cmd);
    void onSetFaceCullingMode(IceSGraEng::CmdSetFaceCullingMode& cmd);
    void onSetCurrentDisplay(IceSGraEng::CmdSetCurrentDisplay& cmd);
    void onTransferBuffer(IceSGraEng::CmdTransferBuffer& cmd);
    void onSetModColor(IceSGraEng::CmdSetModColor& cmd);
    void onSetAddColor(IceSGraEng::CmdSetAddColor& cmd);
    void onSetModelMat(IceSGraEng::CmdSetModelMat& cmd);

    std::array<uint32_t, IceGraCmd::kCmdCount> mCounts = {};
    std::vector<TraceEntry> mTrace;
    TraceEntry mScratch;
    uint32_t mInitWidth = kDefaultBackBufferWidth;
    uint32_t mInitHeight = kDefaultBackBufferHeight;
    uint32_t mResetCount = 0;
    bool mDevice = false;
    bool mLost = false;
    bool mTracing = true;
};
