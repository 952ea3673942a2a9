#include "engine/platform/IceResUpdaterLoadSound.h"

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceFile.h"
#include "engine/platform/IceSApplication.h"
#include "engine/platform/IceSSoundEng.h"
#include "engine/platform/host/IceAudioMixer.h"
#include "engine/platform/host/IceHostMessageBox.h"
#include "tests/support/IceAudioTestSupport.h"
#include "tests/support/IceEngineFixture.h"
#include "tests/support/IceTempFolder.h"
#include "tools/datagen/lib/IceDataGen.h"
#include "tools/datagen/lib/SoundDescription.h"
#include "tools/datagen/lib/SoundWriter.h"
#include "tests/support/IceTestDataSet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t kLoadRate = 48000;
constexpr uint32_t kEffects = 1;

datagen::SoundSampledDesc sampledSound(const char* name, uint32_t frames, bool loop)
{
    datagen::SoundSampledDesc d;
    d.hash = IceNameHash(name);
    d.category = kEffects;
    d.sampleRate = kLoadRate;
    d.loop = loop;
    d.body.resize(frames);
    for (uint32_t f = 0; f < frames; ++f)
    {
        // A square wave: loud enough to find in the mix, exact enough for the codec.
        d.body[f] = (f / 50) % 2 == 0 ? 6000 : -6000;
    }
    return d;
}

std::vector<datagen::SoundEntryDesc> twoSounds()
{
    return {sampledSound("beep", 2400, false), sampledSound("hum", 4800, true)};
}

std::vector<std::string> sLoadBoxes;
void recordLoadBox(const char* title, const char* message)
{
    sLoadBoxes.push_back(std::string(title) + ": " + message);
}

// Loaders and the sound engine run inside the headless engine, over a data folder of the test's own. The
// audio output is a mixer the test pulls by hand.
class IceSoundLoadTest : public IceEngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(mFolder.path().empty());
        IceFile::setBasePaths(mFolder.path(), mFolder.path());
        IceHostSetErrorBoxHandler(recordLoadBox);
        sLoadBoxes.clear();
        IceEngineFixture::SetUp();
    }
    void TearDown() override
    {
        IceEngineFixture::TearDown();
        IceHostSetErrorBoxHandler(nullptr);
        IceFile::setBasePaths({}, {});
    }

    /// The game's start-up of the sound output: the index comes from the data folder.
    void startSound()
    {
        auto mixer = std::make_unique<IceAudioMixer>(kLoadRate);
        mMixer = mixer.get();
        eng().impl().initXAudio2(std::move(mixer));
    }

    void writeGroup(const std::string& name, const std::vector<datagen::SoundEntryDesc>& entries)
    {
        ASSERT_TRUE(IceDataGen::writeDataFile(mFolder.path(), name + ".bigrp",
                                              datagen::writeSoundGroup(entries), IceDataGen::Body::Plain));
    }
    void writeIndex(const std::vector<datagen::SoundCategoryDesc>& categories)
    {
        ASSERT_TRUE(IceDataGen::writeDataFile(mFolder.path(), IceSSoundEng::kSoundIndexName,
                                              datagen::writeSoundIndex(categories), IceDataGen::Body::Plain));
    }

    /// Runs frames until the loader's resource is ready.
    void waitReady(const IceResUpdaterLoadSound& loader)
    {
        ASSERT_TRUE(runFramesUntil(
            [&loader]
            {
                if (loader.request())
                {
                    loader.request()->waitDone();
                }
                return loader.resource()->ready() != 0;
            },
            10));
    }

    static IceSSoundEng& eng() { return *IceSSoundEng::instance(); }

    IceSSoundEng::IcePlayer::SPtr play(const char* name)
    {
        IceSSoundEng::IcePlayer::SPtr p;
        eng().play(p, 1, 128, IceNameHash(name), 1.0f, 1.0f, 0);
        return p;
    }

    IceTempFolder mFolder;
    IceAudioMixer* mMixer = nullptr;
};

} // namespace

TEST_F(IceSoundLoadTest, AGroupLoadsAndItsSoundsStartByHash)
{
    startSound();
    writeGroup("GROUP_TEST", twoSounds());
    for (const bool asynchronous : {false, true})
    {
        SCOPED_TRACE(asynchronous ? "asynchronous" : "synchronous");
        IceResUpdaterLoadSound::SPtr loader = new IceResUpdaterLoadSound("GROUP_TEST", asynchronous);
        ASSERT_NE(loader->sound(), nullptr);
        EXPECT_EQ(loader->sound()->name(), "GROUP_TEST");
        if (asynchronous)
        {
            // Nothing is playable before the read has been taken in by a frame.
            EXPECT_EQ(loader->resource()->ready(), 0);
            EXPECT_EQ(loader->getParent(), app().rootTask());
            EXPECT_FALSE(play("beep"));
            waitReady(*loader);
        }
        EXPECT_EQ(loader->resource()->ready(), 1);
        EXPECT_EQ(loader->failed(), 0);
        ASSERT_TRUE(loader->sound()->bank());
        EXPECT_EQ(loader->sound()->bank()->entries().size(), 2u);
        EXPECT_TRUE(loader->sound()->data());

        IceSSoundEng::IcePlayer::SPtr beep = play("beep");
        ASSERT_TRUE(beep);
        EXPECT_TRUE(beep->isPlaying());
        EXPECT_GT(IceMixerPullPeak(*mMixer, 1000), 0.1f);
        EXPECT_TRUE(play("hum"));
        EXPECT_FALSE(play("absent"));

        beep.reset();
        loader.reset();
        runFrames(1);
        EXPECT_FALSE(play("beep"));
    }
}

