#pragma once

// The scroll-map file: the chip definitions and attributes, blocks, layers, area and map-task grids, layer
// commands, named sequences, chip animations and one or two chip textures of a stage's background. The map
// part (the header and every table) stays one block in the resource and is read in place; the texels go
// to the device once, in the textures' write commands.

#include "engine/core/IceSharedBuffer.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/render/IceGraRes.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class IceScroll;

class IceResScroll : public IceResFile
{
public:
    using SPtr = IceTSharedPointer<IceResScroll>;
    using IceResTexture = IceSGraEng::IceResTexture;

    class IceMapView;

    /// Bytes of the header without and with the chip-animation fields.
    static constexpr uint32_t kHeaderSize = 88;
    static constexpr uint32_t kHeaderSizeChipAnime = 108;

    explicit IceResScroll(std::string_view name) : IceResFile(name) {}

    /// Takes a whole inflated file when its map part passes IceMapView::validate and both textures' texels
    /// lie inside the file: keeps a copy of the map part and makes the textures from the texels. False,
    /// leaving the resource as it was, otherwise.
    [[nodiscard]] bool load(const IceSharedBuffer::SPtr& bytes);

    void setTextures(IceResTexture* first, IceResTexture* second);
    IceResTexture* texture() const { return mTexture.get(); }
    /// Null when the file has no second texture.
    IceResTexture* secondTexture() const { return mSecondTexture.get(); }

    /// A new scroll map over this resource's map part and textures with a window of `viewSize` pixels; null
    /// while the resource holds no map.
    IceTSharedPointer<IceScroll> createScroll(int32_t viewSize) const;

    void clear() override;

private:
    IceResTexture::SPtr mTexture;
    IceResTexture::SPtr mSecondTexture;
};

