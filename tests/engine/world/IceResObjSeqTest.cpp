/*
 * Tests loading of sprite set files. `fullSet` describes a set with colour and normal textures,
 * two quad meshes, three sequences and a hit directory. `datagen::writeObjSeq` encodes it and can
 * report the offsets of its parts in an `ObjSeqLayout`. Each file is written deflated to a
 * temporary folder and loaded by an `IceResUpdaterLoadOSB`, which `mLoaders` keeps alive until
 * `TearDown`. `SetUp` opens a frame, so the texture commands queued by a load are counted once a
 * test ends that frame. The cases cover textures and mesh sets, and sequence search trees compared
 * unsigned. They also cover refusal of malformed or oversized files, parts placed anywhere in a
 * file, pool hits by loaders of other kinds, and the shared test data set.
 */
#include "engine/world/IceResObjSeq.h"

#include "engine/core/IceByteReader.h"
#include "engine/core/IceByteWriter.h"
#include "engine/core/IceNameHash.h"
#include "engine/platform/IceFile.h"
#include "engine/platform/IceSStorageEng.h"
#include "engine/platform/IceScrambler.h"
#include "engine/render/IceMeshSet.h"
#include "engine/world/IceResBMPFont.h"
#include "engine/world/IceResScroll.h"
#include "engine/world/IceResSetData.h"
#include "engine/world/cResStringTable.h"
#include "tests/engine/render/IceGraTestFixture.h"
#include "tests/support/IceTempFolder.h"
#include "tests/support/IceTestDataSet.h"
#include "tools/datagen/lib/IceDataGen.h"
#include "tools/datagen/lib/ObjSeqWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using datagen::ObjSeqDesc;
using datagen::ObjSeqLayout;

// Copies the value in native byte order. An offset past the end fails the ASSERT and leaves the
// bytes unchanged.
void putU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    ASSERT_LE(offset + 4, bytes.size());
    std::memcpy(bytes.data() + offset, &value, 4);
}

// Each sequence has one node, "Body", with two tracks. The mesh track changes from mesh 0 to mesh
// 1 at time 10. The value track on `slot` goes 0, 5, 0 and loops from key 0.
datagen::ObjSeqSequenceDesc sequence(const char* name, float length, uint32_t slot = 7)
{
    datagen::ObjSeqSequenceDesc seq;
    seq.hash = IceNameHash(name);
    seq.length = length;
    datagen::ObjSeqNodeDesc node;
    node.hash = IceNameHash("Body");
    datagen::ObjSeqTrackDesc mesh;
    mesh.slot = 0;
    // Three mesh keys: the last one, at 20, closes the track.
    mesh.keys = {{0.0f, 0, 0.0f, 0}, {10.0f, 0, 0.0f, 1}, {20.0f, 0, 0.0f, 1}};
    datagen::ObjSeqTrackDesc value;
    value.slot = slot;
    value.loopMode = 1;
    value.loopKey = 0;
    value.keys = {{0.0f, 1, 0.0f}, {10.0f, 1, 5.0f}, {20.0f, 1, 0.0f}};
    node.tracks = {mesh, value};
    seq.nodes = {node};
    return seq;
}

ObjSeqDesc fullSet()
{
    ObjSeqDesc desc;
    // A 56-byte header is the variant that carries a normal map, as
    // `HeaderVariantsDecideTexturesAndNormalMap` shows.
    desc.headerBytes = 56;
    desc.width = 2;
    desc.height = 2;
    // Four colour words and four normal words fill the 2 × 2 textures.
    desc.colour = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
    desc.normal = {0xFF8080FFu, 0xFF8080FFu, 0xFF8080FFu, 0xFF8080FFu};
    desc.meshes = {datagen::objSeqQuad(16, 16), datagen::objSeqQuad(8, 8)};
    desc.sequences = {sequence("Stand", 20), sequence("Walk", 40), sequence("Jump", 30)};
    // Only entry 1 holds a box, a single attack box.
    desc.hitDirectory.resize(2);
    desc.hitDirectory[1].attack = {{1, 2, 3, 4, 0x10}};
    return desc;
}

