#include "tests/game/support/cBossTestKit.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceSceneContext.h"
#include "game/boss/boss01/cBs01.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/hud/cHudScreenMask.h"
#include "tests/game/support/cRoomRunner.h"
#include "tests/game/support/cTestActor.h"
#include "tests/game/support/cTestSeams.h"

#include <cstdio>
#include <set>
#include <sstream>
#include <type_traits>

namespace
{
/// The scene layers whose works the journal follows: bosses and enemies, shots, effects, the flash masks.
constexpr int32_t kWatchedLayers[] = {6, 7, 8, 19};

// Default stream formatting: 0.5 gives "0.5", 2.0 gives "2".
std::string formatted(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}
} // namespace

// ---- cBossAnswers ----

void cBossAnswers::answer(cStageEvent& event)
{
    // Ending mode overrides the hand-shake every frame: the phase is marked ended and the boss
    // state set to none.
    if (mode == cMode::kStageEnding)
    {
        event.setPhase(cStageEvent::kPhaseEnded);
        event.setBossState(cStageEvent::kBossNone);
        return;
    }
    if (event.getBossState() != mSeen)
    {
        // A state is answered the frame after it was first seen, so every write stays for a frame.
        mSeen = event.getBossState();
        return;
    }
    // Each answer moves one step: idle to intro only when introAllowed, appeared to fight,
    // defeated to defeat-handled, death-demo-done to fellow select only when answersDeathDemoDone;
    // other states are left to the boss.
    switch (event.getBossState())
    {
    case cStageEvent::kBossIdle:
        if (introAllowed)
        {
            event.setBossState(cStageEvent::kBossIntro);
        }
        break;
    case cStageEvent::kBossAppeared:
        event.setBossState(cStageEvent::kBossFight);
        break;
    case cStageEvent::kBossDefeated:
        event.setBossState(cStageEvent::kBossDefeatHandled);
        break;
    case cStageEvent::kBossDeathDemoDone:
        if (answersDeathDemoDone)
        {
            event.setBossState(cStageEvent::kBossFellowSelect);
        }
        break;
    default:
        break;
    }
    // Recording the state just written keeps the answer itself from counting as a new state next
    // frame.
    mSeen = event.getBossState();
}

void cBossAnswers::soulOut(cStageEvent& event)
{
    // Counted for tests and answered in the same call, not a frame later like the states above.
    ++soulOuts;
    event.setBossState(cStageEvent::kBossSoulOutDone);
}

// ---- cBossResponderOf ----

template <class Event> cBossResponderOf<Event>::cBossResponderOf(const cSceneStageParams& params) : Event(params)
{
    if constexpr (!std::is_same_v<Event, cEventBase>)
    {
        // The stage's own loop would build its stage; the room is the test's.
        this->killTaskGroup(cEventBase::kGroupSequence);
    }
    // The newest responder is sCurrent; the destructor clears it only when no newer one has taken
    // its place.
    sCurrent = this;
    // Answers run in the sequence group, which the constructor emptied of the stage's own loop for
    // derived events.
    this->launchCoroutine(&cBossResponderOf::respond, new IceCoArgs, cEventBase::kGroupSequence);
}

template <class Event> cBossResponderOf<Event>::~cBossResponderOf()
{
    if (sCurrent == this)
    {
        sCurrent = nullptr;
    }
}

template <class Event> cEventBase* cBossResponderOf<Event>::make(const cSceneStageParams& params)
{
    return new cBossResponderOf(params);
}

template <class Event> void cBossResponderOf<Event>::install()
{
    // The runner makes this responder as the stage event from now on; uninstall sets the factory
    // back to null.
    cRoomRunner::setEventFactory(&make);
}

template <class Event> void cBossResponderOf<Event>::uninstall()
{
    cRoomRunner::setEventFactory(nullptr);
}

template <class Event> void cBossResponderOf<Event>::startBossDeadDemoSoulOut()
{
    // The soul-out demo request goes to soulOut, which answers it at once.
    soulOut(*this);
}

