#pragma once

#include "engine/core/IceVector3.h"
#include "game/boss/boss06/iBs06Owner.h"
#include "game/boss/cEffOneShot.h"
#include "game/framework/TitleUtil.h"

#include <cstdint>

/// The whirlwind boss 6 rises from: two holders of the boss's sprite set, one drawn in front of the boss and
/// one behind it, driven by the boss's start and end requests. Once the front motion has played 11 frames it
/// tells the boss (status A's arrived bit), and it loops its wind sounds while it blows. After its end
/// motions it stays, showing their last frame, until its scene goes.
class cEffBs06AppTornado : public cEffOneShot<iBs06Owner>
{
public:
    /// Request bits the boss sets.
    static constexpr uint8_t kStart = 0x01;
    static constexpr uint8_t kEnd = 0x02;

    static constexpr int32_t kFrontDrawLayer = 17;
    static constexpr int32_t kBackDrawLayer = 15;
    /// The front motion's play time at which the boss may rise.
    static constexpr float kRiseTime = 11.0f;
    /// Frames between the wind sounds, and the sounds with their voices.
    static constexpr float kSoundPeriod = 19.0f;
    static constexpr uint32_t kWindSoundA = 0xF4166ED9u;
    static constexpr uint32_t kWindVoiceA = 0x8001;
    static constexpr uint32_t kWindSoundB = 0xF4184042u;
    static constexpr uint32_t kWindVoiceB = 0x8004;

    /// Makes the whirlwind at the boss's position under the effect layer of the current scene; null
    /// without one.
    static cEffBs06AppTornado* create(iBs06Owner* boss);

    explicit cEffBs06AppTornado(iBs06Owner* boss);
    ~cEffBs06AppTornado() override = default;

    uint8_t getRequests() const { return mRequests; }
    void request(uint8_t bits) { mRequests = static_cast<uint8_t>(mRequests | bits); }
    const TitleUtil::cObjSeq& getBack() const { return mBack; }
    /// Whether it has told the boss.
    bool hasReported() const { return mReported != 0; }

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool playSe(IceContext& ctx, IceContext::Stack& st);

private:
    /// Plays entries `front` and `back` of the boss's motion table on the two holders.
    void playPair(int32_t front, int32_t back);
    /// Whether the front motion has played long enough for the boss to rise. A front holder without a
    /// player (the set is not loaded, or lacks the motion) counts as there, so the boss is not kept waiting.
    bool hasRisen();
    /// Raises the arrived bit in the boss's status A; nothing once the boss has gone.
    void report();

    float mSoundTimer = 0.0f;
    uint8_t mRequests = 0;
    uint8_t mReported = 0;
    TitleUtil::cObjSeq mBack;
};
