#pragma once

// The sprite-set file (".osb") and its resource. The file, after descrambling and inflating, is a header, a
// data block (the header, a search tree of sequences, node records, key tracks, emitter records, a hit-box
// directory and boxes), the colour texels, an optional normal map and a mesh set. Only the data block stays
// in memory; the sequence players read it in place, so the loader checks every record a player can reach
// before the resource is handed out, and a file that fails is kept as if it could not be read.

#include "engine/core/IceSharedBuffer.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/render/IceGraRes.h"

#include <cstdint>
#include <span>
#include <string_view>

/// A loaded sprite set: the data block, the mesh set and the textures. Filled once by its loader.
class IceResObjSeq : public IceResFile
{
public:
    using SPtr = IceTSharedPointer<IceResObjSeq>;
    using IceResTexture = IceSGraEng::IceResTexture;

    explicit IceResObjSeq(std::string_view name) : IceResFile(name) {}

    /// Copies `bytes` into a new buffer that becomes the mesh set.
    void setMeshSet(std::span<const uint8_t> bytes);
    /// Makes a buffer of the mesh set alone the mesh set, without a copy.
    void setMeshSet(const IceSharedBuffer::SPtr& meshSet);
    void setTexture(IceResTexture* texture) { mTexture = texture; }
    void setNormalTexture(IceResTexture* texture) { mNormalTexture = texture; }
    void clear() override;

    /// Null without textures (a file whose texture size is 0, or a refused one).
    const IceSharedBuffer::SPtr& meshSet() const { return mMeshSet; }
    const IceResTexture::SPtr& texture() const { return mTexture; }
    const IceResTexture::SPtr& normalTexture() const { return mNormalTexture; }

private:
    IceSharedBuffer::SPtr mMeshSet;
    IceResTexture::SPtr mTexture;
    IceResTexture::SPtr mNormalTexture;
};

/// The records of a sprite set's data block, read through bounds-checked readers. A view borrows the
/// buffer; reads past it give zeros, never bytes outside it.
class IceObjSeqData
{
public:
    // Record sizes, bytes.
    static constexpr uint32_t kMinHeaderBytes = 44;
    /// A header this long or longer carries the normal-map fields.
    static constexpr uint32_t kNormalMapHeaderBytes = 56;
    static constexpr uint32_t kSequenceBytes = 28;
    static constexpr uint32_t kMinNodeBytes = 44;
    /// Node records this long carry the light radius and the flags; the next size the ribbon fields.
    static constexpr uint32_t kLightNodeBytes = 52;
    static constexpr uint32_t kRibbonNodeBytes = 60;
    static constexpr uint32_t kTrackBytes = 20;
    static constexpr uint32_t kKeyBytes = 20;
    static constexpr uint32_t kEmitterBytes = 65;
    static constexpr uint32_t kDirectoryBytes = 16;
    static constexpr uint32_t kBoxBytes = 20;
    /// Texels are 32-bit.
    static constexpr uint32_t kTexelBytes = 4;

    static constexpr uint32_t kNoEmitter = 0xFFFFFFFFu;
    static constexpr int32_t kNoChild = -1;
    /// Animated slots: 0 the mesh-and-box index, 1..3 scale, 4..6 rotation, 7..9 translation, 10..13 the
    /// multiplicative colour, 14..17 the additive colour.
    static constexpr uint32_t kSlotCount = 18;
    static constexpr uint32_t kSlotMesh = 0;
    static constexpr uint32_t kLoopModeLoop = 1;
    static constexpr uint32_t kInterpStep = 0;
    static constexpr uint32_t kInterpLinear = 1;
    static constexpr uint32_t kInterpHermite = 2;
    static constexpr uint32_t kAttachSequence = 0;
    static constexpr uint32_t kAttachScroll = 1;
    static constexpr uint32_t kMaxRibbonPoints = 1024;
    /// Node flag bit 0: the sprite stays out of the normal-map pass.
    static constexpr uint32_t kNodeFlagNoNormal = 1;

    // What one file may ask of the program; a file asking more is refused. A character's sequence has some
    // tens of nodes with a few tracks each.
    /// Nodes of one sequence: each becomes a sprite with its own transform when the sequence plays.
    static constexpr uint32_t kMaxNodesPerSequence = 1024;
    /// The tracks of all nodes of one sequence, a track shared by several nodes counted once for each: each
    /// becomes a key player when the sequence plays.
    static constexpr uint32_t kMaxKeyPlayersPerSequence = 16384;
    /// Node records and tracks visited while checking one file, a record reached again counted again.
    static constexpr uint32_t kMaxRecordsChecked = 1u << 21;

    struct Header
    {
        uint32_t headerBytes = 0;
        uint32_t colourBytes = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        /// The data block is bytes 0..dataBytes-1 of the file; the colour texels follow it.
        uint32_t dataBytes = 0;
        uint32_t meshSetBytes = 0;
        uint32_t meshSetOffset = 0;
        uint32_t directoryOffset = 0;
        uint32_t normalBytes = 0;
        uint32_t normalOffset = 0;
        bool hasNormalMap = false;
    };