class IceResObjSeqTest : public IceGraTest
{
protected:
    void SetUp() override
    {
        IceGraTest::SetUp();
        ASSERT_FALSE(mFolder.path().empty());
        IceFile::setBasePaths(mFolder.path(), mFolder.path());
        IceSStorageEng::create();
        startDevice();
        beginFrame();
    }
    void TearDown() override
    {
        // The loaders are released before the storage engine is destroyed.
        mLoaders.clear();
        IceSStorageEng::destroy();
        IceFile::setBasePaths({}, {});
        IceGraTest::TearDown();
    }

    IceResUpdaterLoadOSB& load(const char* name, const std::vector<uint8_t>& plain)
    {
        EXPECT_TRUE(IceDataGen::writeDataFile(mFolder.path(), name, plain, IceDataGen::Body::Deflated));
        // The test reads the result right after construction, so the load has finished by the time
        // the constructor returns.
        mLoaders.push_back(new IceResUpdaterLoadOSB(name, false));
        return *mLoaders.back();
    }

    IceTempFolder mFolder;
    std::vector<IceResUpdaterLoadOSB::SPtr> mLoaders;
};

bool hasSequence(const IceResObjSeq& res, uint32_t hash)
{
    IceObjSeqData::Sequence seq;
    // A failed load leaves the data null. Callers rely on the lookup then returning false, as the
    // limit test does.
    return IceObjSeqData(res.data().get()).findSequence(hash, seq);
}

// A sprite set without textures whose `sequences` sequences have `nodes` nodes each, every node playing the
// one chain of `tracks` two-key tracks: the shape of a small file that asks for nodes × tracks key players.
// With `sharedNodes` every sequence names the same node records.
std::vector<uint8_t> chainFile(uint32_t sequences, uint32_t nodes, uint32_t tracks, bool sharedNodes)
{
    constexpr uint32_t kHeader = IceObjSeqData::kMinHeaderBytes;
    // A track record followed by its two keys.
    constexpr uint32_t kTrackWithKeys = IceObjSeqData::kTrackBytes + 2 * IceObjSeqData::kKeyBytes;
    const uint32_t nodeLists = sharedNodes ? 1 : sequences;
    // The node lists follow the header and the sequence records.
    const uint32_t nodeRecords = kHeader + sequences * IceObjSeqData::kSequenceBytes;
    // Every node points at this one chain, so a file of only `tracks` track records asks for nodes
    // × tracks key players. With 4 nodes and 3 tracks, for example, 12 key players are requested
    // while 3 tracks are stored.
    const uint32_t chain = nodeRecords + nodeLists * nodes * IceObjSeqData::kMinNodeBytes;
    const uint32_t dataBytes = chain + tracks * kTrackWithKeys;
    IceByteWriter w;
    // The header's sixth word, at offset 20, is the data block size. The zeroed words leave the
    // set without textures.
    for (uint32_t field : {kHeader, 0u, 0u, 0u, 0u, dataBytes, 0u, 0u, 0u, 0u, 0u})
    {
        w.writeU32(field);
    }
    // A search tree leaning right: hashes 1, 2, 3 … each the larger child of the one before.
    for (uint32_t i = 0; i < sequences; ++i)
    {
        // Without sharing, sequence i gets node list i.
        const uint32_t list = sharedNodes ? 0 : i;
        w.writeU32(0);
        // Hashes run 1, 2, 3 and so on. Since hash i + 1 is also the last child's index + 1,
        // looking up the hash equal to `sequences` reaches the deepest record.
        w.writeU32(i + 1);
        w.writeF32(60.0f);
        w.writeI32(-1);
        // Each record's right child is the next record, and the last one has none (−1). The lookup
        // therefore walks the whole chain.
        w.writeI32(i + 1 < sequences ? static_cast<int32_t>(i + 1) : -1);
        w.writeU32(nodes);
        w.writeU32(nodeRecords + list * nodes * IceObjSeqData::kMinNodeBytes);
    }
    for (uint32_t n = 0; n < nodeLists * nodes; ++n)
    {
        // Every node is `kMinNodeBytes` long, has hash n + 1, holds `tracks` tracks at `chain`,
        // and names no emitter.
        for (uint32_t field : {IceObjSeqData::kMinNodeBytes, n + 1, 0u, tracks, chain, 0u,
                               IceObjSeqData::kNoEmitter, 1u, 2u, 0u, 0u})
        {
            w.writeU32(field);
        }
    }
    for (uint32_t t = 0; t < tracks; ++t)
    {
        // Each track has two keys on slot 7.
        for (uint32_t field : {0u, 2u, 7u, 0u, 0u})
        {
            w.writeU32(field);
        }
        // Key times 0 and 1, each followed by the same four words.
        for (float time : {0.0f, 1.0f})
        {
            w.writeF32(time);
            for (uint32_t field : {1u, 0u, 0u, 0u})
            {
                w.writeU32(field);
            }
        }
    }
    return w.take();
}
} // namespace

