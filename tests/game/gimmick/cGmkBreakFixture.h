#pragma once

// The flat room of the gimmick tests with the breakables' sprite sets, the common effects and a striker
// loaded: helpers to place breakables, strike them through the hit pass or by a delivered record, and count
// what their breaking left behind (sparks, sounds, debris bursts).

#include "engine/core/IceNameHash.h"
#include "engine/world/IceResObjSeq.h"
#include "engine/world/IceSScrollEng.h"
#include "game/actor/cEffVfxCmm.h"
#include "game/framework/TitleUtil.h"
#include "tests/game/gimmick/cGmkRoomFixture.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

/// An attack of one hit-parameter record on the player's side of the hit pass: its attack box (12 × 12,
/// 8 above its position, from enemy 01's walk) meets what it overlaps in the scene's hit pass.
class cStriker : public cActWork
{
public:
    static constexpr const char* kSpriteSet = "Em_01.osb";

    explicit cStriker(int32_t paramId) : cActWork(0, 0, 0, 0)
    {
        setType(kKindPlayerShot);
        setParamId(paramId);
        setVital(1);
        setMaxVital(1);
        getHitParams().attackGroup = 0;
        getHitParams().bodyGroup = 0;
        addHitFlags(kHitActive);
        TitleUtil::cObjSeq::cSetArgs seq;
        seq.osbName = kSpriteSet;
        seq.owner = this;
        seq.layer = 14;
        seq.bindHits = true;
        if (mSeq.setWithHit(seq))
        {
            (void)mSeq.play(IceNameHash("walk"), true);
        }
    }
    ~cStriker() override { mSeq.release(); }

private:
    TitleUtil::cObjSeq mSeq;
};

class cGmkBreakTest : public cGmkRoomTest
{
protected:
    /// Hit-parameter records: 2 an ordinary attack (1 damage), 5 one of no damage, 6 breaks walls (attack
    /// flags 0x500), 8 a heavy impact that breaks walls too (12 damage, 0x1500), 9 a harder attack (7).
    static constexpr int32_t kOrdinary = 2;
    static constexpr int32_t kNoDamage = 5;
    static constexpr int32_t kWallBreaker = 6;
    static constexpr int32_t kHeavy = 8;
    static constexpr int32_t kHard = 9;

    void SetUp() override
    {
        cGmkRoomTest::SetUp();
        betweenFrames(
            [&]
            {
                for (const char* name : {cEffVfxCmm::kSpriteSet, cStriker::kSpriteSet, "Set08_01.osb",
                                         "Set27_07.osb", "Set02_01.osb", "Set02_02.osb", "Set02_03.osb",
                                         "Set02_04.osb", "Set02_05.osb", "Set02_06.osb", "Set02_07.osb",
                                         "Set02_08.osb", "Set05_01.osb", "Set33_04.osb", "Set33_05.osb"})
                {
                    mSets[name] = new IceResUpdaterLoadOSB(name, false);
                }
            });
        for (const auto& [name, set] : mSets)
        {
            ASSERT_EQ(set->failed(), 0) << name;
        }
    }

    void TearDown() override
    {
        mSets.clear();
        cGmkRoomTest::TearDown();
    }

    /// Drops a loaded sprite set from the pool.
    void unload(const char* name)
    {
        mSets.erase(name);
        step(1);
        ASSERT_FALSE(cWork::isResourceLoaded(name)) << name;
    }

    /// A work of a row's create function at (x, y), attached under the gimmick layer as a set layer would.
    template <class T> T* place(IceSetObjInfo::Factory create, float x, float y, uint8_t flags = 0)
    {
        auto* work = static_cast<T*>(create(IceVector3(x, y, 0.0f), 0, flags, 0, 0, 0, 0));
        work->attachToLayer(cGmkWork::kLayer, nullptr, true);
        return work;
    }

    /// A striker of record `paramId` at (x, y), its first hit pass the next frame.
    cStriker* striker(int32_t paramId, float x, float y)
    {
        auto* s = new cStriker(paramId);
        s->setPos(IceVector3(x, y, 0.0f));
        s->attachToLayer(cRoomRunner::kPlayerLayer, nullptr, true);
        return s;
    }

    /// A scripted attacker of record `paramId` that hits only when told (cScriptedAttacker::deliver).
    cScriptedAttacker* attacker(int32_t paramId)
    {
        auto* a = new cScriptedAttacker(paramId);
        a->attachToLayer(cRoomRunner::kPlayerLayer, nullptr, true);
        return a;
    }

    /// The debris bursts of class T alive under the effect layer.
    template <class T> std::vector<T*> bursts()
    {
        std::vector<T*> out;
        for (const auto& child : context().getLayer(cEffWork::kLayer)->getChildren())
        {
            if (auto* b = dynamic_cast<T*>(child.get()); b != nullptr && !b->isEndRequested())
            {
                out.push_back(b);
            }
        }
        return out;
    }

    size_t sparks() const { return playsOf("hiteff_spark").size(); }

    /// How often a sound of that hash was asked for.
    size_t soundsOf(uint32_t hash) const
    {
        char wanted[24];
        std::snprintf(wanted, sizeof wanted, " 0x%08x ", hash);
        size_t n = 0;
        for (const std::string& line : records())
        {
            n += line.find(" sound ") != std::string::npos && line.find(wanted) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    /// The body of the scene's ring at (x, y), or null.
    static IceObjAdjust* bodyAt(float x, float y)
    {
        return IceSScrollEng::instance()->getRing()->findOverlap(nullptr, x, y, 2.0f, 2.0f, 0);
    }

    std::map<std::string, IceResUpdaterLoadOSB::SPtr> mSets;
};
