#pragma once

// Boss 4's heads in the held boss-4 room (cBs04RoomFixture.h): the controller waits for the intro, so its two
// words change only as the test and the heads write them. The test makes the heads itself, under the boss
// layer as the controller would; the shots they ask for are recorded, not made. A merged-head stand-in (a
// head on the shared head code that only makes its neck and shows itself) serves the neck's explosions.

#include "tests/game/boss/cBs04RoomFixture.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/boss04/cBs04Head.h"
#include "game/boss/boss04/cBs04HeadBody.h"
#include "game/boss/boss04/cBs04HeadBtm.h"
#include "game/boss/boss04/cBs04HeadConf.h"
#include "game/boss/boss04/cBs04HeadTop.h"
#include "game/boss/boss04/cBs04Names.h"
#include "game/boss/cBsFlags.h"
#include "tests/game/support/cBoxAttacker.h"
#include "tests/game/support/cTestPlayer.h"

#include <memory>
#include <utility>
#include <vector>

/// The test character with a body box the test sets (the standing 12 × 24 at first).
class cBs04FangPlayer : public cTestPlayer
{
public:
    const MoveBody& getBodyBox() override { return mBox; }
    MoveBody mBox{12.0f, 24.0f, 2, 2, 0};
};

/// A head on the shared head code with a row of the test's: it makes its neck and shows itself, nothing else.
class cBs04TestHead : public cBs04Head
{
public:
    static cRow mergedRow()
    {
        cRow row;
        row.typeIndex = 6;
        row.initialDirection = 0;
        row.firstMotion = cBs04Names::kStayHeadC;
        row.frozenMotions[0] = cBs04Names::kFrozenHeadC0;
        row.frozenMotions[1] = cBs04Names::kFrozenHeadC1;
        row.neckVariant = kNeckMerged;
        row.neckLength = 3;
        row.killed = cBs04Flags::kMergedKilled;
        return row;
    }

    /// The head keeps its own copy of `row`.
    cBs04TestHead(const cRow& row, cBs04Ctrl& owner, const IceVector3& pos)
        : cBs04TestHead(std::make_unique<cRow>(row), owner, pos)
    {
    }
    bool app(IceContext& ctx, IceContext::Stack& st) override
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        setWaveAmp(kWaveAmp);
        setHeading(IceVector3(1.0f, 0.0f, 0.0f));
        makeNeck();
        setVisible(true);
        addHitFlags(kHitActive);
        for (;;)
        {
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }

private:
    cBs04TestHead(std::unique_ptr<cRow> row, cBs04Ctrl& owner, const IceVector3& pos)
        : cBs04Head(*row, IceWeakLink<cBs04Ctrl>(&owner), pos, owner.getPlacement()), mOwnRow(std::move(row))
    {
    }
    std::unique_ptr<cRow> mOwnRow;
};

/// A head's neck from the outermost segment in, as the links run.
inline std::vector<cBs04HeadBody*> bs04NeckOf(const cBs04Head& head)
{
    std::vector<cBs04HeadBody*> out;
    for (cBs04HeadBody* s = head.getNeck(); s != nullptr; s = s->getNext())
    {
        out.push_back(s);
    }
    return out;
}

/// The shots the heads ask for, recorded instead of made while installed; a flame pillar is made as a work
/// without boxes under the enemy layer (a head keeps and moves it), and the shots asked to vanish are
/// recorded and ended.
struct cBs04ShotLog
{
    static void install()
    {
        sShots.clear();
        sVanished.clear();
        cBs04Head::setShotMaker(&record);
        cBs04Head::setShotVanisher(&vanish);
    }
    static void uninstall()
    {
        cBs04Head::setShotMaker(nullptr);
        cBs04Head::setShotVanisher(nullptr);
        sShots.clear();
        sVanished.clear();
    }
    static cWork* record(const cBs04ShotRequest& request)
    {
        sShots.push_back(request);
        if (request.kind != cBs04ShotRequest::kFlamePillar)
        {
            return nullptr;
        }
        auto* pillar = new cBoxAttacker(cWork::kKindEnemyShot, 0, {});
        return pillar->place(request.position, false, cBs04Ctrl::kPartLayer);
    }
    static void vanish(cWork& shot)
    {
        sVanished.push_back(IceWeakLink<cWork>(&shot));
        shot.requestEnd();
    }
    static inline std::vector<cBs04ShotRequest> sShots;
    static inline std::vector<IceWeakLink<cWork>> sVanished;
};

