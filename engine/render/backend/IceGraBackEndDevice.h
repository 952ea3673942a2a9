#pragma once

#include "engine/core/IceMatrix.h"
#include "engine/render/backend/IceGraBackEnd.h"
#include "engine/render/backend/IceGraDevice.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace IceGraCmd
{
class CmdColor;
}

/// The back end that shows things: the 36 handlers over an IceGraDevice. It keeps the present parameters,
/// the back-buffer and depth surfaces, a cache of what is bound (by resource serial, so redundant binds are
/// skipped) and the current target size for scissor rectangles. Until CmdInit has made the device, and for
/// good when it could not, every handler does nothing.
class IceGraBackEndDevice : public IceSGraEng::IceBackEnd
{
public:
    /// A full-screen mode is never wider than this many pixels.
    static constexpr uint32_t kMaxFullScreenWidth = 1920;

    /// Takes the device to drive; it is made (createDevice) when CmdInit executes.
    explicit IceGraBackEndDevice(std::unique_ptr<IceGraDevice> device);
    ~IceGraBackEndDevice() override;

    static const HandlerTable& handlerTable();

    /// Releases the surfaces, then the device. Objects still held by handles stay valid to destroy.
    void shutdown() override;

    /// The reset sequence: releases the surfaces and every default-pool object, resets the device
    /// (windowed at the given size, or full screen in the chosen mode), re-creates what was released and
    /// fetches the surfaces again. The back buffer takes the size the device reports, which may not be the
    /// one asked for. A failed reset leaves the device lost for the next present to retry.
    void resetDevice(int32_t width, int32_t height, uint8_t windowed);
    /// Forgets every bind, so the next one of each kind reaches the device.
    void clearStateCache();

    bool hasDevice() const { return mHasDevice; }
    /// The device; valid for the back end's lifetime, whether or not it was made.
    IceGraDevice* device() const { return mDevice.get(); }

    // The tables and the arithmetic of the handlers, kept apart so they can be checked without a device.

    /// Scissor in target pixels from the top-left corner, right and bottom exclusive.
    struct ScissorRect
    {
        int32_t left, top, right, bottom;
    };
    /// The scissor rectangle for a rectangle in pixels from the centre of a `width` × `height` target,
    /// y up, (x, y) its lower-left corner. An odd width moves the left edge one pixel right and an odd
    /// height the bottom edge one pixel down; the result is limited to the target.
    static ScissorRect scissorRect(uint32_t width, uint32_t height, float x, float y, float w, float h);

    /// The full-screen mode: the largest area among the modes at most kMaxFullScreenWidth wide, the first
    /// listed on a tie. False when no mode qualifies.
    [[nodiscard]] static bool chooseFullScreenMode(const std::vector<IceGraDevice::Mode>& modes,
                                                   IceGraDevice::Mode& out);

    struct BlendRow
    {
        bool blend;
        uint32_t op;
        uint32_t source;
        uint32_t dest;
        bool depthWrites;
    };
    static constexpr int32_t kBlendModeCount = 10;
    /// The row of blend mode 0..9; null for any other, which changes nothing.
    static const BlendRow* blendMode(int32_t mode);

    /// A clear colour as 0xAARRGGBB: each channel the truncated channel × 255, low 8 bits.
    static uint32_t packClearColour(float red, float green, float blue, float alpha);

    /// The device sampler state and value for a command's state (0..3) and value (0..1); false for any
    /// other, which changes nothing.
    [[nodiscard]] static bool samplerState(int32_t state, int32_t value, IceGraDevice::SamplerState& outState,
                                           uint32_t& outValue);

    /// The primitives an indexed draw of `indexCount` indices makes; 0 when they make none.
    static uint32_t indexedPrimitiveCount(int32_t type, int32_t indexCount);

private:
    struct StateCache
    {
        int32_t indexBuffer = 0;
        int32_t vertexBuffer = 0;
        int32_t declaration = 0;
        int32_t vertexShader = 0;
        int32_t pixelShader = 0;
        std::array<int32_t, IceGraDevice::kStages> textures = {};
    };

    static HandlerTable makeTable();
    void setViewportToTarget(uint32_t width, uint32_t height);
    /// Copies a buffer write through lock and unlock; `length` is the device buffer's size in bytes.
    void writeBuffer(IceGraDevObj* buffer, uint32_t length, bool dynamic, const IceSharedBuffer* bytes,
                     IceSharedBuffer* keptCopy);
    void setVertexConstants(uint32_t start, const IceMatrix& matrix);
    void setColourConstant(uint32_t reg, const IceGraCmd::CmdColor& cmd);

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
    /// Display selection and buffer transfer change nothing on a device.
    template <class C> void onNothing(C&) {}
    void onSetModColor(IceSGraEng::CmdSetModColor& cmd);
    void onSetAddColor(IceSGraEng::CmdSetAddColor& cmd);
    void onSetModelMat(IceSGraEng::CmdSetModelMat& cmd);

    std::unique_ptr<IceGraDevice> mDevice;
    bool mHasDevice = false;
    IceGraDevObjPtr mBackBuffer;
    IceGraDevObjPtr mDepthSurface;
    /// Vertices in the current vertex buffer; indexed draws name it as their vertex range.
    uint32_t mVertexCount = 0;
    StateCache mCache;
};