/// The map part of a scroll-map file, read in place. Nothing in it is trusted: every accessor checks its
/// reads against the bytes and answers a harmless value (false, 0, an empty node) for what lies outside,
/// so a map whose chip definitions were rewritten over its own tables still reads nothing out of bounds.
/// validate() refuses a map that is not sound as a whole.
class IceResScroll::IceMapView
{
public:
    /// Layer commands: opcode, then arguments; the length of each opcode includes the opcode byte.
    enum Opcode : uint8_t
    {
        kSelectLayer,
        kShow,
        kPriority,
        kBlendMode,
        kOffset,
        kScrollFactors,
        kDrift,
        kSecondMotion,
        kPlaySequence,
        kStopSequence,
        kModColor,
        kAddColor,
        kPlayChipAnime,
        kStopChipAnime,
        kOpcodeCount
    };
    /// Length in bytes of each opcode's command.
    static constexpr uint8_t kCommandLength[kOpcodeCount] = {4, 4, 4, 4, 12, 4, 12, 28, 8, 8, 20, 20, 8, 8};
    /// The scroll factors command 5 picks from by index.
    static constexpr float kFactorTable[] = {1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
    static constexpr uint32_t kFactorCount = 5;
    /// Bit 15 of a loop frame: play once and end.
    static constexpr uint16_t kLoopOnce = 0x8000;

    struct Layer
    {
        /// In blocks.
        int32_t width = 0;
        int32_t height = 0;
        uint8_t flags = 0;
        /// File offset of the block grid: width × height u16 block numbers, top row first.
        uint32_t grid = 0;
    };
    struct MapTaskGrid
    {
        int32_t width = 0;
        int32_t height = 0;
        /// File offset of the width × height codes, bottom row first.
        uint32_t grid = 0;
    };
    /// A node of the named-sequence or chip-animation tree, with the offsets made absolute.
    struct AnimeNode
    {
        uint16_t firstChip = 0;
        uint16_t chipCount = 0;
        uint16_t frameCount = 0;
        uint16_t loop = 0;
        uint32_t frames = 0;
        uint32_t frameSize = 0;
        /// Chip animations: the record's u16 array of destinations, then sources per frame column.
        uint32_t chipArray = 0;
    };
    /// A frame record: the source chip number (named sequence) or frame column (chip animation), and the
    /// duration in frames.
    struct Frame
    {
        uint16_t value = 0;
        uint16_t duration = 0;
    };

    IceMapView() = default;
    /// Reads the header; an unusable header leaves the view empty (ok() false).
    explicit IceMapView(std::span<uint8_t> map);

    /// The header could be read and its sizes allow the arithmetic the scroll map does: chip sides above 0
    /// and powers of two, blocks and the texture above 0.
    bool ok() const { return mOk; }
    /// Whether the whole map is sound: the header is ok; every table the engine reads lies inside the map;
    /// every grid is wider and higher than 0; every block number of a layer names a block of the table and
    /// every chip number of those blocks a chip of both chip tables; every layer-command list holds known or
    /// unknown opcodes whose commands fit, selects only existing layers and picks existing scroll factors;
    /// every tree's child indices name nodes inside the map and no node is reached twice; every sequence and
    /// chip animation has frames, a loop frame inside them or the play-once bit, frames longer than 0 and
    /// chip numbers (sources and destinations) inside the chip tables.
    [[nodiscard]] bool validate() const;

    int32_t chipWidth() const { return mChipWidth; }
    int32_t chipHeight() const { return mChipHeight; }
    int32_t blockWidth() const { return mBlockWidth; }
    int32_t blockHeight() const { return mBlockHeight; }
    int32_t areaWidth() const { return mAreaWidth; }
    int32_t areaHeight() const { return mAreaHeight; }
    int32_t textureWidth() const { return mTextureWidth; }
    int32_t textureHeight() const { return mTextureHeight; }
    uint32_t layerCount() const { return mLayerCount; }
    uint32_t mapTaskGridCount() const { return mMapTaskCount; }
    bool hasLayerCommands() const { return mCommands != 0; }
    bool hasSequences() const { return mSequences != 0; }
    bool hasChipAnimes() const { return mChipAnimeTree != 0; }
    std::span<uint8_t> bytes() const { return mMap; }

    /// Chip numbers below this have a definition and an attribute inside the map.
    uint32_t chipCount() const { return mChipCount; }
    /// The definition's two f32 (u, v); `chip` must be below chipCount().
    const uint8_t* chipDef(uint32_t chip) const { return mMap.data() + mChipDefs + size_t{chip} * 8; }
    /// 0 for a chip number past the table.
    uint32_t chipAttr(uint32_t chip) const;
    /// Copies `count` definitions from `source` on over those from `dest` on; nothing when either range
    /// leaves the table. False when nothing was copied.
    bool copyChipDefs(uint32_t dest, uint32_t source, uint32_t count) const;

    [[nodiscard]] bool layer(uint32_t index, Layer& out) const;
    /// The block number at block row `row` (0 = top) and column `column` of the layer; 0 outside.
    uint16_t layerBlock(const Layer& layer, int32_t column, int32_t row) const;
    /// The chip number at in-block row `row` (0 = top) and column `column` of the block; 0 outside.
    uint16_t blockChip(uint32_t block, int32_t column, int32_t row) const;
    [[nodiscard]] bool mapTaskGrid(uint32_t index, MapTaskGrid& out) const;
    /// The area code of block (column, row), row 0 at the bottom; 0 outside.
    uint8_t areaCode(int32_t column, int32_t row) const;

    /// The command list of `code`: its first byte's file offset and its command count.
    [[nodiscard]] bool findLayerCommands(uint8_t code, uint32_t& offset, uint32_t& count) const;
    [[nodiscard]] bool findSequence(uint32_t hash, AnimeNode& out) const
    {
        return findAnime(hash, false, out);
    }
    [[nodiscard]] bool findChipAnime(uint32_t hash, AnimeNode& out) const
    {
        return findAnime(hash, true, out);
    }
    /// Frame `index` of a node; false past its frames or outside the map.
    [[nodiscard]] bool frame(const AnimeNode& node, uint32_t index, Frame& out) const;
    /// Entry `index` of a chip animation's chip array; false outside the map.
    [[nodiscard]] bool chipArrayEntry(const AnimeNode& node, uint32_t index, uint16_t& out) const;

private:
    bool findAnime(uint32_t hash, bool chipAnime, AnimeNode& out) const;
    bool readAnimeNode(uint32_t nodeOffset, bool chipAnime, AnimeNode& out) const;
    bool validateLayers() const;
    bool validateCommands() const;
    bool validateAnimes(bool chipAnime) const;
    bool validateCommandList(uint32_t offset, uint32_t count) const;
    bool chipRange(uint32_t first, uint32_t count) const;
    bool inside(uint64_t offset, uint64_t count, uint64_t size) const;

    std::span<uint8_t> mMap;
    bool mOk = false;
    int32_t mChipWidth = 0;
    int32_t mChipHeight = 0;
    int32_t mBlockWidth = 0;
    int32_t mBlockHeight = 0;
    int32_t mAreaWidth = 0;
    int32_t mAreaHeight = 0;
    int32_t mTextureWidth = 0;
    int32_t mTextureHeight = 0;
    uint32_t mSequenceNodeSize = 0;
    uint32_t mSequenceFrameSize = 0;
    uint32_t mChipDefs = 0;
    uint32_t mChipAttrs = 0;
    uint32_t mBlocks = 0;
    uint32_t mLayerCount = 0;
    uint32_t mLayers = 0;
    uint32_t mArea = 0;
    uint32_t mMapTaskCount = 0;
    uint32_t mMapTasks = 0;
    uint32_t mCommands = 0;
    uint32_t mSequences = 0;
    uint32_t mChipAnimeRecordSize = 0;
    uint32_t mChipAnimeRecords = 0;
    uint32_t mChipAnimeNodeSize = 0;
    uint32_t mChipAnimeFrameSize = 0;
    uint32_t mChipAnimeTree = 0;
    uint32_t mChipCount = 0;
};

/// The loader of a scroll-map file.
class IceResUpdaterLoadSCB : public IceResUpdaterLoad
{
public:
    using SPtr = IceTSharedPointer<IceResUpdaterLoadSCB>;

    /// Loads in the background, under the application's root task, or finds the pooled resource.
    explicit IceResUpdaterLoadSCB(std::string_view name);

    /// Null only when the pool holds a resource of another class under the file's base name.
    IceResScroll* scroll() const { return dynamic_cast<IceResScroll*>(resource()); }

    /// Makes a loader for `name` and stores it in the current scene's scroll slot, releasing the loader that
    /// was there. Null, and nothing loaded, when no scene's slot is current.
    static IceResUpdaterLoadSCB* request(std::string_view name);
    /// The storage read, as every loader has it.
    using IceResUpdaterLoad::request;

    /// Detaches the current slot's scroll map from the task tree, then, when the slot's loader holds a loaded
    /// map, makes a scroll map of the stage's view size from it; stores the new map (or null) in the slot in
    /// place of the old one and returns it. Null when no slot is current.
    static IceScroll* createScroll();

protected:
    IceResFile* createResource(std::string_view baseName) override;
    bool parse(IceResFile& resource, const IceSharedBuffer::SPtr& bytes) override;
};
