/*
 * Checks cEventBase's sound and stage-event entry points. The fixture builds a sound engine over a
 * 48 kHz mixer and registers a one-cue bank, so playSe results can be compared with the mixer's
 * voice count. A test without the fixture calls playSe with no engine at all. The factory test
 * runs createStageEvent over stage and index pairs, with and without the test factory seam, and
 * reads stderr for the missing-event line.
 */
#include "game/event/cEventBase.h"

#include "engine/platform/host/IceAudioMixer.h"
#include "game/scene/cSceneParams.h"
#include "tests/support/IceAudioTestSupport.h"
#include "tools/datagen/lib/SoundWriter.h"
#include "tests/game/support/cTestSeams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
constexpr uint32_t kCue = 0x12345678u;

class cEventBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IceSSoundEng::create();
        auto mixer = std::make_unique<IceAudioMixer>(48000);
        // The mixer is handed to the engine by move, so its raw pointer is taken first and used
        // until TearDown destroys the engine.
        mMixer = mixer.get();
        IceSSoundEng::instance()->impl().initXAudio2(std::move(mixer), {});
        datagen::SoundSampledDesc d;
        d.hash = kCue;
        d.sampleRate = 48000;
        d.priority = 10;
        // 4800 samples of value 1000 at 48000 Hz make a 0.1 s sound.
        d.body.assign(4800, 1000);
        mBank = IceSoundBankFromBytes(datagen::writeSoundGroup({d}));
        ASSERT_TRUE(mBank);
        IceSSoundEng::instance()->impl().addBankSounds(mBank);
    }
    void TearDown() override
    {
        mBank.reset();
        IceSSoundEng::destroy();
    }

    IceAudioMixer* mMixer = nullptr;
    IceSoundBankData::SPtr mBank;
};
} // namespace

TEST_F(cEventBaseTest, FlagsCarryPriorityAndChannelAndHighChannelsPlayNothing)
{
    // With 0x8003 the test expects the high byte, 0x80, back as the player's priority in place of
    // the bank's 10, and the low byte to pick the channel.
    IceSSoundEng::IcePlayer::SPtr player = cEventBase::playSe(kCue, 0x8003);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->hash(), kCue);
    EXPECT_EQ(player->priority(), 0x80);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(mMixer->voiceCount(), 1u);

    EXPECT_TRUE(cEventBase::playSe(kCue, 0x400F));
    // Channel 0x0F still plays, while 0x10 and 0xFF play nothing, so the mixer ends with two
    // voices, not four.
    EXPECT_FALSE(cEventBase::playSe(kCue, 0x8010));
    EXPECT_FALSE(cEventBase::playSe(kCue, 0x80FF));
    // A hash the bank does not hold gives no player and no voice.
    EXPECT_FALSE(cEventBase::playSe(0xDEADBEEFu, 0x8002));
    EXPECT_EQ(mMixer->voiceCount(), 2u);
}

TEST(cEventBaseNoSound, PlaysNothingWithoutASoundEngine)
{
    ASSERT_EQ(IceSSoundEng::instance(), nullptr);
    EXPECT_FALSE(cEventBase::playSe(kCue, 0x8003));
}

namespace
{
cEventBase* makeTestEvent(const cSceneStageParams& params)
{
    return new cEventBase(params);
}
} // namespace

TEST(cEventBaseFactory, IndicesOutsideTheStagesAndUnbuiltStagesGiveNoEventAndALogLine)
{
    struct Case
    {
        int32_t stage;
        int32_t index;
        bool hook;
        bool made;
    };
    const Case cases[] = {
        {1, -1, true, false}, {11, 10, true, false}, {1, 0, true, true},  {10, 9, true, true},
        {1, 0, false, true},  {2, 1, false, true},   {3, 2, false, true}, {4, 3, false, true},
        {5, 4, false, true},  {6, 5, false, true},   {7, 6, false, true}, {8, 7, false, true},
        {9, 8, false, true},  {10, 9, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.index << (c.hook ? " with" : " without") << " the test hook");
        cTestSeams::setStageEventFactory(c.hook ? &makeTestEvent : nullptr);
        cSceneStageParams params(c.stage, c.index);
        testing::internal::CaptureStderr();
        // The event keeps a reference to params (the address check below), so params is declared
        // first and is destroyed after the event.
        IceTSharedPointer<cEventBase> event(cEventBase::createStageEvent(params));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(event.get() != nullptr, c.made);
        if (event)
        {
            EXPECT_EQ(&event->getStageParams(), &params);
            EXPECT_TRUE(log.empty()) << log;
        }
        else
        {
            // Each refused case writes exactly this one line, naming both stage and index.
            EXPECT_EQ(log, "game: stage " + std::to_string(c.stage) + " (index " + std::to_string(c.index) +
                               ") has no stage event.\n");
        }
    }
    cTestSeams::setStageEventFactory(nullptr);
}