TEST_F(IceResObjSeqTest, AGeneratedFileLoadsItsDataTexturesNormalMapAndMeshSet)
{
    const ObjSeqDesc desc = fullSet();
    ObjSeqLayout layout;
    const std::vector<uint8_t> plain = datagen::writeObjSeq(desc, &layout);
    IceResUpdaterLoadOSB& loader = load("Patch:Hero.osb", plain);

    IceResObjSeq* res = loader.resObjSeq();
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->ready(), 1);
    EXPECT_EQ(loader.failed(), 0);
    EXPECT_EQ(res->name(), "Hero.osb");
    ASSERT_TRUE(res->data());
    ASSERT_EQ(res->data()->size(), layout.dataBytes);
    // The data block is the file's first `dataBytes` bytes, kept as they are.
    EXPECT_EQ(std::memcmp(res->data()->data(), plain.data(), layout.dataBytes), 0);
    ASSERT_TRUE(res->texture());
    ASSERT_TRUE(res->normalTexture());
    EXPECT_EQ(res->texture()->width(), 2);
    EXPECT_EQ(res->texture()->height(), 2);
    EXPECT_EQ(res->normalTexture()->width(), 2);
    ASSERT_TRUE(res->meshSet());
    IceMeshRef mesh;
    // Mesh 1 is the 8 × 8 quad, whose vertex 2 lies at x = 4.
    mesh.select(res->meshSet().get(), 1);
    ASSERT_NE(mesh.getMesh(), nullptr);
    EXPECT_EQ(mesh.getMesh()->vertex(2).x, 4.0f);

    for (const char* name : {"Stand", "Walk", "Jump"})
    {
        IceObjSeqData::Sequence seq;
        ASSERT_TRUE(IceObjSeqData(res->data().get()).findSequence(IceNameHash(name), seq)) << name;
        EXPECT_EQ(seq.nodeCount, 1u);
    }
    // A name not in the set is not found.
    EXPECT_FALSE(hasSequence(*res, IceNameHash("Run")));

    // Both textures are created and written when the frame's commands run.
    endFrame();
    // Two textures, colour and normal, each created and written once.
    EXPECT_EQ(null().count(IceSGraEng::CmdCreateTex::kId), 2u);
    EXPECT_EQ(null().count(IceSGraEng::CmdWriteTex::kId), 2u);
}

