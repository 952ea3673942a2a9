// The sprite-set parser and the sequence players on whatever it accepts. The input is the inflated file.
// When the first byte is odd the rest is laid over a generated sprite set of every feature instead (byte i
// XORed into byte i), so mutations start from a file that passes and reach the deeper checks and the
// players. Every accepted file has each of its sequences played for a few frames.
#include "engine/core/IceFrameClock.h"
#include "engine/core/IceSResPool.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "engine/world/IceResObjSeq.h"
#include "tools/datagen/lib/ObjSeqWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr int kFramesPerSequence = 4;

std::vector<uint8_t> baseFile()
{
    datagen::ObjSeqDesc desc;
    desc.headerBytes = 56;
    desc.width = 2;
    desc.height = 2;
    desc.meshes = {datagen::objSeqQuad(8, 8), datagen::objSeqQuad(4, 4)};
    desc.hitDirectory.resize(2);
    desc.hitDirectory[1].attack = {{1, 2, 3, 4, 5}};
    datagen::ObjSeqTrackDesc mesh{0, 1, 0, {{0, 0, 0, 0}, {5, 0, 0, 1}, {9, 0, 0, 1}}};
    datagen::ObjSeqTrackDesc move{7, 0, 0, {{0, 2, 1, 0, 0.5f, 1}, {5, 1, 2}, {9, 0, 3}}};
    datagen::ObjSeqNodeDesc root;
    root.hash = 1;
    root.tracks = {mesh, move};
    root.emitter = datagen::ObjSeqEmitterDesc{};
    datagen::ObjSeqNodeDesc child = root;
    child.hash = 2;
    child.parentHash = 1;
    child.ribbonPoints = 3;
    child.attachKind = 0;
    child.attachResource = 0x1234;
    child.attachSequence = 10;
    desc.sequences = {{10, 9, {root, child}}, {20, 9, {child}}, {30, 1, {}}};
    return datagen::writeObjSeq(desc);
}

// The hashes of the sequences the tree reaches, walked as the loader walked it.
void collectHashes(const IceObjSeqData& data, std::vector<uint32_t>& out)
{
    std::vector<int32_t> pending{0};
    while (!pending.empty() && out.size() < 64)
    {
        const IceObjSeqData::Sequence seq = data.sequenceAt(static_cast<uint32_t>(pending.back()));
        pending.pop_back();
        out.push_back(seq.hash);
        for (int32_t child : {seq.smaller, seq.larger})
        {
            if (child >= 0)
            {
                pending.push_back(child);
            }
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
    {
        return 0;
    }
    static const std::vector<uint8_t> base = baseFile();
    std::vector<uint8_t> file(data + 1, data + size);
    if ((data[0] & 1) != 0)
    {
        std::vector<uint8_t> over = base;
        for (size_t i = 0; i < file.size() && i < over.size(); ++i)
        {
            over[i] ^= file[i];
        }
        // A shorter input cuts the base file at its length when bit 1 of the first byte asks for it.
        if (file.size() < over.size() && (data[0] & 2) != 0)
        {
            over.resize(file.size());
        }
        file = std::move(over);
    }
    if (IceSResPool::instance() == nullptr)
    {
        IceSResPool::create();
    }

    IceSharedBuffer bytes(static_cast<uint32_t>(file.size()));
    std::copy(file.begin(), file.end(), bytes.data());
    IceResObjSeq::SPtr res(new IceResObjSeq("Fuzz.osb"));
    if (!IceResUpdaterLoadOSB::parseFile(*res, bytes))
    {
        return 0;
    }
    std::vector<uint32_t> hashes;
    collectHashes(IceObjSeqData(res->data().get()), hashes);

    IceSceneGraph graph;
    IceObjParams scene;
    IceSHitEng::IceHitParams hits(nullptr);
    {
        IceObjSeq::SPtr object(new IceObjSeq);
        object->getSetup()->attachResource(*object, res->nameHash());
        object->setSpriteGraph(&graph);
        object->setRootTransform(&scene);
        object->setHitBinding(&hits);
        for (uint32_t hash : hashes)
        {
            object->play(hash, IceObjSeq::defaultLabel(), (hash & 1) != 0 ? 1.0f : 0.0f);
            for (int f = 0; f < kFramesPerSequence; ++f)
            {
                hits.attackBoxSets.clear();
                hits.bodyBoxSets.clear();
                IceTaskNode::updateTree(object.get());
                IceFrameClock::get().setFrameCounter(IceFrameClock::get().getFrameCounter() + 1);
            }
            if (IceObjSeq::IcePlayer* player = object->getPlayer())
            {
                player->setTime(static_cast<float>(hash % 97));
                player->applyCurrentKeys();
            }
            object->findNode(hash);
        }
    }
    return 0;
}
