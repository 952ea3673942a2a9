#include "engine/core/IceNameHash.h"
#include "tests/support/IceTestDataSet.h"
#include "tools/datagen/lib/ObjSeqWords.h"
#include "tools/datagen/lib/ObjSeqWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Box
{
    float left, bottom, right, top;
};

Box boundsOf(const datagen::ObjSeqMeshDesc& mesh)
{
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const datagen::ObjSeqVertexDesc& v : mesh.vertices)
    {
        b = {std::min(b.left, v.x), std::min(b.bottom, v.y), std::max(b.right, v.x), std::max(b.top, v.y)};
    }
    return b;
}

Box hullOf(const std::vector<datagen::ObjSeqBoxDesc>& boxes, Box b)
{
    for (const datagen::ObjSeqBoxDesc& box : boxes)
    {
        const float x = static_cast<float>(box.x);
        const float y = static_cast<float>(box.y);
        const float halfWidth = static_cast<float>(box.width) / 2.0f;
        const float halfHeight = static_cast<float>(box.height) / 2.0f;
        b = {std::min(b.left, x - halfWidth), std::min(b.bottom, y - halfHeight),
             std::max(b.right, x + halfWidth), std::max(b.top, y + halfHeight)};
    }
    return b;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string kDataFolder = IceTestDataSet::sources();

/// The alpha of the texels the first mesh key of sequence `name` shows, top row first; empty when there is
/// no such sequence.
std::vector<uint8_t> pictureOf(const datagen::ObjSeqDesc& desc, const std::string& name)
{
    for (const datagen::ObjSeqSequenceDesc& seq : desc.sequences)
    {
        if (seq.hash != IceNameHash(name.c_str()) || seq.nodes.empty())
        {
            continue;
        }
        for (const datagen::ObjSeqTrackDesc& track : seq.nodes.front().tracks)
        {
            if (track.slot != 0 || track.keys.empty() || track.keys.front().index >= desc.meshes.size())
            {
                continue;
            }
            const datagen::ObjSeqMeshDesc& mesh = desc.meshes[track.keys.front().index];
            float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
            for (const datagen::ObjSeqVertexDesc& v : mesh.vertices)
            {
                u0 = std::min(u0, v.u);
                v0 = std::min(v0, v.v);
                u1 = std::max(u1, v.u);
                v1 = std::max(v1, v.v);
            }
            std::vector<uint8_t> alpha;
            const auto w = static_cast<float>(desc.width);
            const auto h = static_cast<float>(desc.height);
            for (auto y = static_cast<uint32_t>(v0 * h); y < static_cast<uint32_t>(v1 * h); ++y)
            {
                for (auto x = static_cast<uint32_t>(u0 * w); x < static_cast<uint32_t>(u1 * w); ++x)
                {
                    alpha.push_back(static_cast<uint8_t>(desc.colour[size_t{y} * desc.width + x] >> 24));
                }
            }
            return alpha;
        }
    }
    return {};
}
} // namespace

// A player navigates the title by its words: each entry shows its own letters, not a bar.
TEST(DataSetPictures, TheTitleMenusEntriesShowDifferentWordsNotFlatBars)
{
    datagen::ObjSeqDesc desc;
    std::string error;
    ASSERT_TRUE(datagen::objSeqDescFromText(readText(kDataFolder + "GraphicText00.osbdesc"), desc, error))
        << error;
    std::vector<std::vector<uint8_t>> shown;
    for (const char* entry :
         {"GAME_START", "BOSS_RUSH", "QUIT_GAME", "OPTIONS", "PRESS ANY BUTTON", "0", "8"})
    {
        SCOPED_TRACE(entry);
        const std::vector<uint8_t> alpha = pictureOf(desc, entry);
        ASSERT_FALSE(alpha.empty());
        const auto drawn = std::count_if(alpha.begin(), alpha.end(), [](uint8_t a) { return a > 128; });
        EXPECT_GT(drawn, static_cast<long>(alpha.size() / 40)) << "letters";
        EXPECT_LT(drawn, static_cast<long>(alpha.size() / 2)) << "not a bar";
        for (const std::vector<uint8_t>& other : shown)
        {
            EXPECT_NE(alpha, other);
        }
        shown.push_back(alpha);
    }
}

