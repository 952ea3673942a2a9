#pragma once

/// The text of one shader pair as a renderer hands it to CmdCreateShader. The programs are written in the
/// device's GLSL dialect (see the OpenGL device): constant registers c[…], `ICE_MAT`, input locations by
/// usage name, output `oC0`, samplers `s0`…, `VPOS`.
struct IceShaderSource
{
    const char* vertex;
    const char* vertexProfile;
    const char* pixel;
    const char* pixelProfile;
};

/// The programs of the sprite, map-chip and light renderers. Matrices arrive as row vectors times the
/// matrix in registers (view-projection c0-c3, view or model c4-c7), colours in c8 and c9; colours passed
/// from the vertex to the pixel stage are limited to 0..1, as colour outputs of the vertex stage are.
namespace IceShaderSources
{
/// Sprites, colour pass: the texture in stage 0 × multiplicative colour + additive colour.
extern const IceShaderSource kSprite;
/// Sprites, normal-map pass: the sampled normal turned into the sprite's tangent frame.
extern const IceShaderSource kSpriteNormal;
/// Map chips, colour pass: model × view-projection, colours from c8 and c9.
extern const IceShaderSource kMapChip;
/// Map chips, normal-map pass: the normal map with its z axis flipped.
extern const IceShaderSource kMapChipNormal;
/// Directional light over the whole target, lit from the normal-map target.
extern const IceShaderSource kDirLight;
/// Circular point light, attenuated to nothing at its radius.
extern const IceShaderSource kPointLight;
} // namespace IceShaderSources
