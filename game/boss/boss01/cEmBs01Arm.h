#pragma once

#include "engine/core/IceShared.h"
#include "game/enemy/cEmWork.h"

#include <cstdint>

/// The mechanical arm of boss 1 as the boss drives it: the boss writes a command word and waits on the
/// arm's flag bytes. The arm's own flight, feeding and coal lumps come with its behaviour; until then no arm
/// is made unless a maker is installed (tests install a stand-in that answers the commands), and the boss's
/// waits on a missing arm pass as if the flag were raised.
class cEmBs01Arm : public cEmWork
{
public:
    /// Commands from the boss; the arm sets the word back to kCommandNone when it takes one.
    static constexpr int32_t kCommandNone = 0;
    static constexpr int32_t kCommandAppear = 1;
    static constexpr int32_t kCommandBreak = 2;
    static constexpr int32_t kCommandFetch = 3;
    static constexpr int32_t kCommandEat = 4;
    static constexpr int32_t kCommandMeltdownSet = 5;
    static constexpr int32_t kCommandMeltdownHide = 6;
    static constexpr int32_t kCommandRemove = 7;
    /// The flag bytes the boss waits on, in the order the arm raises them.
    enum Flag : int32_t
    {
        kFlagReady,
        kFlagLanded,
        kFlagSlow,
        kFlagEating,
        kFlagAteLast,
        kFlagRetracted,
        kFlagMeltReady,
        kFlagCount,
    };
    /// Kinds: the arm, then the large, medium and small coal lumps it carries.
    static constexpr int32_t kKindArm = 0;
    static constexpr int32_t kKindCoalLarge = 1;
    static constexpr int32_t kKindCoalMedium = 2;
    static constexpr int32_t kKindCoalSmall = 3;
    /// The scene layer the arm lives under.
    static constexpr int32_t kLayer = 6;

    /// The creation record.
    struct Desc
    {
        cWork* owner = nullptr;
        uint32_t spawnParam = 0;
        int32_t kind = kKindArm;
        /// 0 right, 1 left.
        int32_t direction = 0;
    };
    /// Makes an arm, unattached; null makes none.
    using Maker = cEmBs01Arm* (*)(const Desc& desc);
    static void setMaker(Maker maker) { sMaker = maker; }
    static Maker getMaker() { return sMaker; }

    /// Makes an arm through the installed maker and attaches it under the arm layer of the current scene,
    /// with that layer's transform as parent. Null without a maker (logged once) or a current scene.
    static cEmBs01Arm* create(const Desc& desc);

    explicit cEmBs01Arm(const Desc& desc);
    ~cEmBs01Arm() override = default;

    int32_t getKind() const { return mKind; }
    cWork* getOwner() const { return mOwner.get(); }
    int32_t getArmCommand() const { return mArmCommand; }
    void setArmCommand(int32_t command) { mArmCommand = command; }
    int32_t getCoalRequest() const { return mCoalRequest; }
    void setCoalRequest(int32_t request) { mCoalRequest = request; }
    float getEatTimer() const { return mEatTimer; }
    void setEatTimer(float frames) { mEatTimer = frames; }
    bool isFlag(Flag flag) const { return mFlags[flag] != 0; }
    void setFlag(Flag flag, bool on) { mFlags[flag] = on ? 1 : 0; }
    /// The seven flags down, as a new command starts; the caught mark stays.
    void clearFlags();
    bool isPlayerCaught() const { return mPlayerCaught != 0; }
    void setPlayerCaught(bool on) { mPlayerCaught = on ? 1 : 0; }

private:
    inline static Maker sMaker = nullptr;

    int32_t mKind;
    IceWeakLink<cWork> mOwner;
    int32_t mArmCommand = kCommandNone;
    int32_t mCoalRequest = 0;
    float mEatTimer = 0.0f;
    uint8_t mFlags[kFlagCount] = {};
    uint8_t mPlayerCaught = 0;
};
