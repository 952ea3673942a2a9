/*
 * Loads object-sequence files into IceResObjSeq and reads their data block through IceObjSeqData.
 * The file header gives the data block size, the texture size and where the colour texels, an
 * optional normal map and the mesh set lie; readHeader and layoutFits check these against the
 * file. Checker then walks the sequence search tree from entry 0 through every node list, track
 * chain, key and mesh directory entry it reaches, under a record budget. Only then do parseFile or
 * parseInflated copy the block and the pieces into buffers and install them on the resource. The
 * IceObjSeqData accessors read the block again on each call and return empty records when a read
 * fails.
 */
#include "engine/world/IceResObjSeq.h"

#include "engine/core/IceByteReader.h"
#include "engine/core/IceInflater.h"
#include "engine/world/IceFileTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace
{
using Data = IceObjSeqData;

// Header fields.
constexpr size_t kHeaderColourBytes = 4;
constexpr size_t kHeaderWidth = 12;
constexpr size_t kHeaderHeight = 16;
constexpr size_t kHeaderDataBytes = 20;
constexpr size_t kHeaderMeshSetBytes = 24;
constexpr size_t kHeaderMeshSetOffset = 28;
constexpr size_t kHeaderDirectory = 40;
constexpr size_t kHeaderNormalBytes = 44;
constexpr size_t kHeaderNormalOffset = 52;

// Sequence entry fields.
constexpr size_t kSeqHash = 4;
constexpr size_t kSeqLength = 8;
constexpr size_t kSeqSmaller = 12;
constexpr size_t kSeqLarger = 16;
constexpr size_t kSeqNodeCount = 20;
constexpr size_t kSeqNodeOffset = 24;

// Directory entry fields: attack count and offset, then body count and offset.
constexpr uint32_t kDirAttack = 0;
// Each list in an entry is a count word followed by an offset word, so the attack list uses bytes
// 0 and 4 and the body list bytes 8 and 12.
constexpr uint32_t kDirBody = 8;

// Whether `count` records of `size` bytes at `offset` lie inside `bytes`.
bool fitsIn(std::span<const uint8_t> bytes, uint64_t offset, uint64_t count, uint64_t size)
{
    return IceByteReader(bytes).fitsAt(offset, count, size);
}

// Every record a sequence reaches, checked against the data block. Node records and tracks shared by several
// sequences are checked once each.
class Checker
{
public:
    Checker(std::span<const uint8_t> data, const Data::Header& header)
        : mData(data), mView(data), mHeader(header)
    {
    }

    bool run()
    {
        // layoutFits has already made headerBytes no larger than dataBytes, which is the size of
        // mData, so this subtraction cannot wrap.
        const uint64_t tableBytes = mData.size() - mHeader.headerBytes;
        const uint64_t entries = tableBytes / Data::kSequenceBytes;
        // With no room for even entry 0, the root that every lookup starts from does not exist.
        if (entries == 0)
        {
            return false;
        }
        // Each entry is entered at most once, so the walk ends and a cycle or a shared child is refused.
        std::vector<uint8_t> seen(entries, 0);
        std::vector<int32_t> pending{0};
        while (!pending.empty())
        {
            const int32_t index = pending.back();
            pending.pop_back();
            // Child indices come from the file, so an index outside the table or one already
            // visited fails the whole file.
            if (index < 0 || static_cast<uint64_t>(index) >= entries || seen[index] != 0)
            {
                return false;
            }
            seen[index] = 1;
            const Data::Sequence seq = mView.sequenceAt(static_cast<uint32_t>(index));
            if (!checkNodes(seq))
            {
                return false;
            }
            // Children of kNoChild end that branch; the pending stack walks the tree depth first.
            for (int32_t child : {seq.smaller, seq.larger})
            {
                if (child != Data::kNoChild)
                {
                    pending.push_back(child);
                }
            }
        }
        return true;
    }

private:
    bool checkNodes(const Data::Sequence& seq)
    {
        // An empty node list is never read, so its offset and stride are not checked.
        if (seq.nodeCount == 0)
        {
            return true;
        }
        IceByteReader reader(mData);
        // The stride is the first word of the first node record; node() reads it the same way, so
        // every record in the list has this size.
        const uint32_t stride = reader.readU32At(seq.nodeOffset);
        // The list must fit whole, e.g. 5 nodes of stride 44 need 220 bytes from nodeOffset, and
        // its records are charged to the budget even when another sequence shares them.
        if (!reader.ok() || stride < Data::kMinNodeBytes || seq.nodeCount > Data::kMaxNodesPerSequence ||
            !reader.fitsAt(seq.nodeOffset, seq.nodeCount, stride) || !spend(seq.nodeCount))
        {
            return false;
        }
        // Playing the sequence makes one key player for every track of every node, so nodes sharing a track
        // chain count it once each.
        uint64_t keyPlayers = 0;
        // The count is summed before any track is checked, so the number of key players one start
        // can make stays bounded even when tracks are shared.
        for (uint32_t i = 0; i < seq.nodeCount; ++i)
        {
            keyPlayers += mView.node(seq, i).trackCount;
        }
        if (keyPlayers > Data::kMaxKeyPlayersPerSequence)
        {
            return false;
        }
        for (uint32_t i = 0; i < seq.nodeCount; ++i)
        {
            // A node record is keyed by its file offset, so node lists that several sequences
            // share are checked only on first sight.
            const uint64_t offset = seq.nodeOffset + uint64_t{stride} * i;
            if (!mCheckedNodes.insert(offset).second)
            {
                continue;
            }
            const Data::Node node = mView.node(seq, i);
            // An emitter is optional; when the node names one, all kEmitterBytes of it must lie in
            // the block.
            if (node.emitterOffset != Data::kNoEmitter &&
                mView.at(node.emitterOffset, Data::kEmitterBytes) == nullptr)
            {
                return false;
            }
            if (!checkTracks(node))
            {
                return false;
            }
        }
        return true;
    }

    bool checkTracks(const Data::Node& node)
    {
        if (!spend(node.trackCount))
        {
            return false;
        }
        // Tracks lie back to back: a track header and then keyCount keys, so a track at 100 with 3
        // keys ends at 100 + kTrackBytes + 3 * kKeyBytes, where nextTrack puts the next one.
        uint64_t offset = node.trackOffset;
        for (uint32_t t = 0; t < node.trackCount; ++t)
        {
            if (!fitsIn(mData, offset, 1, Data::kTrackBytes))
            {
                return false;
            }
            // fitsIn proved the offset lies inside the block, whose size came from a 32-bit field,
            // so the narrowing keeps it whole.
            const uint32_t at = static_cast<uint32_t>(offset);
            const Data::Track track = mView.track(at);
            // Two keys are the least a track can have, since the players keep a key pair (index
            // 0..N-2); the slot must name one of kSlotCount node values.
            if (track.keyCount < 2 || track.slot >= Data::kSlotCount ||
                !fitsIn(mData, offset + Data::kTrackBytes, track.keyCount, Data::kKeyBytes))
            {
                return false;
            }
            // Keys are checked only for a track offset not seen before, so a chain shared by
            // several nodes costs its keys once.
            if (mCheckedTracks.insert(at).second && !checkKeys(at, track))
            {
                return false;
            }
            offset = Data::nextTrack(at, track);
        }
        return true;
    }

    bool checkKeys(uint32_t at, const Data::Track& track)
    {
        float previous = 0.0f;
        for (uint32_t k = 0; k < track.keyCount; ++k)
        {
            const Data::Key key = mView.key(at, k);
            // Times never fall: two keys at one time make an interval of no width, which the players step
            // over.
            const bool timeOk = k == 0 ? key.time == 0.0f : (std::isfinite(key.time) && key.time >= previous);
            if (!timeOk)
            {
                return false;
            }
            previous = key.time;
            // A mesh track's key holds a directory index rather than a value, so the entry it
            // names and its box lists are checked too.
            if (track.slot == Data::kSlotMesh && !checkDirectoryEntry(key.index))
            {
                return false;
            }
        }
        if (track.loopMode == Data::kLoopModeLoop)
        {
            // A loop wraps at the end time by dividing by it, and resumes at a key that has a next key.
            const float end = mView.keyTime(at, track.keyCount - 2);
            // The end time is the second-to-last key's time and must be positive to divide by;
            // with 4 keys the loop key may be 0, 1 or 2.
            if (!(end > 0.0f) || track.loopKey > track.keyCount - 2)
            {
                return false;
            }
        }
        return true;
    }

    // Takes `records` from what one file may cost to check; false once it is spent. Each record of a file
    // is checked once, but node lists and track chains can be reached again from other sequences and nodes,
    // and a small file could otherwise ask for a walk quadratic in its size.
    bool spend(uint64_t records)
    {
        // A request larger than what remains fails without spending anything.
        if (records > mBudget)
        {
            return false;
        }
        mBudget -= records;
        return true;
    }

    bool checkDirectoryEntry(uint32_t index)
    {
        // A directory entry already checked passes at once, so many keys naming one mesh cost one
        // check.
        if (!mCheckedEntries.insert(index).second)
        {
            return true;
        }
        // The entry offset is computed in 64 bits, so a huge index from the file cannot wrap back
        // inside the block.
        const uint64_t entry = mHeader.directoryOffset + uint64_t{index} * Data::kDirectoryBytes;
        if (!fitsIn(mData, entry, 1, Data::kDirectoryBytes))
        {
            return false;
        }
        IceByteReader reader(mData);
        for (size_t field : {kDirAttack, kDirBody})
        {
            const uint32_t count = reader.readU32At(entry + field);
            const uint32_t boxes = reader.readU32At(entry + field + 4);
            // An empty list's offset is not checked, matching boxes(), which returns an empty list
            // for a zero count.
            if (count != 0 && !reader.fitsAt(boxes, count, Data::kBoxBytes))
            {
                return false;
            }
        }
        // ok() also catches a failed read of the count or offset words.
        return reader.ok();
    }

    std::span<const uint8_t> mData;
    Data mView;
    const Data::Header& mHeader;
    std::set<uint64_t> mCheckedNodes;
    std::set<uint32_t> mCheckedTracks;
    std::set<uint32_t> mCheckedEntries;
    uint64_t mBudget = Data::kMaxRecordsChecked;
};

IceSharedBuffer::SPtr copyBytes(std::span<const uint8_t> bytes)
{
    // The buffer size is narrowed to 32 bits; an empty span gives an empty buffer and no copy.
    IceSharedBuffer::SPtr copy(new IceSharedBuffer(static_cast<uint32_t>(bytes.size())));
    if (!bytes.empty())
    {
        std::memcpy(copy->data(), bytes.data(), bytes.size());
    }
    return copy;
}

// Whether the data block, the texel runs and the mesh set the header places lie inside a file of `fileBytes`.
bool layoutFits(const Data::Header& header, uint64_t fileBytes)
{
    // The data block must hold the header and lie within the file.
    if (header.headerBytes > header.dataBytes || header.dataBytes > fileBytes)
    {
        return false;
    }
    // With either texture side 0 the texel runs and the mesh set are not checked, and places()
    // then lists nothing to copy.
    if (header.width == 0 || header.height == 0)
    {
        return true;
    }
    // The product is done in 64 bits, e.g. 256 by 128 is 32768 texels times kTexelBytes, so large
    // sides cannot overflow.
    const uint64_t texels = uint64_t{header.width} * header.height * Data::kTexelBytes;
    // Offset and size are each 32-bit values held in 64 bits, so their sum cannot wrap.
    const auto fits = [fileBytes](uint64_t offset, uint64_t bytes) { return offset + bytes <= fileBytes; };
    // The colour texels must start at dataBytes, straight after the data block, and be exactly one
    // full texture.
    const bool colourOk = header.colourBytes == texels && fits(header.dataBytes, texels);
    const bool normalOk =
        !header.hasNormalMap || (header.normalBytes == texels && fits(header.normalOffset, texels));
    return colourOk && normalOk && fits(header.meshSetOffset, header.meshSetBytes);
}

// What the resource keeps of a file beside its data block, each in a buffer of its own: the colour texels,
// the normal map and the mesh set; null for what the file has not.
struct Pieces
{
    IceSharedBuffer::SPtr colour;
    IceSharedBuffer::SPtr normal;
    IceSharedBuffer::SPtr meshSet;

    // Each piece with where it lies in the file, in file order; empty for a file without textures.
    struct Place
    {
        uint32_t offset;
        uint32_t bytes;
        IceSharedBuffer::SPtr* buffer;
    };
    std::vector<Place> places(const Data::Header& header)
    {
        std::vector<Place> list;
        if (header.width != 0 && header.height != 0)
        {
            // The colour piece starts where the data block ends, as layoutFits required.
            list.push_back({header.dataBytes, header.colourBytes, &colour});
            list.push_back({header.meshSetOffset, header.meshSetBytes, &meshSet});
            if (header.hasNormalMap)
            {
                // The normal map is given the colour size; layoutFits made both sizes equal to the
                // texel count, so this is its own size.
                list.push_back({header.normalOffset, header.colourBytes, &normal});
            }
        }
        // The stable sort puts the pieces in file order, which parseInflated needs to read them
        // while moving forward only.
        std::stable_sort(list.begin(), list.end(),
                         [](const Place& a, const Place& b) { return a.offset < b.offset; });
        return list;
    }

    // Copies every piece out of the whole file.
    void copyFrom(std::span<const uint8_t> file, const Data::Header& header)
    {
        // layoutFits has already placed each piece inside the file, so every subspan is in range.
        for (const Place& place : places(header))
        {
            *place.buffer = copyBytes(file.subspan(place.offset, place.bytes));
        }
    }
};

// Hands a checked file's pieces to the resource and records the creation of its textures.
void install(IceResObjSeq& resource, const Data::Header& header, const IceSharedBuffer::SPtr& data,
             const Pieces& pieces)
{
    constexpr int32_t kFormatArgb = 0;
    // The data block is set first, so a file without textures still gets its sequences.
    resource.setData(data);
    if (header.width == 0 || header.height == 0)
    {
        // Sequences without textures still play; their nodes show nothing.
        return;
    }
    const auto width = static_cast<int32_t>(header.width);
    const auto height = static_cast<int32_t>(header.height);
    resource.setTexture(IceFileTexture::create(kFormatArgb, width, height, pieces.colour).get());
    resource.setMeshSet(pieces.meshSet);
    if (header.hasNormalMap)
    {
        resource.setNormalTexture(IceFileTexture::create(kFormatArgb, width, height, pieces.normal).get());
    }
}
} // namespace

