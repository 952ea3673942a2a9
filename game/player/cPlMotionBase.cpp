/*
 * Drives a character's sprite from a table of motion hashes. The constructor builds the sprite
 * holder and queues motion 0. playMotion only records a request, and updateMotion, run once a
 * frame after cPlBase's own update, starts the requested table entry on the holder and then
 * applies any pending seek. Time, length, end, visibility and layer queries read the holder's
 * running player and fall back to fixed values when the holder or player is gone. The rest is
 * shared by characters with timed attacks: row lookup by motion class, table lookups that tolerate
 * out-of-range indices, and coroutine bodies run in the attack task group, where each attack ends
 * by handing the group back to the idle coroutine.
 */
#include "game/player/cPlMotionBase.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "engine/world/IceSceneContext.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/cGameData.h"

#include <algorithm>

// Both indices start at N, the table size (12 for a 12-entry table), which lies outside the table.
// So getCurrentMotion returns 0 until updateMotion has run, and the queued index 0 differs from
// the current one and is started.
cPlMotionBase::cPlMotionBase(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, const char* spriteFile,
                             std::span<const uint32_t> motions, const cCommonMotions& common)
    : cPlBase(flags, p1, p2, p3), mSpriteFile(spriteFile), mMotionTable(motions.begin(), motions.end()), mCommon(common),
      mCurrentIndex(static_cast<int32_t>(motions.size())), mRequestedIndex(static_cast<int32_t>(motions.size()))
{
    IceObjSeq* seq = createObjSeq(spriteFile);
    // Starts on kDrawLayer, the same value getDrawLayer reports once the holder is gone.
    seq->setLayer(kDrawLayer);
    bindObjSeqHits(*seq);
    mSeq = seq;
    // The first frame starts motion 0.
    playMotion(0, 0, 0.0f, 0);
}

cPlMotionBase::~cPlMotionBase() = default;

// ---- Motion control ----

void cPlMotionBase::playMotion(int32_t index, int32_t restart, float startTime, int32_t flag)
{
    // Only records the request; nothing reaches the sprite until the next updateMotion, so several
    // calls in one frame leave just the last one.
    mRequestedIndex = index;
    // restart is narrowed to a byte before updateMotion tests it for nonzero.
    mRestart = static_cast<uint8_t>(restart);
    mStartTime = startTime;
    mMotionFlag = static_cast<uint8_t>(flag);
}

void cPlMotionBase::updateMotion()
{
    // Any playMotion made during cPlBase's update is applied below in this same frame.
    cPlBase::updateMotion();
    IceObjSeq* seq = mSeq.get();
    // With the holder gone the request stays pending and mCurrentIndex is left unchanged.
    if (seq == nullptr)
    {
        return;
    }
    // A request outside the table (negative, or N and above) starts nothing.
    const bool known = mRequestedIndex >= 0 && mRequestedIndex < getMotionCount();
    // An unchanged index starts again only when mRestart is set: requesting 3 while 3 plays leaves
    // it running, but with restart 1 it starts over. mRestart and mRequestedIndex are not cleared
    // here, so a restart request starts the motion again every frame until a later playMotion
    // replaces it.
    if (known && (mRequestedIndex != mCurrentIndex || mRestart != 0))
    {
        IceObjSeq::IcePlayer* player =
            seq->play(mMotionTable[static_cast<size_t>(mRequestedIndex)], motionLabel, 0.0f);
        // Only positive start times seek, so 0 keeps the player's own start. A null player skips
        // the seek but the index is still marked current.
        if (player != nullptr && mStartTime > 0.0f)
        {
            player->setTime(mStartTime);
        }
        mCurrentIndex = mRequestedIndex;
    }
    // The seek comes after any new motion starts, so it positions that new motion. The pending
    // seek is dropped even when no player exists.
    if (mSeekTime >= 0.0f)
    {
        IceObjSeq::IcePlayer* player = seq->getPlayer();
        // Skips setTime when the player already stands at that time.
        if (player != nullptr && player->getPlayTime() != mSeekTime)
        {
            player->setTime(mSeekTime);
        }
        mSeekTime = kNoSeek;
    }
}