TEST_F(IceResObjSeqTest, HeaderVariantsDecideTexturesAndNormalMap)
{
    struct Case
    {
        const char* name;
        uint32_t headerBytes;
        uint32_t width;
        bool texture;
        bool normal;
    };
    const Case cases[] = {
        {"no textures", 56, 0, false, false},
        {"header too short for a normal map", 52, 2, true, false},
        {"plain header", 44, 2, true, false},
        {"normal map", 56, 2, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ObjSeqDesc desc = fullSet();
        desc.headerBytes = c.headerBytes;
        desc.width = c.width;
        std::vector<uint8_t> plain = datagen::writeObjSeq(desc);
        if (c.headerBytes == 52)
        {
            // Words 44..51 hold values that would name a normal map in a longer header.
            putU32(plain, 44, 16);
            putU32(plain, 48, 0);
        }
        IceResUpdaterLoadOSB& loader = load((std::string(c.name) + ".osb").c_str(), plain);
        IceResObjSeq& res = *loader.resObjSeq();
        EXPECT_EQ(res.ready(), 1);
        EXPECT_EQ(loader.failed(), 0);
        EXPECT_TRUE(hasSequence(res, IceNameHash("Walk"))) << "sequences load in every variant";
        EXPECT_EQ(static_cast<bool>(res.texture()), c.texture);
        // The mesh set loads exactly when the colour texture does, in every variant.
        EXPECT_EQ(static_cast<bool>(res.meshSet()), c.texture);
        EXPECT_EQ(static_cast<bool>(res.normalTexture()), c.normal);
    }
}

TEST(IceObjSeqData, SearchTreesFindEveryHashComparedUnsigned)
{
    const std::vector<std::vector<uint32_t>> sets = {
        {0x12345678u},
        {0x7FFFFFFFu, 0x80000000u},
        {1u, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFFu, 0x40000000u, 7u},
    };
    for (const std::vector<uint32_t>& hashes : sets)
    {
        ObjSeqDesc desc;
        for (uint32_t h : hashes)
        {
            // The length is derived from the hash, so a lookup that lands on the wrong record
            // fails the length check.
            desc.sequences.push_back({h, static_cast<float>(h & 0xFF), {}});
        }
        const std::vector<uint8_t> bytes = datagen::writeObjSeq(desc);
        IceObjSeqData::Header header;
        ASSERT_TRUE(IceObjSeqData::validate(bytes, header));
        // Only the data block is handed to `IceObjSeqData`, so the lookups cannot read past it.
        const IceObjSeqData data(std::span<const uint8_t>(bytes).first(header.dataBytes));
        for (uint32_t h : hashes)
        {
            IceObjSeqData::Sequence seq;
            ASSERT_TRUE(data.findSequence(h, seq)) << std::hex << h;
            EXPECT_EQ(seq.hash, h);
            EXPECT_EQ(seq.length, static_cast<float>(h & 0xFF));
        }
        IceObjSeqData::Sequence none;
        // A hash that is in none of the sets is not found.
        EXPECT_FALSE(data.findSequence(0x55555555u, none));
    }
}

TEST_F(IceResObjSeqTest, EveryKindOfInvalidFileGivesAnEmptyReadyResource)
{
    const ObjSeqDesc desc = fullSet();
    ObjSeqLayout layout;
    const std::vector<uint8_t> good = datagen::writeObjSeq(desc, &layout);
    // Offsets from the writer's layout. The edits below read sequence records as 28 bytes each,
    // with the root's child indices at +12 and +16 and its node list at +24, and a track's first
    // key at +20.
    const uint32_t table = layout.sequenceTable;
    const uint32_t track0 = layout.tracks[0];
    const uint32_t track1 = layout.tracks[1];
    const uint32_t node0 = layout.nodeRecords[0];

    using Edit = std::function<void(std::vector<uint8_t>&)>;
    struct Case
    {
        const char* name;
        Edit edit;
    };
    const Case cases[] = {
        {"truncated inside the header", [](auto& b) { b.resize(20); }},
        {"truncated inside the data block", [&](auto& b) { b.resize(layout.dataBytes / 2); }},
        {"truncated inside the texels", [&](auto& b) { b.resize(layout.dataBytes + 6); }},
        {"header size below its fields", [](auto& b) { putU32(b, 0, 40); }},
        {"data block past the file", [&](auto& b) { putU32(b, 20, static_cast<uint32_t>(b.size() + 1)); }},
        {"texel count not width × height × 4", [](auto& b) { putU32(b, 4, 12); }},
        {"mesh set past the file", [](auto& b) { putU32(b, 28, 0xFFFFFF00u); }},
        {"normal map past the file", [](auto& b) { putU32(b, 52, 0x7FFFFFFFu); }},
        {"child index past the table", [&](auto& b) { putU32(b, table + 12, 1000); }},
        {"cyclic tree", [&](auto& b) { putU32(b, table + 28 + 16, 0); }},
        {"root its own child", [&](auto& b) { putU32(b, table + 12, 0); }},
        {"node records past the data block", [&](auto& b) { putU32(b, table + 24, layout.dataBytes - 8); }},
        {"node record size below its fields", [&](auto& b) { putU32(b, node0, 40); }},
        {"track offset past the data block", [&](auto& b) { putU32(b, node0 + 16, layout.dataBytes); }},
        {"track count past the data block", [&](auto& b) { putU32(b, node0 + 12, 1000); }},
        {"emitter record past the data block",
         [&](auto& b) { putU32(b, node0 + 24, layout.dataBytes - 10); }},
        {"track of one key", [&](auto& b) { putU32(b, track0 + 4, 1); }},
        {"key count past the data block", [&](auto& b) { putU32(b, track0 + 4, 100000); }},
        {"slot past the last one", [&](auto& b) { putU32(b, track1 + 8, 18); }},
        {"first key after 0", [&](auto& b) { std::memcpy(b.data() + track1 + 20, "\0\0\x80\x3f", 4); }},
        {"keys out of order", [&](auto& b) { std::memcpy(b.data() + track1 + 60, "\0\0\0\0", 4); }},
        // Two keys: the end time is the first key's, 0.
        {"zero end time of a loop", [&](auto& b) { putU32(b, track1 + 4, 2); }},
        {"loop key without a next key", [&](auto& b) { putU32(b, track1 + 16, 2); }},
        {"mesh key naming no directory entry", [&](auto& b) { putU32(b, track0 + 20 + 8, 0x00100000u); }},
        {"directory past the data block", [&](auto& b) { putU32(b, 40, layout.dataBytes - 20); }},
    };
    // Each case gets a file name of its own. The same name might reuse the loaded resource instead
    // of reading the edited file.
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        c.edit(bytes);
        IceResUpdaterLoadOSB& loader = load(("Bad" + std::to_string(n++) + ".osb").c_str(), bytes);
        IceResObjSeq& res = *loader.resObjSeq();
        EXPECT_EQ(res.ready(), 1);
        // Every refused file still ends ready, with failed set and with no data, textures or mesh
        // set.
        EXPECT_EQ(loader.failed(), 1);
        EXPECT_FALSE(res.data());
        EXPECT_FALSE(res.texture());
        EXPECT_FALSE(res.normalTexture());
        EXPECT_FALSE(res.meshSet());
    }
    // Nothing of a refused file reaches the device.
    endFrame();
    EXPECT_EQ(null().count(IceSGraEng::CmdCreateTex::kId), 0u);
}

