#include "game/event/cEventBase.h"

#include "engine/platform/host/IceAudioMixer.h"
#include "tests/support/IceAudioTestSupport.h"
#include "tools/datagen/lib/SoundWriter.h"

#include <gtest/gtest.h>

#include <memory>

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
        mMixer = mixer.get();
        IceSSoundEng::instance()->impl().initXAudio2(std::move(mixer), {});
        datagen::SoundSampledDesc d;
        d.hash = kCue;
        d.sampleRate = 48000;
        d.priority = 10;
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
    IceSSoundEng::IcePlayer::SPtr player = cEventBase::playSe(kCue, 0x8003);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->hash(), kCue);
    EXPECT_EQ(player->priority(), 0x80);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(mMixer->voiceCount(), 1u);

    EXPECT_TRUE(cEventBase::playSe(kCue, 0x400F));
    EXPECT_FALSE(cEventBase::playSe(kCue, 0x8010));
    EXPECT_FALSE(cEventBase::playSe(kCue, 0x80FF));
    EXPECT_FALSE(cEventBase::playSe(0xDEADBEEFu, 0x8002));
    EXPECT_EQ(mMixer->voiceCount(), 2u);
}

TEST(cEventBaseNoSound, PlaysNothingWithoutASoundEngine)
{
    ASSERT_EQ(IceSSoundEng::instance(), nullptr);
    EXPECT_FALSE(cEventBase::playSe(kCue, 0x8003));
}