class cBs04HeadRoomTest : public cBs04HeldRoomTest
{
protected:
    static constexpr float kRight = kCameraX + 200.0f;
    static constexpr float kBottom = kCameraY - 120.0f;
    static constexpr float kTop = kCameraY + 120.0f;

    void SetUp() override
    {
        cBs04ShotLog::install();
        cBs04HeldRoomTest::SetUp();
    }
    void TearDown() override
    {
        cBs04HeldRoomTest::TearDown();
        cBs04ShotLog::uninstall();
    }

    std::vector<cBs04ShotRequest>& mShots = cBs04ShotLog::sShots;

    /// Attaches a head under the boss layer, as the controller attaches its parts.
    template <class T> T* attachHead(T* head)
    {
        IceWeakLink<T> link(head);
        EXPECT_TRUE(cWork::attachToLayerOrFree(head, cBs04Ctrl::kPartLayer));
        return link.get();
    }
    cBs04HeadBtm* makeLower()
    {
        return attachHead(cBs04HeadBtm::create(IceVector3(kPlaceX, floorTop(), 0.0f),
                                               IceWeakLink<cBs04Ctrl>(ctrl()), ctrl()->getPlacement()));
    }
    cBs04HeadTop* makeUpper()
    {
        return attachHead(cBs04HeadTop::create(IceVector3(kPlaceX, floorTop(), 0.0f),
                                               IceWeakLink<cBs04Ctrl>(ctrl()), ctrl()->getPlacement()));
    }
    cBs04HeadConf* makeMerged()
    {
        return attachHead(cBs04HeadConf::create(IceVector3(kPlaceX, floorTop(), 0.0f),
                                                IceWeakLink<cBs04Ctrl>(ctrl()), ctrl()->getPlacement()));
    }
    cBs04TestHead* makeTestHead(const cBs04Head::cRow& row)
    {
        return attachHead(new cBs04TestHead(row, *ctrl(), IceVector3(400.0f, 120.0f, 0.0f)));
    }

    /// A jump slash at the top of the jump under the head: the slash's box 32 px wide, from 29 to 61 px above
    /// the floor (a jump lifts the feet 33 px; the slash reaches from 4 px below them to 28 above).
    cBoxAttacker* jumpSlashUnder(const cBs04Head& head)
    {
        return (new cBoxAttacker(cWork::kKindPlayer, 0, {{16, 45, 32, 32, 0}}))
            ->place({head.getBasePos().x - 16.0f, floorTop(), 0.0f}, false, kPlayerLayer);
    }

    cBs04Flags::PartWord& partWord() { return ctrl()->partFlags(); }
    cBs04Flags::EffectWord& effectWord() { return ctrl()->effectFlags(); }

    /// The lower head's entrance with the upper head in place already; true once it is ready (bit 5).
    bool enterLower(cBs04HeadBtm* head)
    {
        partWord().set(cBs04Flags::kUpperInPlace);
        partWord().set(cBs04Flags::kHeadsCreated);
        return head != nullptr && runUntil([&] { return partWord().has(cBs04Flags::kLowerReady); }, 500);
    }

    /// The lower head, entered and ready; null (and a failure) when it did not get there.
    cBs04HeadBtm* readyLower()
    {
        cBs04HeadBtm* head = makeLower();
        EXPECT_TRUE(enterLower(head));
        return head;
    }

    static std::vector<cBs04HeadBody*> neckOf(const cBs04Head& head) { return bs04NeckOf(head); }

    /// The name of a work's current motion.
    std::string motionOf(cBsCommonBaseWork& work)
    {
        const IceObjSeq* seq = work.getObjSeq().getObjSeq();
        return seq != nullptr ? mJournal.nameOf(seq->getCurrentHash()) : std::string();
    }
};