    struct Sequence
    {
        uint32_t hash = 0;
        /// Frames.
        float length = 0.0f;
        int32_t smaller = kNoChild;
        int32_t larger = kNoChild;
        uint32_t nodeCount = 0;
        uint32_t nodeOffset = 0;
    };

    struct Node
    {
        uint32_t recordBytes = 0;
        uint32_t hash = 0;
        /// 0: the node hangs under the sequence object.
        uint32_t parentHash = 0;
        uint32_t trackCount = 0;
        uint32_t trackOffset = 0;
        uint32_t emitterOffset = kNoEmitter;
        uint32_t blendMode = 0;
        uint32_t attachKind = 0;
        uint32_t attachResource = 0;
        uint32_t attachSequence = 0;
        /// The optional fields, 0 when the record is too short for them.
        float lightRadius = 0.0f;
        uint32_t flags = 0;
        /// Already limited to kMaxRibbonPoints.
        uint32_t ribbonPoints = 0;
        float ribbonWidth = 0.0f;
    };

    struct Track
    {
        uint32_t keyCount = 0;
        uint32_t slot = 0;
        uint32_t loopMode = 0;
        uint32_t loopKey = 0;
    };

    struct Key
    {
        /// Frames.
        float time = 0.0f;
        uint32_t interp = kInterpStep;
        /// The value of a value slot, and the same bits as the mesh-and-box index of slot 0.
        float value = 0.0f;
        uint32_t index = 0;
        /// Value units per frame.
        float inSlope = 0.0f;
        float outSlope = 0.0f;
    };

    /// `count` boxes of kBoxBytes each, inside the data block; null with count 0 for none.
    struct BoxList
    {
        uint32_t count = 0;
        const uint8_t* boxes = nullptr;
    };

    /// An empty view for null.
    explicit IceObjSeqData(const IceSharedBuffer* data);
    explicit IceObjSeqData(std::span<const uint8_t> data) : mBytes(data) {}

    /// Reads the header of a whole inflated file; false when it is too short for the fields its size asks.
    [[nodiscard]] static bool readHeader(std::span<const uint8_t> file, Header& out);

    /// Checks a whole inflated file: the header, the texel runs and the mesh set against the file, and every
    /// record a sequence can reach against the data block: the sequence tree (every index inside the table,
    /// no entry reached twice), the node records, the tracks (at least two keys, times finite, from 0 and
    /// never falling, a slot below kSlotCount, a looping track with an end time above 0 and a loop key that
    /// has a key after it), the emitter records and the directory entries and boxes every mesh key names;
    /// and the limits above.
    [[nodiscard]] static bool validate(std::span<const uint8_t> file, Header& out);

    /// Walks the search tree from entry 0 (hashes compared unsigned); false when the hash is absent.
    bool findSequence(uint32_t hash, Sequence& out) const;
    Sequence sequenceAt(uint32_t index) const;
    /// Node `i` of `seq`: every record of a sequence has the size its first record states.
    Node node(const Sequence& seq, uint32_t i) const;
    Track track(uint32_t offset) const;
    /// Where the track after the one at `offset` starts.
    static uint64_t nextTrack(uint32_t offset, const Track& track);
    Key key(uint32_t trackOffset, uint32_t k) const;
    float keyTime(uint32_t trackOffset, uint32_t k) const;
    /// The attack and the body boxes of directory entry `index` of the directory at `directoryOffset`.
    BoxList attackBoxes(uint32_t directoryOffset, uint32_t index) const;
    BoxList bodyBoxes(uint32_t directoryOffset, uint32_t index) const;
    /// `bytes` bytes at `offset`, or null when they do not fit.
    const uint8_t* at(uint64_t offset, uint64_t bytes) const;

    bool empty() const { return mBytes.empty(); }
    uint32_t directoryOffset() const;

private:
    BoxList boxes(uint32_t directoryOffset, uint32_t index, uint32_t field) const;

    std::span<const uint8_t> mBytes;
};

/// The sprite-set loader: creates the IceResObjSeq, reads the file, checks it, keeps its data block and
/// records the creation of its textures.
class IceResUpdaterLoadOSB : public IceResUpdaterLoad
{
public:
    using SPtr = IceTSharedPointer<IceResUpdaterLoadOSB>;

    /// Not asynchronous: the file is loaded when the constructor returns.
    IceResUpdaterLoadOSB(std::string_view name, bool asynchronous);

    IceResObjSeq* resObjSeq() const;

    /// Fills `resource` from the decoded file bytes; false, leaving it untouched, when the file fails the
    /// checks of IceObjSeqData::validate. Records the texture commands into the current command buffer.
    [[nodiscard]] static bool parseFile(IceResObjSeq& resource, const IceSharedBuffer& bytes);

protected:
    IceResFile* createResource(std::string_view baseName) override;
    bool parse(IceResFile& resource, const IceSharedBuffer::SPtr& bytes) override;
    /// Expands the data block and checks it before anything else, then expands the textures and the mesh set
    /// straight into the buffers the resource keeps, so the texels are never copied and the file is never
    /// whole in memory.
    bool parseInflated(IceResFile& resource, IceInflater& body) override;
};