// Names that differ only before their last "/" or ":" are one group: the second loader reads nothing.
TEST_F(IceSoundLoadTest, ALoadedGroupIsSharedByItsBaseName)
{
    startSound();
    writeGroup("GROUP_TEST", twoSounds());
    IceResUpdaterLoadSound::SPtr first = new IceResUpdaterLoadSound("GROUP_TEST", false);
    IceResUpdaterLoadSound::SPtr second = new IceResUpdaterLoadSound("Patch:GROUP_TEST", true);
    EXPECT_EQ(second->resource(), first->resource());
    EXPECT_FALSE(second->request());
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(second->failed(), 0);
    // One holder letting go leaves the sounds in place.
    first.reset();
    runFrames(1);
    EXPECT_TRUE(play("hum"));
}

TEST_F(IceSoundLoadTest, AMissingOrBrokenGroupIsEmptyAndReady)
{
    startSound();
    std::vector<uint8_t> group = datagen::writeSoundGroup(twoSounds());
    // The entry table runs past the end of the file.
    std::vector<uint8_t> truncated(group.begin(), group.begin() + 20);
    // A count far beyond the file.
    std::vector<uint8_t> hugeCount = group;
    hugeCount[8] = 0xFF;
    hugeCount[9] = 0xFF;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> plain;
        bool write;
    };
    const std::vector<Case> cases = {
        {"MISSING", {}, false},
        {"EMPTY", {}, true},
        {"TRUNCATED", truncated, true},
        {"HUGE_COUNT", hugeCount, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.write)
        {
            const std::string fileName = std::string(c.name) + ".bigrp";
            std::vector<uint8_t> bytes = c.plain;
            IceDataGen::scrambleForType(fileName, bytes);
            ASSERT_TRUE(IceDataGen::writeRawDataFile(mFolder.path(), fileName, bytes));
        }
        for (const bool asynchronous : {false, true})
        {
            IceResUpdaterLoadSound::SPtr loader = new IceResUpdaterLoadSound(c.name, asynchronous);
            waitReady(*loader);
            EXPECT_EQ(loader->failed(), 1);
            EXPECT_FALSE(loader->sound()->bank());
            EXPECT_FALSE(loader->sound()->data());
            EXPECT_FALSE(play("beep"));
        }
    }
    EXPECT_TRUE(sLoadBoxes.empty());
}

TEST_F(IceSoundLoadTest, ReleasingTheGroupRemovesItsSoundsAtTheNextUpdate)
{
    startSound();
    writeGroup("GROUP_TEST", twoSounds());
    IceResUpdaterLoadSound::SPtr loader = new IceResUpdaterLoadSound("GROUP_TEST", false);
    IceSSoundEng::IcePlayer::SPtr hum = play("hum");
    ASSERT_TRUE(hum);

    loader.reset();
    // Queued only: until the update the table and the playing sound are as they were.
    EXPECT_TRUE(hum->isPlaying());
    EXPECT_TRUE(play("beep"));
    IceMixerPullPeak(*mMixer, 1000);

    eng().update(1.0f);
    EXPECT_FALSE(hum->isPlaying());
    EXPECT_EQ(hum->entry(), nullptr);
    EXPECT_FALSE(play("beep"));
    EXPECT_FALSE(play("hum"));
    // The stopped voices read nothing more from the released bank.
    EXPECT_EQ(IceMixerPullPeak(*mMixer, 1000), 0.0f);
}

// Category 1 is limited to one running sound by the index: a second start stops the first.
TEST_F(IceSoundLoadTest, StartUpReadsTheIndexFromTheDataFolder)
{
    writeIndex({{kEffects, 1}, {2, 5}});
    startSound();
    EXPECT_TRUE(sLoadBoxes.empty());
    writeGroup("GROUP_TEST", twoSounds());
    IceResUpdaterLoadSound::SPtr loader = new IceResUpdaterLoadSound("GROUP_TEST", false);
    IceSSoundEng::IcePlayer::SPtr first = play("hum");
    IceSSoundEng::IcePlayer::SPtr second = play("hum");
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
}

