// A bitmap font file and a text laid out with it, as a text sprite of the game lays out a line of a text
// table: markup on, a width and a height to break and drop lines at, every alignment. The graphics engine
// runs on the null back end, so the meshes and texture writes the layout makes are recorded and executed.
#include "IceFuzzSplit.h"

#include "engine/core/IceNameHash.h"
#include "engine/core/IceSResPool.h"
#include "engine/render/IceSFontEng.h"
#include "engine/render/IceSGraEng.h"
#include "engine/render/IceTextSprite.h"
#include "engine/render/host/IceHostFonts.h"
#include "engine/render/backend/null/IceGraBackEndNull.h"
#include "engine/world/IceResBMPFont.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
constexpr const char* kFace = "Fuzz.bfb";

struct Services
{
    Services()
    {
        IceSResPool::create();
        IceSGraEng::create(std::make_unique<IceGraBackEndNull>());
        IceSFontEng::create(nullptr);
        IceSFontEng& fonts = *IceSFontEng::instance();
        fonts.language() = "en";
        fonts.colourNames()[IceNameHash("red")] = {1.0f, 0.0f, 0.0f, 1.0f};
        fonts.emojiNames()[IceNameHash("Decide")] = IceVariant("Xbox_BtnA");
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Services services;
    if (size > (1u << 20))
    {
        return 0;
    }
    const IceFuzzFileAndText input = fuzzSplitFileAndText(data, size);
    IceSharedBuffer::SPtr bytes = new IceSharedBuffer(static_cast<uint32_t>(input.file.size()));
    if (!input.file.empty())
    {
        std::memcpy(bytes->data(), input.file.data(), input.file.size());
    }
    IceResBMPFont::SPtr font = new IceResBMPFont(kFace);
    if (!font->load(bytes))
    {
        return 0;
    }

    IceSGraEng& eng = *IceSGraEng::instance();
    eng.resetRecordBuffer();
    IceTextVariables variables;
    variables[IceNameHash("n")] = IceVariant("<color/red>12</color>");
    IceSFontEng::IceTextSprite::SPtr sprite(new IceSFontEng::IceTextSprite());
    sprite->setFace(kFace);
    sprite->setMarkup(true);
    const int32_t alignment = static_cast<int32_t>(input.text.size() % 9);
    if ((input.text.size() & 16) != 0)
    {
        sprite->setMaxWidth(static_cast<float>(input.text.size() % 200));
        sprite->setMaxHeight(static_cast<float>(input.text.size() % 50));
    }
    IceSFontEng::instance()->layoutBitmapText(*sprite, alignment % 3, alignment / 3, input.text.c_str(),
                                              variables);
    sprite.reset();
    font.reset();
    eng.handOff();
    (void)eng.executeCommands();
    return 0;
}