uint32_t cPlMotionBase::getCurrentMotion()
{
    // Both the initial N and any other index outside the table read as hash 0.
    if (mCurrentIndex < 0 || mCurrentIndex >= getMotionCount())
    {
        return 0;
    }
    return mMotionTable[static_cast<size_t>(mCurrentIndex)];
}

void cPlMotionBase::setMotionTime(float time)
{
    // Applied by the next updateMotion; any negative time, such as kNoSeek, asks for nothing.
    mSeekTime = time;
}

float cPlMotionBase::getMotionTime()
{
    const IceObjSeq* seq = mSeq.get();
    const IceObjSeq::IcePlayer* player = seq != nullptr ? seq->getPlayer() : nullptr;
    return player != nullptr ? player->getPlayTime() : 0.0f;
}

float cPlMotionBase::getMotionEndTime()
{
    const IceObjSeq* seq = mSeq.get();
    const IceObjSeq::IcePlayer* player = seq != nullptr ? seq->getPlayer() : nullptr;
    return player != nullptr ? player->getLength() : 0.0f;
}

bool cPlMotionBase::isMotionEnded()
{
    const IceObjSeq* seq = mSeq.get();
    const IceObjSeq::IcePlayer* player = seq != nullptr ? seq->getPlayer() : nullptr;
    return player == nullptr || player->isEnded();
}

bool cPlMotionBase::isMotionFinished()
{
    return isMotionEnded();
}

void cPlMotionBase::resetMotion()
{
    playMotion(0, 0, 0.0f, 0);
}

// Queues motion 0 as resetMotion does, and always reports success.
bool cPlMotionBase::tryResetMotion()
{
    playMotion(0, 0, 0.0f, 0);
    return true;
}

// ---- Shared overrides ----

void cPlMotionBase::setVisible(bool visible)
{
    // Sets both cPlBase's visibility and the holder's own flag; isVisible reads only the holder's
    // flag.
    cPlBase::setVisible(visible);
    setSpriteVisible(visible);
}

bool cPlMotionBase::isVisible()
{
    const IceObjSeq* seq = mSeq.get();
    return seq != nullptr && seq->getOwnVisible();
}

void cPlMotionBase::setDrawLayer(int32_t layer)
{
    if (IceObjSeq* seq = mSeq.get())
    {
        seq->setLayer(layer);
    }
}

int32_t cPlMotionBase::getDrawLayer()
{
    const IceObjSeq* seq = mSeq.get();
    return seq != nullptr ? seq->getLayer() : kDrawLayer;
}

void cPlMotionBase::setSpriteVisible(bool visible)
{
    if (IceObjSeq* seq = mSeq.get())
    {
        seq->setVisible(visible);
    }
}

int32_t cPlMotionBase::getSubWeapon()
{
    const cGameData* data = currentGameData();
    // Reads the member record of getCharacter; the 0 fallback is the value
    // canUseSubWeaponWithPoints treats as no sub-weapon.
    return data != nullptr ? data->getMember(getCharacter()).subWeapon : 0;
}

int32_t cPlMotionBase::getWeaponPoints()
{
    const cGameData* data = currentGameData();
    return data != nullptr ? data->getWeaponPoints() : 0;
}

bool cPlMotionBase::canAttackUnlessAttacking()
{
    // Any one of the damaged, changing or attack-motion bits, or the sliding move bit, refuses the
    // attack.
    if ((stateFlags & (kStateDamaged | kStateChanging | kStateAttackMotion)) != 0)
    {
        return false;
    }
    return (moveFlags & kMoveSliding) == 0;
}