// ---- the resource

void IceResObjSeq::setMeshSet(std::span<const uint8_t> bytes)
{
    mMeshSet = copyBytes(bytes);
}

void IceResObjSeq::setMeshSet(const IceSharedBuffer::SPtr& meshSet)
{
    mMeshSet = meshSet;
}

void IceResObjSeq::clear()
{
    mNormalTexture.reset();
    mTexture.reset();
    mMeshSet.reset();
    IceResFile::clear();
}

// ---- the data block

IceObjSeqData::IceObjSeqData(const IceSharedBuffer* data)
{
    // A null buffer leaves the span empty, so every read fails and each accessor returns its empty
    // record.
    if (data != nullptr)
    {
        mBytes = {data->data(), data->size()};
    }
}

bool IceObjSeqData::readHeader(std::span<const uint8_t> file, Header& out)
{
    IceByteReader reader(file);
    out.headerBytes = reader.readU32At(0);
    out.colourBytes = reader.readU32At(kHeaderColourBytes);
    out.width = reader.readU32At(kHeaderWidth);
    out.height = reader.readU32At(kHeaderHeight);
    out.dataBytes = reader.readU32At(kHeaderDataBytes);
    out.meshSetBytes = reader.readU32At(kHeaderMeshSetBytes);
    out.meshSetOffset = reader.readU32At(kHeaderMeshSetOffset);
    out.directoryOffset = reader.readU32At(kHeaderDirectory);
    // Only a header at least kNormalMapHeaderBytes long carries the normal-map fields; otherwise
    // they are not read.
    out.hasNormalMap = out.headerBytes >= kNormalMapHeaderBytes;
    if (out.hasNormalMap)
    {
        out.normalBytes = reader.readU32At(kHeaderNormalBytes);
        out.normalOffset = reader.readU32At(kHeaderNormalOffset);
    }
    // The header must be at least kMinHeaderBytes long, and any read past the file fails the whole
    // header.
    return reader.ok() && out.headerBytes >= kMinHeaderBytes;
}

