// One frame of hit work in a busy scene: 300 attacking and 300 hittable objects, two boxes each on a sprite
// node under the object's transform, rebuilt and registered every frame, then the post-update's pass over
// the 22 group pairs and the dispatch of groups 0 to 5. The argument spreads the objects over that many
// screens (400 × 240): one screen makes many overlaps, eight make few.

#include "engine/core/IceObjParams.h"
#include "engine/world/IceSHitEng.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr int kAttackers = 300;
constexpr int kBodies = 300;
/// A group number outside the pass, for the side an object does not use.
constexpr int32_t kUnusedGroup = 99;

/// A fixed sequence, so every run places the objects alike.
struct Lcg
{
    uint32_t state = 12345u;
    float next(float range)
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * range;
    }
};

struct Object
{
    explicit Object(bool attacks) : params(this), attacks(attacks)
    {
        node.setParent(&work);
        params.callback = [](IceSHitEng::IceHitParams& p, IceSHitEng::HitMap& hits)
        {
            auto* self = static_cast<Object*>(p.getOwner());
            for (const auto& [key, records] : hits)
            {
                self->records += records.size();
            }
        };
    }

    /// What the object's post-process and its sprite sequence do every frame.
    void rebuild(IceSHitEng& engine)
    {
        params.attackBoxSets.clear();
        params.bodyBoxSets.clear();
        engine.registerHitParams(params);
        auto& sets = attacks ? params.attackBoxSets : params.bodyBoxSets;
        sets.emplace_back(&node, static_cast<uint32_t>(boxes.size()), boxes.data());
    }

    IceObjParams work;
    IceObjParams node;
    IceSHitEng::IceHitParams params;
    std::vector<IceSHitEng::IceHitBox> boxes = {{0, 12, 24, 24, 0x10000001u}, {0, -8, 32, 16, 0x00000002u}};
    bool attacks;
    uint64_t records = 0;
};

void BM_HitPass(benchmark::State& state)
{
    const float screens = static_cast<float>(state.range(0));
    IceSHitEng engine;
    IceSHitEng::IceHitTables tables;
    engine.setTables(&tables);

    std::vector<std::unique_ptr<Object>> objects;
    Lcg lcg;
    for (int i = 0; i < kAttackers + kBodies; ++i)
    {
        const bool attacks = i < kAttackers;
        auto o = std::make_unique<Object>(attacks);
        const int32_t group = i % IceSHitEng::kPassGroupCount;
        o->params.attackGroup = attacks ? group : kUnusedGroup;
        o->params.bodyGroup = attacks ? kUnusedGroup : group;
        o->work.getLocalMatrix().setTranslation({lcg.next(400.0f * screens), lcg.next(240.0f), 0.0f});
        o->node.getLocalMatrix().setTranslation({4.0f, 0.0f, 0.0f});
        objects.push_back(std::move(o));
    }

    for (auto _ : state)
    {
        engine.clearAllGroups();
        for (auto& o : objects)
        {
            o->rebuild(engine);
        }
        for (int32_t g = 0; g < IceSHitEng::kPassGroupCount; ++g)
        {
            engine.clearGroupContacts(g);
        }
        for (const IceSHitEng::GroupPair& pair : IceSHitEng::kGroupPairs)
        {
            engine.testGroupPair(pair.attacker, pair.defender);
        }
        for (int32_t g = 0; g < IceSHitEng::kPassGroupCount; ++g)
        {
            engine.dispatchGroupHits(g);
        }
    }

    uint64_t records = 0;
    for (const auto& o : objects)
    {
        records += o->records;
    }
    state.counters["records/frame"] =
        benchmark::Counter(static_cast<double>(records) / static_cast<double>(state.iterations()));
    state.counters["screens"] = screens;
}
BENCHMARK(BM_HitPass)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);
} // namespace