bool cPlMotionBase::canUseSubWeaponWithPoints()
{
    // All four must hold: a nonzero sub-weapon, enough points for getSubWeaponCost, no
    // kControlNoSubWeapon bit, and subPressed set in the current input. For example, 2 points
    // against a cost of 3 refuses.
    return getSubWeapon() != 0 && getWeaponPoints() >= getSubWeaponCost() &&
           (controlFlags & kControlNoSubWeapon) == 0 && inputCurrent.subPressed != 0;
}

bool cPlMotionBase::findShellPosition(IceVector3& out)
{
    // The node hash is computed once from its name, the same way the motion names are hashed.
    static constexpr uint32_t kShellNode = IceNameHash("shellpos");
    IceObjSeq* seq = mSeq.get();
    const IceObjSeq::IceNode* node = seq != nullptr ? seq->findNode(kShellNode) : nullptr;
    if (node == nullptr)
    {
        return false;
    }
    const IceSceneContext* context = IceSSceneContext::current();
    IceMatrix matrix;
    // Accumulates the node's matrix from the current scene's root transform, or from none without
    // a scene context, and keeps only the translation.
    node->accumulateMatrix(context != nullptr ? context->getRootTransform() : nullptr, matrix);
    out = matrix.getTranslation();
    return true;
}

// ---- What the characters with timed attacks share ----

int32_t cPlMotionBase::rowAt(const cRow& row, int32_t motionClass)
{
    // Out-of-range classes clamp to the nearest end: -1 reads the standing entry, 5 the airborne
    // one.
    return row[static_cast<size_t>(std::clamp(motionClass, 0, 2))];
}

void cPlMotionBase::hashNames(std::span<const char* const> names, std::span<uint32_t> hashes)
{
    // Stops at the shorter span, so surplus names or hash slots are left untouched.
    for (size_t i = 0; i < names.size() && i < hashes.size(); ++i)
    {
        hashes[i] = IceNameHash(names[i]);
    }
}

cPlBase::cVoice cPlMotionBase::voiceAt(std::span<const cVoice> voices, int32_t n)
{
    // A negative or too-large n gives a default-constructed cVoice.
    return n >= 0 && static_cast<size_t>(n) < voices.size() ? voices[static_cast<size_t>(n)] : cVoice{};
}

int32_t cPlMotionBase::subWeaponCostIn(std::span<const int32_t> costs)
{
    const int32_t sub = getSubWeapon();
    // The sub-weapon id indexes the cost table directly, so id 2 reads costs[2]; ids outside the
    // table cost 0.
    return sub >= 0 && static_cast<size_t>(sub) < costs.size() ? costs[static_cast<size_t>(sub)] : 0;
}

void cPlMotionBase::takeCharacter(int32_t character, bool entry)
{
    // With entry the kControlEntry bit is added; without it the bit is left as it was.
    cPlWork::setTypeIndex(character);
    if (entry)
    {
        controlFlags |= kControlEntry;
    }
}

void cPlMotionBase::startAttackBody(const IceCoBody& body)
{
    // Kills the group first, so the new body does not run beside the previous one in
    // kGroupAttackPost.
    killTaskGroup(kGroupAttackPost);
    launchBody(body, new IceCoArgs, kGroupAttackPost);
}

void cPlMotionBase::restartIdleAttack()
{
    startAttackBody(toBody(&cPlBase::co_postAttackNone));
}

bool cPlMotionBase::idleAttack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Clears the bits an ended attack may have left, then yields forever so the group stays
    // occupied until startAttackBody kills it.
    stateFlags &= ~kAttackStateEnd;
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cPlMotionBase::finishAttack()
{
    // Cleared here as well as in idleAttack, so the bits are off at once rather than only on the
    // idle coroutine's first run.
    stateFlags &= ~kAttackStateEnd;
    // The idle coroutine takes the attack group over from the ending one.
    restartIdleAttack();
}