bool IceObjSeqData::validate(std::span<const uint8_t> file, Header& out)
{
    // The checks run in order, and Checker sees only the data block, so no record it accepts can
    // point into the texel runs.
    return readHeader(file, out) && layoutFits(out, file.size()) &&
           Checker(file.first(out.dataBytes), out).run();
}

uint32_t IceObjSeqData::directoryOffset() const
{
    IceByteReader reader(mBytes);
    return reader.readU32At(kHeaderDirectory);
}

IceObjSeqData::Sequence IceObjSeqData::sequenceAt(uint32_t index) const
{
    IceByteReader reader(mBytes);
    // The sequence table starts at headerBytes, the word at offset 0, and entries follow each
    // other by kSequenceBytes.
    const uint64_t at = reader.readU32At(0) + uint64_t{index} * kSequenceBytes;
    Sequence seq;
    seq.hash = reader.readU32At(at + kSeqHash);
    seq.length = reader.readF32At(at + kSeqLength);
    seq.smaller = reader.readI32At(at + kSeqSmaller);
    seq.larger = reader.readI32At(at + kSeqLarger);
    seq.nodeCount = reader.readU32At(at + kSeqNodeCount);
    seq.nodeOffset = reader.readU32At(at + kSeqNodeOffset);
    if (!reader.ok())
    {
        // A failed read returns an empty sequence rather than fields from a partial read.
        return Sequence{};
    }
    return seq;
}

