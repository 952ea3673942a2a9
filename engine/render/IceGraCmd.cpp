/*
 * Computes vertex element sizes and layout strides from a per-type byte table. It also builds the
 * texture and render-target create commands, whose constructors write sizes into their resources
 * at record time.
 */
#include "engine/render/IceGraCmd.h"

namespace
{
// Bytes per element type, indexed by IceVertexElement::type.
constexpr int32_t kElementBytes[] = {4, 8, 12, 16, 4};
// Keeps the table the same length as the type enum, so byteSize can index it for any in-range
// type.
static_assert(sizeof(kElementBytes) / sizeof(kElementBytes[0]) == IceSGraEng::IceVertexElement::kTypeCount,
              "one size per element type");
} // namespace

int32_t IceSGraEng::IceVertexElement::byteSize() const
{
    // An out-of-range type gives 0 instead of reading past the table; kFloat3 (2) gives 12.
    return type >= 0 && type < kTypeCount ? kElementBytes[type] : 0;
}

int32_t IceSGraEng::IceVertexElement::stride(const std::vector<IceVertexElement>& elements)
{
    // A float3 position plus a float4 colour gives 12 + 16 = 28.
    int32_t stride = 0;
    for (const IceVertexElement& element : elements)
    {
        stride += element.byteSize();
    }
    return stride;
}

IceSGraEng::CmdCreateTex::CmdCreateTex(IceResTexture& res, int32_t dynamic, int32_t format, int32_t width,
                                       int32_t height, uint32_t flags)
    : IceTCmdHandle(kId, sizeof(CmdCreateTex), res.handle()), dynamic(dynamic), format(format), width(width),
      height(height), flags(flags)
{
    // The size is stored when the command is built, so width() and height() are valid before any
    // handler runs.
    res.setSize(width, height);
}

IceSGraEng::CmdCreateRTarget::CmdCreateRTarget(IceResRTarget& res, int32_t format, int32_t width,
                                               int32_t height)
    : Cmd(kId, sizeof(CmdCreateRTarget)), target(&res), format(format), width(width), height(height)
{
    // setTarget also passes the size to the colour texture resource.
    res.setTarget(format, width, height);
}
