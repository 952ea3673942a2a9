// A hostile TrueType font file and a text laid out with it, glyphs placed in the atlas and the mesh built.
// The fonts folder serves the input's font for every face name, from a scratch file, since the font engine
// reads face files itself; each input asks for a face name of its own, as faces are cached by name. The
// font engine is made anew every so many inputs (a new one clears its 16 MB atlas, too slow for every
// input) so the cached faces stay few. The graphics engine runs on the null back end.
#include "IceFuzzSplit.h"

#include "engine/core/IceNameHash.h"
#include "engine/core/IceSResPool.h"
#include "engine/render/IceSFontEng.h"
#include "engine/render/IceSGraEng.h"
#include "engine/render/IceTextSprite.h"
#include "engine/render/backend/null/IceGraBackEndNull.h"
#include "engine/render/host/IceHostFonts.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
class ScratchFonts final : public IceHostFonts
{
public:
    explicit ScratchFonts(std::string path) : mPath(std::move(path)) {}
    std::string findFaceFile(std::string_view /*faceName*/) override { return mPath; }

private:
    std::string mPath;
};

struct Services
{
    Services()
    {
        IceSResPool::create();
        IceSGraEng::create(std::make_unique<IceGraBackEndNull>());
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Services services;
    static const std::string path = "/tmp/ice-text-layout-fuzz-" + std::to_string(getpid()) + ".ttf";
    if (size > (4u << 20))
    {
        return 0;
    }
    const IceFuzzFileAndText input = fuzzSplitFileAndText(data, size);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(input.file.data()),
                  static_cast<std::streamsize>(input.file.size()));
    }
    static uint32_t inputs = 0;
    if (inputs++ % 256 == 0)
    {
        IceSFontEng::destroy();
        IceSFontEng::create(std::make_unique<ScratchFonts>(path));
    }
    const std::string face = "Fuzz" + std::to_string(inputs) + ".ttf";
    IceSGraEng& eng = *IceSGraEng::instance();
    eng.resetRecordBuffer();
    {
        IceSFontEng::IceTextSprite::SPtr sprite(new IceSFontEng::IceTextSprite());
        sprite->setFace(face.c_str());
        sprite->setSize(static_cast<float>(4 + input.text.size() % 40));
        sprite->setMarkup(true);
        if ((input.text.size() & 8) != 0)
        {
            sprite->setMaxWidth(static_cast<float>(input.text.size() % 300));
        }
        IceSFontEng::instance()->layoutText(*sprite, 1, 1, input.text.c_str(), true, IceTextVariables{});
        sprite.reset();
    }
    eng.handOff();
    (void)eng.executeCommands();
    return 0;
}
