#pragma once

// What boss tests run a boss with, on the room runner: a stage event that answers the boss hand-shake, a
// journal of what the boss did frame by frame, switches for the game type and boss rush, hits delivered on
// demand, and a stand-in for boss 1's arm that answers its commands on a timetable.

#include "engine/world/IceSSetEng.h"
#include "game/boss/boss01/cEmBs01Arm.h"
#include "game/event/cEvent08.h"
#include "game/event/cEventBase.h"
#include "game/framework/IceSAchievement.h"
#include "tests/game/support/cSightings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class cHitWork;
class cRoomRunner;
class cSceneStageParams;

/// How a test's stage event answers a boss, one step a frame, as the stages' events do: it sets 1 (the
/// intro) once allowed, answers 4 with 5, 7 with 8, the soul-out with 10 and 11 with 12. The responders of
/// every event class share it.
class cBossAnswers
{
public:
    enum class cMode
    {
        /// Answers every step.
        kRespond,
        /// The stage is ending: phase and boss state −1 from the first frame.
        kStageEnding,
    };

    cMode mode = cMode::kRespond;
    /// While false the intro (1) is not set.
    bool introAllowed = true;
    /// While false 11 is left unanswered, as the events of boss rush and game type 1 leave it.
    bool answersDeathDemoDone = true;
    /// Soul-out cut-scenes asked for.
    int32_t soulOuts = 0;

protected:
    /// This frame's answer on `event`.
    void answer(cStageEvent& event);
    /// The soul-out cut-scene is over at once: 10.
    void soulOut(cStageEvent& event);

private:
    int32_t mSeen = INT32_MIN;
};

/// A stage event of class `Event` that answers the boss hand-shake (cBossAnswers) and runs no stage loop of
/// its own. Install it before the runner starts the game: the plain form (cBossResponder) makes the runner's
/// stage scenes play it from then on; uninstall goes back to the plain event. The stage-8 form
/// (cEvent08Responder) is a cEvent08, so the bosses that look for one find it and play its room cues on the
/// room's map; install it after the room's kit has installed the plain one (cBossRoom::beforeStart).
template <class Event> class cBossResponderOf : public Event, public cBossAnswers
{
public:
    // The task's own names, which a base that depends on `Event` does not bring into scope.
    using IceContext = IceTask::IceContext;
    using IceCoArgs = IceTask::IceCoArgs;
    using IceCoLocal = IceTask::IceCoLocal;

    explicit cBossResponderOf(const cSceneStageParams& params);
    ~cBossResponderOf() override;

    static void install();
    static void uninstall();
    /// The live responder; null when none.
    static cBossResponderOf* current() { return sCurrent; }

    void startBossDeadDemoSoulOut() override;

    bool respond(IceContext& ctx, IceContext::Stack& st);

private:
    static cEventBase* make(const cSceneStageParams& params);

    static inline cBossResponderOf* sCurrent = nullptr;
};

using cBossResponder = cBossResponderOf<cEventBase>;
using cEvent08Responder = cBossResponderOf<cEvent08>;
extern template class cBossResponderOf<cEventBase>;
extern template class cBossResponderOf<cEvent08>;

/// What a boss did, by frame: the motions played (by name), sounds, camera shakes, the screen masks' colour,
/// the boss-battle state as it changed, and the works made and ended under the layers watched.
class cBossJournal
{
public:
    struct cEntry
    {
        int32_t frame = 0;
        std::string kind;
        std::string text;
    };

    cBossJournal() = default;
    /// A journal that goes takes its camera-shake hook with it, so a shake in a later test of the process
    /// reaches no freed journal.
    ~cBossJournal();
    cBossJournal(const cBossJournal&) = delete;
    cBossJournal& operator=(const cBossJournal&) = delete;

    /// Starts the journal on `runner` (whose game runs) with the motion names to translate hashes by. It
    /// records until it goes or the runner's game stops, whichever comes first; the journal attached last
    /// takes the camera shakes.
    void attach(cRoomRunner& runner, std::span<const char* const> names);
    /// A name shown for works of a class the journal does not know.
    using cDescribe = std::function<std::string(IceTask& work)>;
    void setDescribe(cDescribe describe) { mDescribe = std::move(describe); }

    /// Adds an entry of the fixture's own at the runner's current frame.
    void add(const std::string& kind, const std::string& text);
    /// The entries so far, motions and sounds taken from the runner's records.
    std::vector<cEntry> entries() const;
    /// Frames of entries of `kind` whose text is `text`.
    std::vector<int32_t> frames(const std::string& kind, const std::string& text) const;
    /// Texts of entries of `kind`, in order.
    std::vector<std::string> texts(const std::string& kind) const;
    /// The motion name of a hash, or its hexadecimal form.
    std::string nameOf(uint32_t hash) const;

private:
    void afterFrame();
    static void onShake(int32_t axis, float amplitude, float duration);
    /// Reads the runner's lines added since the last call into mRecorded. A test that asks the journal every
    /// frame would otherwise parse the whole run again each frame.
    void readRecords() const;
    /// Every entry in frame order, as entries() lists them.
    void forEachEntry(const std::function<void(const cEntry&)>& visit) const;