TEST_F(IceSoundLoadTest, ReadSoundIndexDescramblesOrGivesNothing)
{
    EXPECT_TRUE(IceSSoundEng::IceImpl::readSoundIndex().empty());
    const std::vector<uint8_t> plain = datagen::writeSoundIndex({{kEffects, 3}});
    writeIndex({{kEffects, 3}});
    EXPECT_EQ(IceSSoundEng::IceImpl::readSoundIndex(), plain);
    IceFile::setBasePaths({}, {});
    EXPECT_TRUE(IceSSoundEng::IceImpl::readSoundIndex().empty());
}

namespace
{
struct NoAudio : IceAudioMixer
{
    bool startEngine() override { return false; }
};
} // namespace

// Without an index every category takes 64 sounds; without an audio system the game goes on silent.
TEST_F(IceSoundLoadTest, WithoutIndexOrAudioTheGameGoesOn)
{
    startSound();
    writeGroup("GROUP_TEST", twoSounds());
    IceResUpdaterLoadSound::SPtr loader = new IceResUpdaterLoadSound("GROUP_TEST", false);
    std::vector<IceSSoundEng::IcePlayer::SPtr> players;
    for (int i = 0; i < 3; ++i)
    {
        players.push_back(play("hum"));
        ASSERT_TRUE(players.back());
    }
    for (const auto& p : players)
    {
        EXPECT_TRUE(p->isPlaying());
    }
    EXPECT_TRUE(sLoadBoxes.empty());
    players.clear();
    loader.reset();

    stopEngine();
    startEngine();
    ::testing::internal::CaptureStderr();
    eng().impl().initXAudio2(std::make_unique<NoAudio>());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "no sound: the sound system cannot be started; the game runs silent\n");
    EXPECT_TRUE(sLoadBoxes.empty());
    EXPECT_EQ(eng().impl().host(), nullptr);
    loader = new IceResUpdaterLoadSound("GROUP_TEST", true);
    waitReady(*loader);
    EXPECT_EQ(loader->failed(), 0);
    EXPECT_FALSE(play("beep"));
    runFrames(3);
}

// The data set's sound files, built from their checked-in descriptions as the build does: the index's
// categories hold and the common group's tone, noise, song and a music channel's tone all start.
TEST_F(IceSoundLoadTest, TheDataSetSoundsLoadAndPlay)
{
    IceTempFolder sources;
    const std::string data = IceTestDataSet::sources();
    std::ofstream(sources.file("set.txt")) << "soundindex QXT5.bisar " << data << "SoundIndex.txt\n"
                                           << "soundgroup GROUP_COMMON.bigrp " << data << "CommonSound.txt\n";
    std::string error;
    ASSERT_TRUE(IceDataGen::buildDataSet(sources.file("set.txt"), mFolder.path(), error)) << error;
    startSound();
    IceResUpdaterLoadSound::SPtr loader = new IceResUpdaterLoadSound("GROUP_COMMON", false);
    ASSERT_TRUE(loader->sound()->bank());
    // The tone and the noise, the sine note and its instrument, the song, eleven music tones, the five menu
    // cues, the two pause cues, the clear's two tally cues, the character copies' fourteen sounds, the nine
    // sounds every actor may make heard (the common effects, a freeze and its shattering) and a beaten boss's
    // soul leaving it.
    EXPECT_EQ(loader->sound()->bank()->entries().size(), 49u);
    for (const char* name : {"SE_START", "SE_NOISE", "BGM_ARPEGGIO", "BGM_00_0"})
    {
        SCOPED_TRACE(name);
        IceSSoundEng::IcePlayer::SPtr p = play(name);
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->isPlaying());
    }
    EXPECT_GT(IceMixerPullPeak(*mMixer, 2000), 0.05f);
    // Music allows one song at a time.
    IceSSoundEng::IcePlayer::SPtr first = play("BGM_ARPEGGIO");
    IceSSoundEng::IcePlayer::SPtr second = play("BGM_ARPEGGIO");
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    EXPECT_FALSE(play("INST_SINE"));
}

TEST(SoundDescription, BadLinesAreRefusedWithTheirForm)
{
    std::vector<datagen::SoundEntryDesc> entries;
    std::vector<datagen::SoundCategoryDesc> categories;
    std::string error;
    for (const char* bad :
         {"tone SE_A 1 10 880", "tone SE_A 1 10 880 150 forever", "noise SE_B 1 300 120",
          "song BGM 2 INST 180", "song BGM 2 INST 180 60-48", "chime X 1 2 3", "noise X 1 1 1 extra"})
    {
        EXPECT_FALSE(datagen::parseSoundGroupDescription(bad, entries, error)) << bad;
        EXPECT_EQ(error.rfind("line 1: expected", 0), 0u) << error;
    }
    for (const char* bad : {"category 1", "category 1 256", "limit 1 2", "category 1 2 3"})
    {
        EXPECT_FALSE(datagen::parseSoundIndexDescription(bad, categories, error)) << bad;
    }
    ASSERT_TRUE(datagen::parseSoundIndexDescription("# c\n\ncategory 4 2\n", categories, error)) << error;
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(categories[0].id, 4u);
    EXPECT_EQ(categories[0].limit, 2);
}