bool IceObjSeqData::findSequence(uint32_t hash, Sequence& out) const
{
    if (mBytes.size() < kMinHeaderBytes)
    {
        return false;
    }
    // No path through a search tree is longer than its entry count; the bound keeps a hostile tree finite
    // even where the loader's checks were bypassed.
    const uint64_t entries = mBytes.size() / kSequenceBytes;
    int32_t index = 0;
    for (uint64_t steps = 0; index != kNoChild && steps <= entries; ++steps)
    {
        // Any negative index other than kNoChild ends the lookup as not found.
        if (index < 0)
        {
            return false;
        }
        const Sequence seq = sequenceAt(static_cast<uint32_t>(index));
        if (seq.hash == hash)
        {
            out = seq;
            return true;
        }
        // Smaller hashes lie down the smaller branch, larger ones down the larger branch.
        index = hash < seq.hash ? seq.smaller : seq.larger;
    }
    return false;
}

IceObjSeqData::Node IceObjSeqData::node(const Sequence& seq, uint32_t i) const
{
    IceByteReader reader(mBytes);
    const uint32_t stride = reader.readU32At(seq.nodeOffset);
    const uint64_t at = seq.nodeOffset + uint64_t{stride} * i;
    Node node;
    // A stride too short or a record outside the block gives a default node, which has no fields
    // from the file.
    if (stride < kMinNodeBytes || !reader.fitsAt(at, 1, stride))
    {
        return node;
    }
    node.recordBytes = stride;
    node.hash = reader.readU32At(at + 4);
    node.parentHash = reader.readU32At(at + 8);
    node.trackCount = reader.readU32At(at + 12);
    node.trackOffset = reader.readU32At(at + 16);
    node.emitterOffset = reader.readU32At(at + 24);
    node.blendMode = reader.readU32At(at + 28);
    node.attachKind = reader.readU32At(at + 32);
    node.attachResource = reader.readU32At(at + 36);
    node.attachSequence = reader.readU32At(at + 40);
    // Longer records carry more fields: light radius and flags from kLightNodeBytes, ribbon fields
    // from kRibbonNodeBytes.
    if (stride >= kLightNodeBytes)
    {
        node.lightRadius = reader.readF32At(at + 44);
        node.flags = reader.readU32At(at + 48);
    }
    if (stride >= kRibbonNodeBytes)
    {
        const uint32_t points = reader.readU32At(at + 52);
        // A larger point count from the file is cut to kMaxRibbonPoints.
        node.ribbonPoints = points < kMaxRibbonPoints ? points : kMaxRibbonPoints;
        node.ribbonWidth = reader.readF32At(at + 56);
    }
    return node;
}