    cRoomRunner* mRunner = nullptr;
    std::map<uint32_t, std::string> mNames;
    cDescribe mDescribe;
    std::vector<cEntry> mOwn;
    mutable std::vector<cEntry> mRecorded;
    mutable size_t mLinesRead = 0;
    mutable uint32_t mDropsSeen = 0;
    /// The works named and living, by sighting number: the journal watches HUD works too, which carry no
    /// creation serial.
    cSightings mSightings;
    std::map<uint64_t, std::string> mLiving;
    int32_t mLastState = INT32_MIN;
    /// Read by the runner's after-frame work, which may outlive the journal: null once the journal went.
    std::shared_ptr<cBossJournal*> mSelf;
    static inline cBossJournal* sActive = nullptr;
};

/// The game type and boss rush the bosses read.
namespace cBossSwitches
{
/// The record in use gets game type `type`.
void setGameType(int32_t type);
void setBossRush(bool on);
} // namespace cBossSwitches

/// Hits delivered through a victim's hit flow, as the hit pass would deliver them.
namespace cHitInjector
{
/// The object kind of an enemy shot (cWork::kKindEnemyShot).
constexpr uint32_t kEnemyShotKind = 4;
/// `target` is hit by a fresh attacker with hit parameter `hitParamId`, its attack flags replaced by
/// `attackFlags` unless negative; a new contact. The attacker is an enemy shot unless `kind` says otherwise
/// (the bosses that refuse enemy shots are hit by a player shot), and leaves afterwards.
void hit(cHitWork& target, int32_t hitParamId, int64_t attackFlags = -1, uint32_t kind = kEnemyShotKind);
/// `attacker`'s attack box touches `victim`, through the victim's hit flow.
void touch(cHitWork& victim, cHitWork& attacker);
} // namespace cHitInjector

/// Boss 1's arm as its protocol asks, without flight or coal: each command it takes raises its flags after
/// the frames of its timetable, then holds or goes back to idle; it leaves on command 7 or when its owner
/// goes, and never on an outside removal request. Install its maker before the boss makes an arm.
class cTestBs01Arm : public cEmBs01Arm
{
public:
    /// Frames before each flag of a command's answer comes up.
    struct cTimetable
    {
        int32_t land = 20;
        int32_t eat = 10;
        int32_t ateLast = 60;
        int32_t retract = 30;
        int32_t meltReady = 20;
        int32_t breakDown = 10;
    };

    /// Clears the list of made arms and the timetable; uninstall clears the list again.
    static void install();
    static void uninstall();
    /// Boss 1's row of the object-type table with the stand-in as the boss's arm maker; with `armless`, a
    /// boss that makes no arm at all.
    static IceSetObjInfo bossRow(bool armless = false);
    static cTimetable& timetable() { return sTimetable; }
    /// Arms made since install, in order (weak: a removed arm reads null).
    static std::vector<IceWeakLink<cTestBs01Arm>>& made() { return sMade; }

    explicit cTestBs01Arm(const Desc& desc);
    ~cTestBs01Arm() override = default;

    bool acceptsRemoveRequest() override { return false; }
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    /// The commands taken, each with the arm's frame.
    const std::vector<std::pair<int32_t, int32_t>>& taken() const { return mTaken; }
    int32_t frames() const { return mFrames; }

private:
    enum class cPhase
    {
        kIdle,
        kScript,
        kFetchHeld,
        kMeltHeld,
    };
    struct cStep
    {
        Flag flag;
        int32_t delay;
    };

    static cEmBs01Arm* make(const Desc& desc);
    static IceWorkBase* makeBoss(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                                 uint32_t p3, uint32_t layerHash);
    static IceWorkBase* makeArmlessBoss(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1,
                                        uint32_t p2, uint32_t p3, uint32_t layerHash);
    void take(int32_t command);
    void startScript(std::vector<cStep> steps, cPhase after);
    void step();
    bool isOwnerGone() const;

    static cTimetable sTimetable;
    static inline std::vector<IceWeakLink<cTestBs01Arm>> sMade;

    cPhase mPhase = cPhase::kIdle;
    cPhase mAfter = cPhase::kIdle;
    std::vector<cStep> mSteps;
    size_t mNext = 0;
    int32_t mWaited = 0;
    int32_t mFrames = 0;
    std::vector<std::pair<int32_t, int32_t>> mTaken;
};

/// An achievement store that writes each achievement into a journal ("achievement", its name). A test sets it
/// with IceSAchievement::setStore and takes it away before the store goes.
class cAchievementJournal : public IceAchievementStore
{
public:
    explicit cAchievementJournal(cBossJournal& journal) : mJournal(journal) {}
    void setAchievement(const char* name) override { mJournal.add("achievement", name); }
    void storeStats() override {}

private:
    cBossJournal& mJournal;
};