void cPlMotionBase::followRow(const cRow& row, int32_t& savedClass)
{
    // Acts only on a class change, and starts the new row's motion at the running motion's time so
    // the pose carries on. For example, crouching at frame 7 of the standing swing plays the
    // crouching swing from frame 7.
    if (motionClass != savedClass)
    {
        playMotion(rowAt(row, motionClass), 0, getMotionTime(), 0);
        savedClass = motionClass;
    }
}

// The base throws nothing; characters whose attacks name a shot supply the throw.
void cPlMotionBase::throwTimedShot(const cTimedAttack& /*attack*/)
{
}

bool cPlMotionBase::timedAttack(IceContext& ctx, IceContext::Stack& st, const cTimedAttack& attack)
{
    // These locals survive yields and are reached through lo.
    struct IceCoLocalImpl : IceCoLocal
    {
        /// Frames.
        float t = 0.0f;
        // 0 during the wind-up, 1 from the swing's first frame on.
        uint8_t swinging = 0;
        int32_t savedClass = 0;
        // Holds the swing effect's sprite while it plays; it is released once the effect stops.
        TitleUtil::cObjSeq effect;
        /// The swing's motion time of the last frame; −1 before the swing's motion runs.
        float shotClock = -1.0f;
        // Keeps the shot to one per swing.
        uint8_t thrown = 0;
    };
    static constexpr int32_t kSoundGroup = static_cast<int32_t>(kGroupAction);
    // With shotTime kThrowAtSwing the shot leaves on the swing's first frame; otherwise it waits
    // for shotTime in the swing motion.
    const bool throwsAtSwing = attack.shot != 0 && attack.shotTime == kThrowAtSwing;
    const cRow& follow = attack.swingFollow != nullptr ? *attack.swingFollow : *attack.swing;
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Set once on the first run; finishAttack clears them through kAttackStateEnd.
    stateFlags |= kAttackStateStart;
    if (attack.paramId >= 0)
    {
        setParamId(attack.paramId);
    }
    if (attack.faceFirst)
    {
        faceInputDirection();
    }
    // Standing up turns crouching class 1 into standing 0 before any row is picked.
    if (attack.standUp && motionClass == 1)
    {
        motionClass = 0;
    }
    if (attack.holdFirst)
    {
        stateFlags |= kStateAttackHold;
    }
    // kOnce and kFollow play the wind-up once here; kEveryFrame plays it inside the loop instead.
    if (attack.windUpFollows != cWindUp::kEveryFrame)
    {
        playMotion(rowAt(*attack.windUp, motionClass), 0, 0.0f, 0);
    }
    lo->savedClass = motionClass;
    // t falls by the time step each pass. With windUpTime 10 and a step of 1 the swing starts on
    // the eleventh pass; with windUpTime 0 it starts on the first.
    lo->t = attack.windUpTime;
    for (;;)
    {
        // Blocks jumping on every frame spent on the ground.
        if (isOnGround())
        {
            stateFlags |= kStateNoJump;
        }
        if (lo->swinging == 0)
        {
            if (lo->t > 0.0f)
            {
                if (attack.windUpFollows == cWindUp::kEveryFrame)
                {
                    playMotion(rowAt(*attack.windUp, motionClass), 0, 0.0f, 0);
                }
                else if (attack.windUpFollows == cWindUp::kFollow)
                {
                    followRow(*attack.windUp, lo->savedClass);
                }
            }
            else
            {
                lo->swinging = 1;
                // The voice plays here unless the shot leaves at the swing; in that case it
                // follows the throw.
                if (attack.voice >= 0 && !throwsAtSwing)
                {
                    (void)playVoice(attack.voice);
                }
                faceInputDirection();
                stateFlags |= kStateAttackHold;
                // Saved again so followRow and the shot check compare against the class the swing
                // started in.
                lo->savedClass = motionClass;
                playMotion(rowAt(*attack.swing, motionClass), 0, 0.0f, 0);
                if (throwsAtSwing)
                {
                    throwTimedShot(attack);
                    if (attack.voice >= 0)
                    {
                        (void)playVoice(attack.voice);
                    }
                }
                // The sound handles go into a local that is dropped; both sounds play in the
                // action group.
                IceSSoundEng::IcePlayer::SPtr released;
                if (attack.sound != 0)
                {
                    playSound(released, attack.sound, 0x8001, 0.0f, kSoundGroup);
                }
                if (attack.sound2 != 0)
                {
                    playSound(released, attack.sound2, 0x8003, 0.0f, kSoundGroup);
                }
                // The swing's countdown replaces the wind-up's and is decremented already on this
                // pass.
                lo->t = attack.swingTime;
                if (attack.swingEffect >= 0)
                {
                    TitleUtil::cObjSeq::cSetArgs set;
                    set.osbName = getSpriteFile();
                    set.owner = this;
                    set.layer = kSwingEffectLayer;
                    set.bindHits = true;
                    // The effect plays the table motion at swingEffect only if its holder could be
                    // set up.
                    if (lo->effect.setWithHit(set))
                    {
                        (void)lo->effect.play(mMotionTable[static_cast<size_t>(attack.swingEffect)], true);
                    }
                }
            }
        }
        else
        {
            // Frees the effect's holder once its motion stops, while the swing goes on.
            if (lo->effect.getObjSeq() != nullptr && !lo->effect.isPlaying())
            {
                lo->effect.release();
            }
            // Watched only while the running motion is the swing row's entry for the saved class.
            // Once followRow moves to a swingFollow row that differs, the check no longer matches.
            if (attack.shot != 0 && !throwsAtSwing && lo->thrown == 0 &&
                getCurrentMotion() == mMotionTable[static_cast<size_t>(rowAt(*attack.swing, lo->savedClass))])
            {
                // Thrown in the frame whose motion time reaches the shot time, whatever the speed.
                const float now = getMotionTime();
                // For example, shotTime 6 with 5.5 last frame and 6.5 now throws once. shotClock
                // starting at -1 lets a shotTime of 0 throw on the first checked frame.
                if (lo->shotClock < attack.shotTime && now >= attack.shotTime)
                {
                    lo->thrown = 1;
                    throwTimedShot(attack);
                }
                lo->shotClock = now;
            }
            followRow(follow, lo->savedClass);
            // When the countdown runs out the attack ends, unless holdsInAir keeps it going. That
            // needs the character in the air, y at -1, and the follow row's motion for the current
            // class running; t is then set to 1, so the test repeats after one frame at a step of
            // 1.
            if (lo->t <= 0.0f)
            {
                const bool held = attack.holdsInAir && !isOnGround() && inputCurrent.y == -1.0f &&
                                  getCurrentMotion() == mMotionTable[static_cast<size_t>(rowAt(follow, motionClass))];
                if (!held)
                {
                    break;
                }
                lo->t = 1.0f;
            }
        }
        // Runs after both phases, including on the frame the swing starts.
        lo->t -= IceWorkBase::getTimeStep();
        ICE_CO_YIELD();
    }
    // Reached only through the break above.
    finishAttack();
    ICE_CO_END();
    ICE_CO_FINISH();
}

// Checks the count against getAirActionLimit before asking cPlBase; resetAirActions sets it back
// to 0.
bool cPlMotionBase::canStartCountedAirAction()
{
    return mAirActionCount < getAirActionLimit() && cPlBase::canStartAirAction();
}

bool cPlMotionBase::startCountedAirAction()
{
    // Counted before cPlBase starts the action, whether or not that start succeeds.
    ++mAirActionCount;
    return cPlBase::startAirAction();
}

int32_t cPlMotionBase::getMotionEntry(int32_t index)
{
    // The hash is returned as int32_t, so hashes with the top bit set come out negative.
    return index >= 0 && index < getMotionCount() ? static_cast<int32_t>(mMotionTable[static_cast<size_t>(index)])
                                                  : 0;
}