IceObjSeqData::Track IceObjSeqData::track(uint32_t offset) const
{
    IceByteReader reader(mBytes);
    Track track;
    track.keyCount = reader.readU32At(uint64_t{offset} + 4);
    track.slot = reader.readU32At(uint64_t{offset} + 8);
    track.loopMode = reader.readU32At(uint64_t{offset} + 12);
    track.loopKey = reader.readU32At(uint64_t{offset} + 16);
    // Any failed read gives an empty track instead of a partly filled one.
    return reader.ok() ? track : Track{};
}

uint64_t IceObjSeqData::nextTrack(uint32_t offset, const Track& track)
{
    // The sum is done in 64 bits, so a chain that would run past 4 GiB stays visible to the next
    // fitsIn check.
    return offset + kTrackBytes + uint64_t{kKeyBytes} * track.keyCount;
}

IceObjSeqData::Key IceObjSeqData::key(uint32_t trackOffset, uint32_t k) const
{
    IceByteReader reader(mBytes);
    const uint64_t at = trackOffset + uint64_t{kTrackBytes} + uint64_t{kKeyBytes} * k;
    Key key;
    key.time = reader.readF32At(at);
    key.interp = reader.readU32At(at + 4);
    key.value = reader.readF32At(at + 8);
    // The word at +8 is read both as a float value and as an unsigned index; mesh tracks use the
    // index, the other tracks the value.
    key.index = reader.readU32At(at + 8);
    key.inSlope = reader.readF32At(at + 12);
    key.outSlope = reader.readF32At(at + 16);
    return reader.ok() ? key : Key{};
}

