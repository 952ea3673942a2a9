/*
 * Turns a read sound group file into a pooled sound resource: the loader's constructor runs the
 * shared load path, createResource makes an IceResSound and parse hands the decoded bytes to
 * loadBank, which enters the bank's sounds into the sound engine's table. releaseBank takes them
 * out again before a bank is dropped, whether by a reload, clear or destruction.
 */
#include "engine/platform/IceResUpdaterLoadSound.h"

IceSSoundEng::IceResSound::~IceResSound()
{
    releaseBank();
}

bool IceSSoundEng::IceResSound::loadBank(const IceSharedBuffer::SPtr& bytes)
{
    IceSoundBankData::SPtr bank = IceSoundBankData::parse(bytes);
    // A refused file returns before releaseBank, so an earlier bank and its data stay untouched.
    if (!bank)
    {
        return false;
    }
    releaseBank();
    mBank = bank;
    setData(bytes);
    if (IceSSoundEng* engine = IceSSoundEng::instance())
    {
        engine->impl().addBankSounds(mBank);
    }
    return true;
}

void IceSSoundEng::IceResSound::clear()
{
    releaseBank();
    IceResFile::clear();
}

void IceSSoundEng::IceResSound::releaseBank()
{
    if (!mBank)
    {
        return;
    }
    // The table keeps the bank alive until the update has stopped its sounds, so nothing playing loses its
    // samples here.
    if (IceSSoundEng* engine = IceSSoundEng::instance())
    {
        engine->impl().removeBankSounds(mBank);
    }
    mBank.reset();
}

IceResUpdaterLoadSound::IceResUpdaterLoadSound(std::string_view groupName, bool asynchronous)
    : IceResUpdaterLoad(kKindSoundGroup, groupName)
{
    start(asynchronous);
}

IceSSoundEng::IceResSound* IceResUpdaterLoadSound::sound() const
{
    // Null when the pool held another class under this name.
    return dynamic_cast<IceSSoundEng::IceResSound*>(resource());
}

IceResFile* IceResUpdaterLoadSound::createResource(std::string_view baseName)
{
    return new IceSSoundEng::IceResSound(baseName);
}

bool IceResUpdaterLoadSound::parse(IceResFile& resource, const IceSharedBuffer::SPtr& bytes)
{
    return static_cast<IceSSoundEng::IceResSound&>(resource).loadBank(bytes);
}
