#pragma once

// What the sound engine asks of the song player. A song entry of a bank is handed to the program's one song
// player, which sequences it on its own thread and plays its notes through the engine; the engine's player
// of the song keeps the returned song to read its state and pass volume changes on.

#include "engine/core/IceShared.h"
#include "engine/platform/IceSoundFile.h"

#include <cstdint>

/// One started song. Its state is read and written from the main thread and the song player's thread.
class IceSoundSong : public IceTSharedInstanceAtomic<IceSoundSong>
{
public:
    using SPtr = IceTSharedPointer<IceSoundSong>;

    virtual bool isPlaying() const = 0;
    /// Clears the playing state; the song player then retires the song and stops its notes.
    virtual void stop() = 0;
    /// Linear volume applied to every note from now on.
    virtual void setVolume(float volume) = 0;
};

/// The program's song player.
class IceSoundSongPlayer
{
public:
    virtual ~IceSoundSongPlayer() = default;

    /// Starts a song: `song` is its entry inside `songBank`, `instruments` the instrument bank entry it plays
    /// through, inside `instrumentBank`. The two banks may come from different sound groups; the song holds
    /// both, so either group may be released while it plays. Null when the data holds nothing to play.
    virtual IceSoundSong::SPtr startSong(uint32_t loopStart, const IceSoundBankData::SPtr& songBank,
                                         const IceSoundEntry& song,
                                         const IceSoundBankData::SPtr& instrumentBank,
                                         const IceSoundEntry& instruments, uint32_t extra) = 0;
};

/// The song player of a program without one: no song ever plays.
class IceSoundSongPlayerNull : public IceSoundSongPlayer
{
public:
    IceSoundSong::SPtr startSong(uint32_t, const IceSoundBankData::SPtr&, const IceSoundEntry&,
                                 const IceSoundBankData::SPtr&, const IceSoundEntry&, uint32_t) override
    {
        return {};
    }
};