// What a player sees is what collides: every picture that carries a body box stands on the box's bottom edge
// and is as high as the boxes; it is as wide as the body, or reaches no further than its attack boxes.
TEST(DataSetActorPictures, EveryPictureWithABodyBoxHasItsHeightAndStandsOnItsBottom)
{
    const std::string& folder = kDataFolder;
    std::ifstream list(folder + "dataset.txt");
    ASSERT_TRUE(list.good());
    int checked = 0;
    for (std::string line; std::getline(list, line);)
    {
        std::istringstream fields(line);
        std::string kind, name, source;
        if (!(fields >> kind >> name >> source) || kind != "osb")
        {
            continue;
        }
        // Only sets with body boxes are actors' (the others need not be drawn, which takes a while).
        const std::string text = readText(folder + source);
        if (text.find("\nbody ") == std::string::npos)
        {
            continue;
        }
        datagen::ObjSeqDesc desc;
        std::string error;
        ASSERT_TRUE(datagen::objSeqDescFromText(text, desc, error)) << source << ": " << error;
        for (size_t m = 0; m < desc.meshes.size() && m < desc.hitDirectory.size(); ++m)
        {
            const datagen::ObjSeqHitEntryDesc& hits = desc.hitDirectory[m];
            if (hits.body.empty())
            {
                continue;
            }
            ++checked;
            const Box picture = boundsOf(desc.meshes[m]);
            const Box body = hullOf(hits.body, {1e9f, 1e9f, -1e9f, -1e9f});
            const Box reach = hullOf(hits.attack, body);
            SCOPED_TRACE(source + " mesh " + std::to_string(m));
            EXPECT_FLOAT_EQ(picture.bottom, body.bottom) << "the picture's feet";
            EXPECT_FLOAT_EQ(picture.top, body.top);
            EXPECT_LE(picture.left, body.left);
            EXPECT_GE(picture.right, body.right);
            EXPECT_GE(picture.left, reach.left);
            EXPECT_LE(picture.right, reach.right);
        }
    }
    EXPECT_GT(checked, 20);
}

// Words read at the size their box gives them: a name squeezed into a box too narrow for it is drawn in
// smaller letters whose strokes run together or drop out (a banner's L read as I, "Its furnaces" as one
// word), and a line of a story shrunk while the next stands at full size reads as a mistake. Every word
// of every sprite set, in both languages' sets, is drawn at its box's size, its lines all alike.
TEST(DataSetPictures, EveryWordIsDrawnAtItsBoxsSizeAndEveryLineOfATextAlike)
{
    std::ifstream list(kDataFolder + "dataset.txt");
    ASSERT_TRUE(list.good());
    std::set<std::string> sources;
    size_t checked = 0;
    for (std::string line; std::getline(list, line);)
    {
        std::istringstream fields(line);
        std::string kind, name, source;
        if (!(fields >> kind >> name >> source) || kind != "osb" || !sources.insert(source).second)
        {
            continue;
        }
        const std::string text = readText(kDataFolder + source);
        if (text.find("\nword ") == std::string::npos)
        {
            continue;
        }
        datagen::ObjSeqDesc desc;
        std::vector<datagen::ObjSeqWordDrawn> words;
        std::string error;
        ASSERT_TRUE(datagen::objSeqDescFromText(text, desc, error, &words)) << source << ": " << error;
        for (const datagen::ObjSeqWordDrawn& word : words)
        {
            ++checked;
            ASSERT_FALSE(word.lines.empty());
            const uint32_t largest = *std::max_element(word.lines.begin(), word.lines.end());
            for (size_t n = 0; n < word.lines.size(); ++n)
            {
                EXPECT_GE(word.lines[n], word.asked)
                    << source << ": \"" << word.text << "\" line " << n + 1 << " is drawn at " << word.lines[n]
                    << " texels, its box gives " << word.asked << ": the box is too narrow for it";
                EXPECT_EQ(word.lines[n], largest)
                    << source << ": \"" << word.text << "\" line " << n + 1 << " is drawn at " << word.lines[n]
                    << " texels, smaller than its neighbours' " << largest;
            }
        }
    }
    EXPECT_GT(checked, 200u) << "the data set's words";
}