template <class Event> bool cBossResponderOf<Event>::respond(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Answers once a frame; the loop never finishes on its own.
        answer(*this);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Instantiated here for these two event types, as the member definitions live in this file.
template class cBossResponderOf<cEventBase>;
template class cBossResponderOf<cEvent08>;

// ---- cBossJournal ----

cBossJournal::~cBossJournal()
{
    // mSelf is shared with the after-frame callback; nulling it makes the callback do nothing once
    // the journal is gone.
    if (mSelf)
    {
        *mSelf = nullptr;
    }
    // Only the active journal removes the shake observer, so destroying an older journal leaves a
    // newer one's hook in place.
    if (sActive == this)
    {
        sActive = nullptr;
        cTestSeams::setShakeObserver(nullptr);
    }
}

void cBossJournal::attach(cRoomRunner& runner, std::span<const char* const> names)
{
    mRunner = &runner;
    mRecorded.clear();
    mLinesRead = 0;
    // Noting the current drop count keeps readRecords from resetting at once; it reads all current
    // lines from the first.
    mDropsSeen = runner.recordsDropped();
    for (const char* name : names)
    {
        // Names are added to those already known; a hash given twice keeps the later name.
        mNames[IceNameHash(name)] = name;
    }
    sActive = this;
    cTestSeams::setShakeObserver(&cBossJournal::onShake);
    // A previous attach's callback is disabled before a new one is added, so afterFrame runs once
    // a frame.
    if (mSelf)
    {
        *mSelf = nullptr;
    }
    mSelf = std::make_shared<cBossJournal*>(this);
    runner.afterEachFrame(
        [self = mSelf]
        {
            if (*self != nullptr)
            {
                (*self)->afterFrame();
            }
        });
}

void cBossJournal::onShake(int32_t axis, float amplitude, float duration)
{
    // Axis 0 is written "h", any other "v": axis 1, amplitude 2.5, duration 0.25 gives "v 2.5
    // 0.25".
    if (sActive != nullptr && sActive->mRunner != nullptr)
    {
        // A shake asked during a frame belongs to that frame, which the runner counts already.
        sActive->mOwn.push_back({sActive->mRunner->frame(), "shake",
                                 std::string(axis == 0 ? "h " : "v ") + formatted(amplitude) + " " +
                                     formatted(duration)});
    }
}

void cBossJournal::afterFrame()
{
    const int32_t frame = mRunner->frame();
    const cEventBase* event = mRunner->stageEvent();
    const cScene* scene = mRunner->scene();
    // The state is read only while the scene has a current stage event; otherwise it counts as
    // none, so an event going away shows as a state change to none.
    const bool eventCurrent = scene != nullptr && cWork::getStageEvent() != nullptr;
    const int32_t state = event != nullptr && eventCurrent ? event->getBossState() : cEventBase::kBossNone;
    if (state != mLastState)
    {
        mLastState = state;
        mOwn.push_back({frame, "state", std::to_string(state)});
    }
    IceSceneContext* context = IceSSceneContext::current();
    if (context == nullptr)
    {
        return;
    }
    // Numbers of the works found this frame; a living work missing from them is recorded as ended.
    std::set<uint64_t> seen;
    std::function<void(IceTask&)> visit = [&](IceTask& task)
    {
        if (auto* mask = dynamic_cast<cHudScreenMask*>(&task); mask != nullptr && mask->isVisible())
        {
            mOwn.push_back({frame, "mask", formatted(mask->getCurrentColor().a)});
        }
        // Only works the describe callback names are tracked; a work that has asked to end counts
        // as unseen, so it is recorded as ended on that frame.
        std::string name = mDescribe ? mDescribe(task) : std::string();
        if (!name.empty() && !task.isEndRequested())
        {
            const uint64_t number = mSightings.numberOf(task);
            seen.insert(number);
            // emplace fails for a number already living, so "made" is written once for each work.
            if (mLiving.emplace(number, name).second)
            {
                mOwn.push_back({frame, "made", name});
            }
        }
        for (const auto& child : task.getChildren())
        {
            // Children are visited depth first, so works made under other works are found too.
            if (auto* t = dynamic_cast<IceTask*>(child.get()))
            {
                visit(*t);
            }
        }
    };
    for (int32_t layer : kWatchedLayers)
    {
        if (IceSceneTaskRoot* root = context->getLayer(layer))
        {
            for (const auto& child : root->getChildren())
            {
                if (auto* t = dynamic_cast<IceTask*>(child.get()))
                {
                    visit(*t);
                }
            }
        }
    }
    for (auto it = mLiving.begin(); it != mLiving.end();)
    {
        if (seen.count(it->first) == 0)
        {
            mOwn.push_back({frame, "ended", it->second});
            it = mLiving.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void cBossJournal::add(const std::string& kind, const std::string& text)
{
    // Entries added before attach are filed under frame 0.
    mOwn.push_back({mRunner != nullptr ? mRunner->frame() : 0, kind, text});
}

std::string cBossJournal::nameOf(uint32_t hash) const
{
    const auto it = mNames.find(hash);
    if (it != mNames.end())
    {
        return it->second;
    }
    // Unknown hashes print as eight hex digits, as 0x0000abcd.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", hash);
    return text;
}

void cBossJournal::readRecords() const
{
    if (mRunner == nullptr)
    {
        return;
    }
    // The runner's lines are only ever appended to, unless it drops them all (a room built again): then they
    // are read again from the first.
    const std::vector<std::string>& lines = mRunner->records();
    // A read count past the end also means the lines were replaced.
    if (mDropsSeen != mRunner->recordsDropped() || mLinesRead > lines.size())
    {
        mDropsSeen = mRunner->recordsDropped();
        mRecorded.clear();
        mLinesRead = 0;
    }
    for (; mLinesRead < lines.size(); ++mLinesRead)
    {
        const std::string& line = lines[mLinesRead];
        std::istringstream in(line);
        int32_t frame = 0;
        std::string kind;
        in >> frame >> kind;
        if (kind == "seq")
        {
            std::string hash;
            std::string result;
            in >> hash >> result;
            if (result == "started")
            {
                mRecorded.push_back(
                    {frame, "motion", nameOf(static_cast<uint32_t>(std::stoul(hash, nullptr, 16)))});
            }
        }
        else if (kind == "sound")
        {
            std::string channel;
            std::string hash;
            std::string result;
            in >> channel >> hash >> result;
            // The sound keeps its hash text as written; it is not looked up by name.
            mRecorded.push_back({frame, "sound", hash + (result == "started" ? "" : " refused")});
        }
    }
}

void cBossJournal::forEachEntry(const std::function<void(const cEntry&)>& visit) const
{
    readRecords();
    // Both lists are in frame order; a stable merge keeps each list's own order within a frame.
    size_t a = 0;
    size_t b = 0;
    while (a < mRecorded.size() || b < mOwn.size())
    {
        // On equal frames the runner's entry goes first: recorded frame 4 and own frame 4 come out
        // recorded, then own.
        if (b >= mOwn.size() || (a < mRecorded.size() && mRecorded[a].frame <= mOwn[b].frame))
        {
            visit(mRecorded[a++]);
        }
        else
        {
            visit(mOwn[b++]);
        }
    }
}

std::vector<cBossJournal::cEntry> cBossJournal::entries() const
{
    std::vector<cEntry> out;
    // Each query reads new runner lines first, so it includes lines added since the last call.
    forEachEntry([&](const cEntry& e) { out.push_back(e); });
    return out;
}

std::vector<int32_t> cBossJournal::frames(const std::string& kind, const std::string& text) const
{
    std::vector<int32_t> out;
    forEachEntry(
        [&](const cEntry& e)
        {
            if (e.kind == kind && e.text == text)
            {
                out.push_back(e.frame);
            }
        });
    return out;
}

std::vector<std::string> cBossJournal::texts(const std::string& kind) const
{
    std::vector<std::string> out;
    forEachEntry(
        [&](const cEntry& e)
        {
            if (e.kind == kind)
            {
                out.push_back(e.text);
            }
        });
    return out;
}

// ---- Switches and hits ----

void cBossSwitches::setGameType(int32_t type)
{
    const sDataManager* data = sDataManager::instance();
    if (data == nullptr)
    {
        return;
    }
    // Without a record in use, slot 0's becomes it, as a new game in slot 0 would make it.
    if (data->getGameData(sDataManager::kCurrentSlot) == nullptr)
    {
        data->getSystemData()->setCurrentSlot(0);
    }
    if (cGameData* record = data->getGameData(sDataManager::kCurrentSlot))
    {
        // A new game of `type` in the current record, keeping the record's mode; the game manager
        // is then given that record.
        record->startNewGame(type, record->getMode());
        if (sGameManager* game = sGameManager::instance())
        {
            game->setGameData(record);
        }
    }
}

void cBossSwitches::setBossRush(bool on)
{
    if (sGameManager* game = sGameManager::instance())
    {
        game->setBossRush(on, false, false);
    }
}

void cHitInjector::hit(cHitWork& target, int32_t hitParamId, int64_t attackFlags, uint32_t kind)
{
    static_assert(kEnemyShotKind == cWork::kKindEnemyShot);
    // A fresh attacker for each hit, of the given kind and standing on the target, delivered at
    // once.
    IceTSharedPointer<cScriptedAttacker> attacker(new cScriptedAttacker(hitParamId));
    attacker->setType(kind);
    attacker->setPos(target.getPos());
    // Below zero the hit parameter's own attack flags stay; 0 or more replaces them.
    if (attackFlags >= 0)
    {
        attacker->getHitParams().attackFlags = static_cast<uint32_t>(attackFlags);
    }
    cScriptedAttacker::deliver(target, *attacker, true);
}

void cHitInjector::touch(cHitWork& victim, cHitWork& attacker)
{
    cScriptedAttacker::deliver(victim, attacker, true);
}

// ---- cTestBs01Arm ----

cTestBs01Arm::cTimetable cTestBs01Arm::sTimetable;

void cTestBs01Arm::install()
{
    // The timetable goes back to its defaults on each install; the made list is cleared on install
    // and uninstall.
    sMade.clear();
    sTimetable = cTimetable();
}

void cTestBs01Arm::uninstall()
{
    sMade.clear();
}

IceSetObjInfo cTestBs01Arm::bossRow(bool armless)
{
    IceSetObjInfo row = cBs01::typeRow();
    // The armless boss is given no arm maker, so it makes no test arm.
    row.create = armless ? &makeArmlessBoss : &makeBoss;
    return row;
}

IceWorkBase* cTestBs01Arm::makeBoss(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1,
                                    uint32_t p2, uint32_t p3, uint32_t layerHash)
{
    // The boss stands at its spawn offset in x from the placement, with make as its arm maker.
    return new cBs01(pos + IceVector3(cBs01::kSpawnOffsetX, 0.0f, 0.0f), flags, p1, p2, p3, layerHash,
                     &cTestBs01Arm::make);
}

IceWorkBase* cTestBs01Arm::makeArmlessBoss(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1,
                                           uint32_t p2, uint32_t p3, uint32_t layerHash)
{
    return new cBs01(pos + IceVector3(cBs01::kSpawnOffsetX, 0.0f, 0.0f), flags, p1, p2, p3, layerHash, nullptr);
}

cEmBs01Arm* cTestBs01Arm::make(const Desc& desc)
{
    auto* arm = new cTestBs01Arm(desc);
    // Every arm made is listed in sMade so tests can find and drive it.
    sMade.emplace_back(arm);
    return arm;
}

cTestBs01Arm::cTestBs01Arm(const Desc& desc) : cEmBs01Arm(desc)
{
    // The hand's landing place in front of a boss: its base point and the farthest reach of a fetch.
    if (auto* owner = dynamic_cast<cHitWork*>(desc.owner))
    {
        // Direction 1 puts the hand 344 below the owner's x, any other direction 344 above it.
        const float s = desc.direction == 1 ? 1.0f : -1.0f;
        setPos(owner->getPos() - IceVector3(344.0f * s, 0.0f, 0.0f));
    }
}

bool cTestBs01Arm::isOwnerGone() const
{
    const cWork* owner = getOwner();
    return owner == nullptr || owner->isEndRequested();
}

void cTestBs01Arm::take(int32_t command)
{
    // Each command is logged with the frame it was taken on and then cleared, so it is acted on
    // once.
    mTaken.emplace_back(mFrames, command);
    setArmCommand(kCommandNone);
}

void cTestBs01Arm::startScript(std::vector<cStep> steps, cPhase after)
{
    mSteps = std::move(steps);
    mNext = 0;
    mWaited = 0;
    mAfter = after;
    mPhase = cPhase::kScript;
}

void cTestBs01Arm::step()
{
    const int32_t command = getArmCommand();
    const cTimetable& t = sTimetable;
    if (command == kCommandBreak)
    {
        take(command);
        startScript({{kFlagAteLast, t.breakDown}, {kFlagRetracted, t.retract}}, cPhase::kIdle);
    }
    else if (mPhase == cPhase::kIdle && (command == kCommandAppear || command == kCommandFetch))
    {
        take(command);
        clearFlags();
        if (command == kCommandAppear)
        {
            startScript({{kFlagLanded, t.land}, {kFlagEating, t.eat}, {kFlagAteLast, t.ateLast},
                         {kFlagRetracted, t.retract}},
                        cPhase::kIdle);
        }
        else
        {
            startScript({{kFlagLanded, t.land}}, cPhase::kFetchHeld);
        }
    }
    else if (mPhase == cPhase::kFetchHeld && command == kCommandEat)
    {
        take(command);
        startScript({{kFlagEating, t.eat}, {kFlagAteLast, t.ateLast}, {kFlagRetracted, t.retract}}, cPhase::kIdle);
    }
    else if (mPhase == cPhase::kFetchHeld && command == kCommandMeltdownSet)
    {
        take(command);
        startScript({{kFlagMeltReady, t.meltReady}}, cPhase::kMeltHeld);
    }
    else if (mPhase == cPhase::kMeltHeld && command == kCommandMeltdownHide)
    {
        take(command);
    }
    // Idle sets ready every frame.
    if (mPhase == cPhase::kIdle)
    {
        setFlag(kFlagReady, true);
        return;
    }
    if (mPhase != cPhase::kScript)
    {
        return;
    }
    // A step fires its delay in frames after the previous one, or after the script started: with
    // land 0 and eat 0 both flags are set in the same frame, and a delay of 2 fires two frames
    // later.
    while (mNext < mSteps.size() && mWaited >= mSteps[mNext].delay)
    {
        setFlag(mSteps[mNext].flag, true);
        ++mNext;
        mWaited = 0;
    }
    ++mWaited;
    // After the last step the phase becomes mAfter; going back to idle sets ready in that same
    // frame.
    if (mNext >= mSteps.size())
    {
        mPhase = mAfter;
        if (mPhase == cPhase::kIdle)
        {
            setFlag(kFlagReady, true);
        }
    }
}

bool cTestBs01Arm::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Counted first, so a command taken this frame is logged with this frame's number.
        ++mFrames;
        // A gone owner or a remove command hides the arm and ends it; a remove is logged first.
        if (isOwnerGone() || getArmCommand() == kCommandRemove)
        {
            if (getArmCommand() == kCommandRemove)
            {
                take(kCommandRemove);
            }
            setVisible(false);
            requestEnd();
            ICE_CO_END();
        }
        step();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
