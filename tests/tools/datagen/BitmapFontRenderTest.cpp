#include "tools/datagen/lib/BitmapFontRender.h"

#include <gtest/gtest.h>

#include <string>

TEST(BitmapFontRender, BadDescriptionsAreRefused)
{
    datagen::BitmapFontDesc desc;
    std::string error;
    for (const char* bad : {"size 12\ntexture 64 64\n", "face DejaVu Sans\nsize 0\ntexture 64 64\n",
                            "face DejaVu Sans\nsize 12\ntexture 64 64\nbutton X star FFFFFF\n",
                            "face DejaVu Sans\nsize 12\ntexture 64 64\nbold yes\n",
                            "face No Such Face Anywhere\nsize 12\ntexture 64 64\n",
                            "face DejaVu Sans\nsize 40\ntexture 16 16\nchars 41 5A\n"})
    {
        EXPECT_FALSE(datagen::renderBitmapFont(bad, desc, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}