float IceObjSeqData::keyTime(uint32_t trackOffset, uint32_t k) const
{
    IceByteReader reader(mBytes);
    return reader.readF32At(trackOffset + uint64_t{kTrackBytes} + uint64_t{kKeyBytes} * k);
}

IceObjSeqData::BoxList IceObjSeqData::boxes(uint32_t directoryOffset, uint32_t index, uint32_t field) const
{
    IceByteReader reader(mBytes);
    const uint64_t entry = directoryOffset + uint64_t{index} * kDirectoryBytes + field;
    BoxList list;
    list.count = reader.readU32At(entry);
    const uint32_t offset = reader.readU32At(entry + 4);
    // A zero count leaves the pointer null, and the list then comes back empty.
    list.boxes = list.count != 0 ? at(offset, uint64_t{list.count} * kBoxBytes) : nullptr;
    if (!reader.ok() || list.boxes == nullptr)
    {
        return BoxList{};
    }
    return list;
}

IceObjSeqData::BoxList IceObjSeqData::attackBoxes(uint32_t directoryOffset, uint32_t index) const
{
    return boxes(directoryOffset, index, kDirAttack);
}

IceObjSeqData::BoxList IceObjSeqData::bodyBoxes(uint32_t directoryOffset, uint32_t index) const
{
    return boxes(directoryOffset, index, kDirBody);
}

const uint8_t* IceObjSeqData::at(uint64_t offset, uint64_t bytes) const
{
    // Null is returned whenever the whole range does not fit, so callers test only the pointer.
    return fitsIn(mBytes, offset, 1, bytes) ? mBytes.data() + offset : nullptr;
}

// ---- the loader

IceResUpdaterLoadOSB::IceResUpdaterLoadOSB(std::string_view name, bool asynchronous)
    : IceResUpdaterLoad(kKindSpriteSet, name)
{
    start(asynchronous);
}

IceResObjSeq* IceResUpdaterLoadOSB::resObjSeq() const
{
    return dynamic_cast<IceResObjSeq*>(resource());
}

IceResFile* IceResUpdaterLoadOSB::createResource(std::string_view baseName)
{
    return new IceResObjSeq(baseName);
}

