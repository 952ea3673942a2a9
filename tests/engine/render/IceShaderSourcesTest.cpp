/*
 * Builds each renderer program from its sources on the OpenGL device through CmdCreateShader,
 * which frame() runs. Each program must yield both shader handles, and the two must link. Sources
 * that fail to compile, or that use a wrong or unknown profile, must leave both handles empty.
 */
#include "IceGraDeviceGLTestFixture.h"

namespace
{
using IceShaderSourcesTest = IceGraDeviceGLTest;

TEST_F(IceShaderSourcesTest, EveryRendererProgramCompilesAndLinksOnTheDevice)
{
    const std::pair<const char*, const IceShaderSource*> programs[] = {
        {"sprite", &IceShaderSources::kSprite},
        {"sprite normal", &IceShaderSources::kSpriteNormal},
        {"map chip", &IceShaderSources::kMapChip},
        {"map chip normal", &IceShaderSources::kMapChipNormal},
        {"directional light", &IceShaderSources::kDirLight},
        {"point light", &IceShaderSources::kPointLight},
    };
    for (const auto& [what, source] : programs)
    {
        SCOPED_TRACE(what);
        E::IceResShader::SPtr shader(new E::IceResShader());
        frame(E::CmdCreateShader(*shader, source->vertex, source->vertexProfile, source->pixel,
                                 source->pixelProfile, {}));
        const E::IceHandleShader& h = *shader->handle();
        ASSERT_TRUE(h.vertexShader);
        ASSERT_TRUE(h.pixelShader);
        // Compiling each stage alone does not prove the stages match, so the pair is also linked
        // as one program.
        EXPECT_TRUE(mDevice->linkProgram(*h.vertexShader, *h.pixelShader));
    }
}

TEST_F(IceShaderSourcesTest, AProgramThatDoesNotBuildLeavesTheShaderEmpty)
{
    struct Case
    {
        const char* what;
        const char* vertexProfile;
        const char* pixel;
        const char* pixelProfile;
    };
    // In every case the vertex source is the sprite's own; only one profile or the pixel text is
    // bad.
    const Case cases[] = {
        {"pixel program with an error", "vs_2_0", "void main() { oC0 = undefinedName; }", "ps_2_0"},
        {"vertex text under a pixel profile", "ps_2_0", IceShaderSources::kSprite.pixel, "ps_2_0"},
        {"unknown profile", "vs_2_0", IceShaderSources::kSprite.pixel, "fx_2_0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        E::IceResShader::SPtr shader(new E::IceResShader());
        frame(E::CmdCreateShader(*shader, IceShaderSources::kSprite.vertex, c.vertexProfile, c.pixel,
                                 c.pixelProfile, {}));
        // A failure in only one stage still leaves both the vertex and the pixel handle empty.
        EXPECT_FALSE(shader->handle()->vertexShader);
        EXPECT_FALSE(shader->handle()->pixelShader);
    }
}
} // namespace