TEST_F(IceResObjSeqTest, KeysMayShareATimeButNotGoBackInTime)
{
    // Time 10 repeats the previous key's time and must load. Time 9.5 goes backward and must be
    // refused.
    for (float third : {10.0f, 9.5f})
    {
        SCOPED_TRACE(third);
        ObjSeqDesc desc = fullSet();
        desc.sequences[0].nodes[0].tracks[1].keys = {
            {0.0f, 1, 0.0f}, {10.0f, 1, 5.0f}, {third, 1, 8.0f}, {20.0f, 1, 0.0f}};
        IceResUpdaterLoadOSB& loader =
            load(third == 10.0f ? "Equal.osb" : "Back.osb", datagen::writeObjSeq(desc));
        EXPECT_EQ(loader.failed(), third == 10.0f ? 0 : 1);
        EXPECT_EQ(static_cast<bool>(loader.resObjSeq()->data()), third == 10.0f);
    }
}

TEST_F(IceResObjSeqTest, AFileAskingForMoreNodesKeyPlayersOrCheckingThanAllowedIsRefused)
{
    constexpr uint32_t kNodes = IceObjSeqData::kMaxNodesPerSequence;
    constexpr uint32_t kPlayers = IceObjSeqData::kMaxKeyPlayersPerSequence;
    static_assert(kPlayers % kNodes == 0);
    // At this track count, nodes × tracks is exactly the key-player limit.
    constexpr uint32_t kTracksAtLimit = kPlayers / kNodes;
    // Sequences of distinct node records that each stay inside their own limits but together take more
    // checking than one file may.
    constexpr uint32_t kCostPerSequence = kNodes + kPlayers;
    // Each sequence with its own node list costs `kNodes + kPlayers` records to check. One
    // sequence more than `kMaxRecordsChecked` divided by that cost goes over the file's checking
    // budget, although each sequence is within its own limits.
    constexpr uint32_t kTooManySequences = IceObjSeqData::kMaxRecordsChecked / kCostPerSequence + 1;
    struct Case
    {
        const char* what;
        uint32_t sequences;
        uint32_t nodes;
        uint32_t tracks;
        bool sharedNodes;
        bool loads;
    };
    const Case cases[] = {
        {"nodes and key players at their limits", 1, kNodes, kTracksAtLimit, false, true},
        {"one node too many", 1, kNodes + 1, 1, false, false},
        {"a node list on a chain too long", 1, kNodes, kTracksAtLimit + 1, false, false},
        {"two nodes on one very long chain", 1, 2, kPlayers / 2 + 1, false, false},
        {"every node on one chain of a hundred thousand tracks", 1, kNodes, 100000, false, false},
        {"many sequences sharing one node list", 64, kNodes, kTracksAtLimit, true, true},
        {"many sequences of their own nodes", kTooManySequences, kNodes, kTracksAtLimit, false, false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IceResUpdaterLoadOSB& loader = load(("Chain" + std::to_string(n++) + ".osb").c_str(),
                                            chainFile(c.sequences, c.nodes, c.tracks, c.sharedNodes));
        EXPECT_EQ(loader.failed(), c.loads ? 0 : 1);
        // The last sequence's hash equals the sequence count. Finding it shows that the whole tree
        // was kept.
        EXPECT_EQ(hasSequence(*loader.resObjSeq(), c.sequences), c.loads);
    }
}

TEST_F(IceResObjSeqTest, PiecesPlacedAnywhereInTheFileLoadAsTheWholeFileParses)
{
    ObjSeqLayout layout;
    const std::vector<uint8_t> good = datagen::writeObjSeq(fullSet(), &layout);
    IceObjSeqData::Header header;
    ASSERT_TRUE(IceObjSeqData::readHeader(good, header));
    ASSERT_TRUE(header.hasNormalMap);
    // The writer puts colour, normal map and mesh set one after another behind the data block.
    ASSERT_EQ(header.normalOffset, header.dataBytes + header.colourBytes);
    // As written, the colour texels, the normal map and the mesh set follow the data block in that
    // order, each texture `colourBytes` long.
    ASSERT_EQ(header.meshSetOffset, header.normalOffset + header.colourBytes);

    using Edit = std::function<void(std::vector<uint8_t>&)>;
    struct Case
    {
        const char* what;
        Edit edit;
    };
    const Case cases[] = {
        {"in the writer's order", [](auto&) {}},
        {"gaps before and after the mesh set",
         [&](auto& b)
         {
             // Word 24 is the mesh set's size and word 28 its offset. Shrinking the mesh set by 16
             // and starting it 8 bytes later leaves 8 unread bytes on each side.
             putU32(b, 24, header.meshSetBytes - 16);
             putU32(b, 28, header.meshSetOffset + 8);
         }},
        {"the mesh set inside the data block", [&](auto& b) { putU32(b, 28, layout.sequenceTable); }},
        {"the normal map on the colour texels", [&](auto& b) { putU32(b, 52, header.dataBytes); }},
        {"the mesh set before the normal map",
         [&](auto& b)
         {
             putU32(b, 24, 8);
             putU32(b, 28, header.normalOffset);
             putU32(b, 52, header.normalOffset + 8);
             // The normal map now ends at the old mesh set offset + 8, so the file is cut to that
             // length. Its new size is the old size + 8 − `meshSetBytes`.
             b.resize(b.size() + 8 - header.meshSetBytes);
         }},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> plain = good;
        c.edit(plain);
        IceObjSeqData::Header edited;
        ASSERT_TRUE(IceObjSeqData::readHeader(plain, edited));
        IceResObjSeq& streamed = *load(("Placed" + std::to_string(n++) + ".osb").c_str(), plain).resObjSeq();
        // The same bytes are parsed in one piece by `parseFile`, and the streamed load must come
        // out identical.
        IceSharedBuffer whole(static_cast<uint32_t>(plain.size()));
        std::memcpy(whole.data(), plain.data(), plain.size());
        IceResObjSeq::SPtr parsed(new IceResObjSeq("Parsed.osb"));
        ASSERT_TRUE(IceResUpdaterLoadOSB::parseFile(*parsed, whole));
        // Ending the frame runs the texture writes so that the pixels can be read back. A new
        // frame is then opened for the next case.
        endFrame();
        beginFrame();

        const auto slice = [&](uint32_t offset, uint32_t bytes)
        { return std::vector<uint8_t>(plain.begin() + offset, plain.begin() + offset + bytes); };
        const auto pixels = [](const IceResObjSeq::IceResTexture::SPtr& texture)
        {
            const std::span<const uint8_t> bytes =
                texture ? IceGraBackEndNull::bytesOf(texture->handle()->texture.get())
                        : std::span<const uint8_t>();
            return std::vector<uint8_t>(bytes.begin(), bytes.end());
        };
        // The streamed load and the whole-file parse must each match the slices named by the
        // edited header.
        for (const IceResObjSeq* res : {&streamed, parsed.get()})
        {
            ASSERT_TRUE(res->data());
            ASSERT_TRUE(res->meshSet());
            EXPECT_EQ(std::vector<uint8_t>(res->data()->data(), res->data()->data() + res->data()->size()),
                      slice(0, edited.dataBytes));
            EXPECT_EQ(
                std::vector<uint8_t>(res->meshSet()->data(), res->meshSet()->data() + res->meshSet()->size()),
                slice(edited.meshSetOffset, edited.meshSetBytes));
            EXPECT_EQ(pixels(res->texture()), slice(edited.dataBytes, edited.colourBytes));
            EXPECT_EQ(pixels(res->normalTexture()), slice(edited.normalOffset, edited.colourBytes));
        }
    }
}

TEST_F(IceResObjSeqTest, LoadersOfOtherKindsFindingThisSetInThePoolGiveNoResourceOfTheirClass)
{
    // The bitmap-font loader always asks for "Patch:BMPFont.bfb"; a sprite set of the same base name is
    // in the pool first.
    std::vector<uint8_t> body;
    ASSERT_TRUE(IceDataGen::deflateBody(datagen::writeObjSeq(fullSet()), body));
    // Scrambled and written raw, which is how a sprite set is stored, under a name the other
    // loaders will also ask for.
    IceScrambler::scrambleData(IceScrambler::kKeySpriteSet, body);
    ASSERT_TRUE(IceDataGen::writeRawDataFile(mFolder.path(), "BMPFont.bfb", body));
    IceResUpdaterLoadOSB& set = *mLoaders.emplace_back(new IceResUpdaterLoadOSB("BMPFont.bfb", false));
    ASSERT_EQ(set.failed(), 0);
    // Each of the four loaders below finds the set already in the pool. None of them issues a
    // request, and each gives no resource of its own class.
    const IceResUpdaterLoadSCB::SPtr scroll(new IceResUpdaterLoadSCB("Patch:BMPFont.bfb"));
    const IceResUpdaterLoadSTB::SPtr placement(new IceResUpdaterLoadSTB("BMPFont.bfb"));
    const cResUpdaterLoadTTB::SPtr table(new cResUpdaterLoadTTB("BMPFont.bfb"));
    const IceResUpdaterLoadBFB::SPtr font(new IceResUpdaterLoadBFB);
    for (const IceResUpdaterLoad* loader :
         {static_cast<IceResUpdaterLoad*>(scroll.get()), static_cast<IceResUpdaterLoad*>(placement.get()),
          static_cast<IceResUpdaterLoad*>(table.get()), static_cast<IceResUpdaterLoad*>(font.get())})
    {
        EXPECT_EQ(loader->resource(), set.resource()) << "a pool hit";
        EXPECT_FALSE(loader->request());
    }
    EXPECT_EQ(scroll->scroll(), nullptr);
    EXPECT_EQ(placement->setData(), nullptr);
    EXPECT_EQ(table->table(), nullptr);
    EXPECT_EQ(font->font(), nullptr);
    // The set itself keeps its name and is not disturbed by the other loaders.
    EXPECT_EQ(set.resObjSeq()->name(), "BMPFont.bfb");
}

TEST_F(IceResObjSeqTest, TheTestDataSetHoldsTheCommonSpriteSetsWithTheSequencesTheirUsersPlay)
{
    std::string error;
    // Links the shared test data set into the temporary folder, so the loaders below find its
    // files.
    ASSERT_TRUE(IceTestDataSet::linkInto(mFolder.path(), {}, error)) << error;
    struct Case
    {
        const char* file;
        std::vector<const char*> sequences;
    };
    const Case cases[] = {
        {"BlackBg00.osb", {"BlackBg"}},
        {"Fade.osb",
         {"Yoko_In", "Yoko_Out", "Tate_In", "Tate_Out", "Center_Out", "Center_In", "Tate_White_Out",
          "Tate_White_In"}},
        {"Patch:GraphicText00.osb",
         {"NOW_LOADING", "NOW_SAVING", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Colon", "Mugen", "YES",
          "NO"}},
        {"Parts00.osb",
         {"Guide_Scroll_Under", "Cursor_Select", "Cursor_Select_Push", "Cursor_Select_Delete",
          "Cursor_Select_Delete_Push"}},
        {"Patch:Window00.osb",
         {"Window_YesNo", "Window_YesNo_In", "Window_YesNo_Out", "Window_YesNo_On", "Window_YesNo_Off"}},
        {"Patch:Side01.osb", {"Side01"}},
        {"BG00.osb", {"Side", "BG", "Debug"}},
        {"LifeGauge00.osb", {"Base_Left", "Base_Right", "LifeGauge", "Base"}},
        {"Under_InGame00.osb", {"Under_InGame_In"}},
        {"GraphicText00.osb",
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Colon", "Mugen", "LIFE", "LIVES", "SCORE", "WEAPON",
          "Equal", "Slash"}},
        {"Patch:GraphicText00.osb", {"LIFE", "LIVES", "SCORE", "WEAPON", "Equal", "Slash"}},
        {"IconFace00.osb", {"Pl01_Live", "Pl04_Death_in", "Cursor"}},
        {"IconWeapon00.osb", {"Pl01_01_On", "Pl01_06_Off", "Pl04_01_On", "Pl04_01_Off"}},
        {"StageFrame00.osb", {"Frame01"}},
        {"StageFrame01.osb", {"Frame01"}},
        {"StageFrame02.osb", {"Frame01"}},
        {"StageFrame03.osb", {"Frame01"}},
        {"GraphicText02.osb",
         {"MapName01", "MapName02", "MapName03", "MapName04", "MapName05", "MapName06", "MapName07", "MapName08_01",
          "MapName08_02", "MapName09"}},
        {"GraphicText02_en.osb",
         {"MapName01", "MapName02", "MapName03", "MapName04", "MapName05", "MapName06", "MapName07", "MapName08_01",
          "MapName08_02", "MapName09"}},
        {"GuideScroll00.osb", {"GuideScroll00"}},
        {"Patch:Title00.osb", {"Bg", "Pos", "Frame_Loop", "Frame_Ok", "Cursor_Loop"}},
        {"TitleLogo.osb", {"Logo_In", "Logo_Loop", "Logo_Out"}},
        {"Patch:GraphicText04.osb", {"Ver"}},
        {"Patch:GraphicText00.osb",
         {"GAME_START", "BOSS_RUSH", "OPTIONS", "CONTROL_SETTINGS", "QUIT_GAME", "PRESS ANY BUTTON", "Copyright",
          "MODE", "STYLE", "TIME", "STAGE", "NORMAL", "NIGHTMARE", "ULTIMATE", "VETERAN", "CASUAL", "?????",
          "NODATA", "FILE_SELECT", "COPY", "DELETE"}},
        {"Window00.osb",
         {"Window_Data", "Window_Data_In", "Window_Data_Out", "File_On", "File_Off", "File_In", "File_Out",
          "File_Copy_On", "File_Copy_Off", "File_Copy_In", "File_Copy_Out", "File_Delete_On", "File_Delete_Off",
          "File_Delete_In", "File_Delete_Out"}},
        {"Parts00.osb", {"Cursor_Select_Copy", "Cursor_Select_Copy_Push"}},
        {"IconWeapon00.osb", {"HpMaxUp_On", "WpMaxUp_On", "StrUp_On", "DefUp_On"}},
        {"MapImage00.osb",
         {"MapImage01", "MapImage02", "MapImage03", "MapImage04", "MapImage05", "MapImage06", "MapImage07",
          "MapImage08", "MapImage09"}},
        {"Patch:IconClear00.osb", {"CLEAR"}},
        {"WallPaper00.osb", {"WallPaper00", "WallPaper00_In", "WallPaper00_Out"}},
    };
    // Some files appear more than once with different sequence lists. Each entry pushes a loader
    // of its own and checks its own list.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        mLoaders.push_back(new IceResUpdaterLoadOSB(c.file, false));
        IceResObjSeq& res = *mLoaders.back()->resObjSeq();
        EXPECT_EQ(mLoaders.back()->failed(), 0);
        // Every one of these sets must come with a colour texture.
        EXPECT_TRUE(res.texture());
        for (const char* name : c.sequences)
        {
            EXPECT_TRUE(hasSequence(res, IceNameHash(name))) << name;
        }
    }
}