bool IceResUpdaterLoadOSB::parse(IceResFile& resource, const IceSharedBuffer::SPtr& bytes)
{
    // The file buffer is dereferenced, so this needs a non-null bytes.
    return parseFile(static_cast<IceResObjSeq&>(resource), *bytes);
}

bool IceResUpdaterLoadOSB::parseFile(IceResObjSeq& resource, const IceSharedBuffer& bytes)
{
    const std::span<const uint8_t> file(bytes.data(), bytes.size());
    IceObjSeqData::Header header;
    if (!IceObjSeqData::validate(file, header))
    {
        return false;
    }
    Pieces pieces;
    // The pieces and the data block are copied, so the resource keeps its own buffers, sized to
    // fit, and not the file.
    pieces.copyFrom(file, header);
    install(resource, header, copyBytes(file.first(header.dataBytes)), pieces);
    return true;
}

bool IceResUpdaterLoadOSB::parseInflated(IceResFile& resource, IceInflater& body)
{
    // The data block comes first and is checked before anything else is expanded; its size is in the first
    // header fields.
    constexpr uint32_t kHeaderDataBytesEnd = kHeaderDataBytes + 4;
    static_assert(kHeaderDataBytesEnd <= IceObjSeqData::kMinHeaderBytes);
    const uint32_t fileBytes = body.size();
    uint8_t head[IceObjSeqData::kMinHeaderBytes];
    // A file shorter than the minimum header is refused before the block size is read.
    if (fileBytes < sizeof(head) || !body.read(head, sizeof(head)))
    {
        return false;
    }
    IceByteReader headReader(head, sizeof(head));
    const uint32_t dataBytes = headReader.readU32At(kHeaderDataBytes);
    // The block must hold at least the head already read and fit within the file.
    if (dataBytes < sizeof(head) || dataBytes > fileBytes)
    {
        return false;
    }
    const IceSharedBuffer::SPtr data(new IceSharedBuffer(dataBytes));
    // The head is already read from the stream, so it is copied in and only the rest is read.
    std::memcpy(data->data(), head, sizeof(head));
    if (!body.read(data->data() + sizeof(head), dataBytes - static_cast<uint32_t>(sizeof(head))))
    {
        return false;
    }
    const std::span<const uint8_t> block(data->data(), data->size());
    IceObjSeqData::Header header;
    if (!IceObjSeqData::readHeader(block, header) || header.dataBytes != dataBytes ||
        !layoutFits(header, fileBytes) || !Checker(block, header).run())
    {
        return false;
    }

    // The pieces usually follow the data block one after another (colour, normal map, mesh set) and expand
    // straight into their own buffers. A file that places them otherwise is expanded whole and copied from.
    Pieces pieces;
    const std::vector<Pieces::Place> places = pieces.places(header);
    uint64_t end = dataBytes;
    bool inOrder = true;
    for (const Pieces::Place& place : places)
    {
        // Each piece must start at or past where the previous one ended, e.g. with the block
        // ending at 1000, colour at 1000 of 4096 bytes ends at 5096, and a piece starting at 5000
        // would break the order.
        inOrder = inOrder && place.offset >= end;
        end = uint64_t{place.offset} + place.bytes;
    }
    if (inOrder)
    {
        for (const Pieces::Place& place : places)
        {
            *place.buffer = new IceSharedBuffer(place.bytes);
            // Because the places are in order, the stream has not yet passed the piece's start,
            // and the gap before it is skipped.
            if (!body.skip(place.offset - body.position()) ||
                !body.read((*place.buffer)->data(), place.bytes))
            {
                return false;
            }
        }
    }
    else
    {
        // The block already read is copied in front of the rest, which is read once and sliced by
        // copyFrom.
        const IceSharedBuffer::SPtr whole(new IceSharedBuffer(fileBytes));
        std::memcpy(whole->data(), data->data(), dataBytes);
        if (!body.read(whole->data() + dataBytes, fileBytes - dataBytes))
        {
            return false;
        }
        pieces.copyFrom({whole->data(), whole->size()}, header);
    }
    if (!body.finish())
    {
        return false;
    }
    // The block buffer read from the stream is installed as it is; no further copy is made.
    install(static_cast<IceResObjSeq&>(resource), header, data, pieces);
    return true;
}
