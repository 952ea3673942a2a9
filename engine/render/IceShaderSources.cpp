#include "engine/render/IceShaderSources.h"

namespace
{
constexpr const char* kVertexProfile = "vs_2_0";

const char kSpriteVS[] = R"(
layout(location = POSITION) in vec4 position;
layout(location = TEXCOORD0) in vec2 uv;
layout(location = COLOR0) in vec4 modColor;
layout(location = COLOR1) in vec4 addColor;
out vec2 vUV;
out vec4 vModColor;
out vec4 vAddColor;

void main()
{
    gl_Position = position * ICE_MAT(0);
    vUV = uv;
    vModColor = saturate(modColor);
    vAddColor = saturate(addColor);
}
)";

const char kSpritePS[] = R"(
uniform sampler2D s0;
in vec2 vUV;
in vec4 vModColor;
in vec4 vAddColor;

void main()
{
    oC0 = texture(s0, vUV) * vModColor + vAddColor;
}
)";

// c4-c7 carry the view matrix, which this program does not need.
const char kSpriteNormalVS[] = R"(
layout(location = POSITION) in vec4 position;
layout(location = TEXCOORD0) in vec2 uv;
layout(location = TEXCOORD1) in vec3 tangent;
layout(location = TEXCOORD2) in vec3 binormal;
layout(location = TEXCOORD3) in vec3 normal;
out vec3 vTangent;
out vec3 vBinormal;
out vec3 vNormal;
out vec4 vUVDepth;

void main()
{
    gl_Position = position * ICE_MAT(0);
    vTangent = tangent;
    vBinormal = binormal;
    vNormal = normal;
    vUVDepth = vec4(uv, gl_Position.z, 1.0 / gl_Position.w);
}
)";

const char kSpriteNormalPS[] = R"(
uniform sampler2D s0;
in vec3 vTangent;
in vec3 vBinormal;
in vec3 vNormal;
in vec4 vUVDepth;

void main()
{
    vec4 t = texture(s0, vUVDepth.xy);
    vec3 n = t.xyz * 2.0 - 1.0;
    vec3 turned = vec3(dot(n, vTangent), dot(n, vBinormal), dot(n, vNormal));
    oC0 = vec4((turned + 1.0) * 0.5, t.w);
}
)";

const char kMapChipVS[] = R"(
layout(location = POSITION) in vec4 mPos;
layout(location = TEXCOORD0) in vec2 mUV;
out vec2 vUV;
out vec4 vModColor;
out vec4 vAddColor;

void main()
{
    gl_Position = mPos * ICE_MAT(4) * ICE_MAT(0);
    vUV = mUV;
    vModColor = saturate(c[8]);
    vAddColor = saturate(c[9]);
}
)";

const char kMapChipNormalVS[] = R"(
layout(location = POSITION) in vec4 mPos;
layout(location = TEXCOORD0) in vec2 mUV;
out vec4 mUVDepth;

void main()
{
    gl_Position = mPos * ICE_MAT(4) * ICE_MAT(0);
    mUVDepth = vec4(mUV, gl_Position.z, 1.0 / gl_Position.w);
}
)";

const char kMapChipNormalPS[] = R"(
uniform sampler2D s0;
in vec4 mUVDepth;

void main()
{
    vec4 t = texture(s0, mUVDepth.xy);
    vec3 n = t.rgb * 2.0 - 1.0;
    n.z = -n.z;
    oC0 = vec4((n + 1.0) * 0.5, t.a);
}
)";

// The quad comes in clip space already. The light travels along `direction`; the pixel stage wants the
// way back to the light.
const char kDirLightVS[] = R"(
layout(location = POSITION) in vec4 position;
layout(location = COLOR0) in vec4 modColor;
layout(location = COLOR1) in vec4 addColor;
layout(location = TEXCOORD0) in vec3 direction;
layout(location = TEXCOORD1) in vec2 targetSize;
out vec4 vModColor;
out vec4 vAddColor;
out vec3 vDirection;
out vec2 vTargetSize;

void main()
{
    gl_Position = position;
    vModColor = saturate(modColor);
    vAddColor = saturate(addColor);
    vDirection = -direction;
    vTargetSize = targetSize;
}
)";

// A pixel where the normal map holds nothing (alpha 0) gets no light at all.
const char kDirLightPS[] = R"(
uniform sampler2D s0;
in vec4 vModColor;
in vec4 vAddColor;
in vec3 vDirection;
in vec2 vTargetSize;

void main()
{
    vec4 n = texture(s0, VPOS / vTargetSize);
    if (n.a == 0.0)
    {
        discard;
    }
    n = n * 2.0 - 1.0;
    vec4 colour = vec4(vec3(dot(n.rgb, -vDirection)), 1.0);
    oC0 = colour * vModColor + vAddColor;
}
)";

// center.xyz is turned into view space by the first three rows of the view matrix (no translation);
// center.w is the radius term.
const char kPointLightVS[] = R"(
layout(location = POSITION) in vec4 position;
layout(location = TEXCOORD0) in vec4 center;
layout(location = TEXCOORD1) in vec2 targetSize;
layout(location = COLOR0) in vec4 modColor;
layout(location = COLOR1) in vec4 addColor;
out vec4 vCenter;
out vec2 vTargetSize;
out vec4 vModColor;
out vec4 vAddColor;

void main()
{
    gl_Position = position * ICE_MAT(0);
    vCenter = vec4(dot(center.xyz, c[4].xyz), dot(center.xyz, c[5].xyz), dot(center.xyz, c[6].xyz), center.w);
    vTargetSize = targetSize;
    vModColor = saturate(modColor);
    vAddColor = saturate(addColor);
}
)";

// Pixels are placed about the target's centre with y up, as the light's centre is. On the circle the
// attenuation is 0, so only the additive colour arrives; beyond it nothing does.
const char kPointLightPS[] = R"(
uniform sampler2D s0;
in vec4 vCenter;
in vec2 vTargetSize;
in vec4 vModColor;
in vec4 vAddColor;

void main()
{
    vec2 p = VPOS;
    vec4 n = texture(s0, p / vTargetSize);
    if (n.a == 0.0)
    {
        discard;
    }
    vec2 q = p - vTargetSize * 0.5;
    vec3 d = vCenter.xyz - vec3(q.x, -q.y, 0.0);
    if (dot(d, d) > vCenter.w * vCenter.w)
    {
        discard;
    }
    float len = sqrt(dot(d, d));
    d = d / len;
    n = n * 2.0 - 1.0;
    float attenuation = 1.0 - len / vCenter.w;
    vec4 colour = vec4(vec3(dot(n.rgb, d) * attenuation), 1.0);
    oC0 = colour * vModColor + vAddColor;
}
)";
} // namespace

namespace IceShaderSources
{
// The map chips' colour pass samples and mixes exactly as the sprites' does.
const IceShaderSource kSprite = {kSpriteVS, kVertexProfile, kSpritePS, "ps_2_0"};
const IceShaderSource kSpriteNormal = {kSpriteNormalVS, kVertexProfile, kSpriteNormalPS, "ps_2_0"};
const IceShaderSource kMapChip = {kMapChipVS, kVertexProfile, kSpritePS, "ps_2_0"};
const IceShaderSource kMapChipNormal = {kMapChipNormalVS, kVertexProfile, kMapChipNormalPS, "ps_2_0"};
const IceShaderSource kDirLight = {kDirLightVS, kVertexProfile, kDirLightPS, "ps_3_0"};
const IceShaderSource kPointLight = {kPointLightVS, kVertexProfile, kPointLightPS, "ps_3_0"};
} // namespace IceShaderSources
