/*
 * Supplies the test character's tables: sequence-name hashes in cMotion order, the voice table and
 * the common motion map. The constructor hands the sprite set, the motion table and the map to the
 * motion base, then sets the type index and, if asked, the entry flag. getVoice bounds-checks its
 * channel. updateFrame counts each call before running the base update.
 */
#include "tests/game/support/cTestPlayer.h"

#include "engine/core/IceNameHash.h"

// The sequence names of TestPlayer00.osb, in table order.
const std::array<uint32_t, cTestPlayer::kMotionCount> cTestPlayer::kMotions = {
    IceNameHash("Stand"),   IceNameHash("Walk"),   IceNameHash("Crouch"), IceNameHash("Air"),
    IceNameHash("StairsUp"), IceNameHash("StairsDown"), IceNameHash("Damage"), IceNameHash("Dead"),
    IceNameHash("Entry"),   IceNameHash("Change"), IceNameHash("Clear"),  IceNameHash("Slide"),
    IceNameHash("Attack"),  IceNameHash("AirJump"),
};

// A zero hash and id mark a channel with no voice.
const std::array<cPlBase::cVoice, cPlBase::kVoiceCount> cTestPlayer::kVoices = {{
    {IceNameHash("SE_NOISE"), 0x8000},
    {IceNameHash("SE_START"), 0x8001},
    {0, 0},
    {0, 0},
    {0, 0},
    {0, 0},
    {0, 0},
    {IceNameHash("SE_START"), 0x8002},
    {IceNameHash("SE_NOISE"), 0x8003},
    {IceNameHash("SE_START"), 0x8003},
}};

namespace
{
// Some slots share a motion: changeAlt uses kChange, airAlt uses kAir and airJumpBack uses
// kAirJump.
constexpr cPlMotionBase::cCommonMotions kCommonMotions = {
    .entry = cTestPlayer::kEntry,
    .change = cTestPlayer::kChange,
    .changeAlt = cTestPlayer::kChange,
    .clear = cTestPlayer::kClear,
    .walk = cTestPlayer::kWalk,
    .stairsUp = cTestPlayer::kStairsUp,
    .stairsDown = cTestPlayer::kStairsDown,
    .crouch = cTestPlayer::kCrouch,
    .slide = cTestPlayer::kSlide,
    .air = cTestPlayer::kAir,
    .airAlt = cTestPlayer::kAir,
    .airJump = cTestPlayer::kAirJump,
    .airJumpBack = cTestPlayer::kAirJump,
    .dead = cTestPlayer::kDead,
    .damage = cTestPlayer::kDamage,
    .entryWait = cTestPlayer::kEntryWait,
    .clearPoseWait = cTestPlayer::kClearPoseWait,
};
} // namespace

cTestPlayer::cTestPlayer(int32_t character, bool entry)
    : cPlMotionBase(0, 0, 0, 0, kSpriteSet, kMotions, kCommonMotions)
{
    setTypeIndex(character);
    if (entry)
    {
        controlFlags |= kControlEntry;
    }
}

cPlBase::cVoice cTestPlayer::getVoice(int32_t n)
{
    // An out-of-range channel, such as -1 or kVoiceCount, returns an empty cVoice instead of
    // reading past the table.
    return n >= 0 && n < kVoiceCount ? kVoices[static_cast<size_t>(n)] : cVoice{};
}

bool cTestPlayer::updateFrame()
{
    // The count rises before the base runs, so a frame counts whatever the base update returns.
    ++updatedFrames;
    return cPlMotionBase::updateFrame();
}
