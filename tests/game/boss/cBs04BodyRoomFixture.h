#pragma once

// Boss 4's room (cBs04RoomFixture.h) with the real body: the controller's part table holds the body root
// and the heads' stand-ins. The journal names the root, the segments ("segment 3") and the shots.

#include "game/boss/boss04/cBs04Body.h"
#include "game/boss/boss04/cBs04BodyRoot.h"
#include "game/boss/boss04/cBs04Ctrl.h"
#include "game/boss/boss04/cEshBs04.h"
#include "tests/game/boss/cBs04RoomFixture.h"

#include <algorithm>
#include <string>
#include <vector>

class cBs04BodyRoomTest : public cBs04RoomTest
{
protected:
    static constexpr float kScreenMinY = kCameraY - 120.0f;

    /// The heads' stand-ins and the real body root.
    static const cBs04Ctrl::PartTable& bodyParts()
    {
        static const cBs04Ctrl::PartTable table = {
            cTestBs04Part::parts()[cBs04Ctrl::kLowerHead], cTestBs04Part::parts()[cBs04Ctrl::kUpperHead],
            &cBs04BodyRoot::make, cTestBs04Part::parts()[cBs04Ctrl::kMergedHead]};
        return table;
    }
    static IceWorkBase* makeBodyBoss(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1,
                                     uint32_t p2, uint32_t p3, uint32_t layerHash)
    {
        return new cBs04Ctrl(pos, flags, p1, p2, p3, layerHash, bodyParts());
    }

    cBossSetup bossRoom() override
    {
        cBossSetup setup = cBs04RoomTest::bossRoom();
        setup.row.create = &makeBodyBoss;
        return setup;
    }

    void afterJournal() override
    {
        cBs04RoomTest::afterJournal();
        mJournal.setDescribe(&describeBody);
    }

    static std::string describeBody(IceTask& task)
    {
        if (auto* segment = dynamic_cast<cBs04Body*>(&task))
        {
            return "segment " + std::to_string(segment->getIndex());
        }
        if (dynamic_cast<cBs04BodyRoot*>(&task) != nullptr)
        {
            return "body root";
        }
        if (auto* shot = dynamic_cast<cEshBs04*>(&task))
        {
            return "shot " + std::to_string(shot->getKind());
        }
        return describe(task);
    }

    cBs04BodyRoot* root()
    {
        cBs04Ctrl* c = ctrl();
        return c != nullptr ? dynamic_cast<cBs04BodyRoot*>(c->getPart(cBs04Ctrl::kBodyRoot)) : nullptr;
    }

    /// The segments under the boss layer that have not asked to go, by index.
    std::vector<cBs04Body*> segments()
    {
        std::vector<cBs04Body*> out;
        for (const auto& child : context().getLayer(cBs04Ctrl::kPartLayer)->getChildren())
        {
            if (auto* s = dynamic_cast<cBs04Body*>(child.get()); s != nullptr && !s->isEndRequested())
            {
                out.push_back(s);
            }
        }
        std::sort(out.begin(), out.end(),
                  [](const cBs04Body* a, const cBs04Body* b) { return a->getIndex() < b->getIndex(); });
        return out;
    }

    /// Every segment work under the boss layer, those that asked to go included.
    size_t segmentTasks()
    {
        size_t n = 0;
        for (const auto& child : context().getLayer(cBs04Ctrl::kPartLayer)->getChildren())
        {
            n += dynamic_cast<cBs04Body*>(child.get()) != nullptr ? 1 : 0;
        }
        return n;
    }
};

/// The room with the intro held back and the whole chain built: the root waits for the body's start with
/// its twenty segments behind it.
class cBs04BodyHeldTest : public cBs04BodyRoomTest
{
protected:
    void beforeRoom() override { cBossResponder::current()->introAllowed = false; }
    void SetUp() override
    {
        cBs04BodyRoomTest::SetUp();
        for (int32_t i = 0; i < 40 && segments().size() < cBs04Body::kLastIndex; ++i)
        {
            step(1);
        }
        ASSERT_NE(root(), nullptr);
        ASSERT_EQ(segments().size(), cBs04Body::kLastIndex);
    }

    /// Drops the segments beyond the sixth, as the body lying in place does.
    void keepSixSegments()
    {
        ctrl()->partFlags().set(cBs04Flags::kBodyInPlace);
        step(1);
    }
};
