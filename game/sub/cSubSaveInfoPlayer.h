#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "game/sub/cSubBase.h"

#include <array>
#include <cstdint>

class cGameData;
class cHudStgPlVitalGauge;
class cSubBaseSeq;

/// One party member in the save information: the character's face, a life gauge and the sub-weapon icons.
class cSubSaveInfoPlayer : public cSubBase
{
public:
    /// The face of each character, with "_In" and "_Out" appended for its fades.
    static constexpr const char* kFaceSpriteSet = "IconFace00.osb";
    static constexpr std::array<const char*, 4> kFaceMotions = {"Pl01_Live", "Pl02_Live", "Pl03_Live", "Pl04_Live"};
    static constexpr const char* kInSuffix = "_In";
    static constexpr const char* kOutSuffix = "_Out";
    /// The sub-weapon icons, each character's in a run of its own.
    static constexpr const char* kIconSpriteSet = "IconWeapon00.osb";
    static constexpr std::array<const char*, 15> kWeaponIcons = {
        "Pl01_01_On", "Pl01_02_On", "Pl01_03_On", "Pl01_04_On", "Pl01_05_On", "Pl01_06_On", "Pl02_01_On", "Pl02_02_On",
        "Pl02_03_On", "Pl02_04_On", "Pl03_01_On", "Pl03_02_On", "Pl03_03_On", "Pl03_04_On", "Pl04_01_On"};
    static constexpr std::array<int32_t, 4> kFirstIcon = {0, 6, 10, 14};
    static constexpr std::array<int32_t, 4> kIconCount = {6, 4, 4, 1};
    /// Character 0's extra sub-weapons 4, 5 and 6 are told by these progress flags.
    static constexpr int32_t kFlagFirstExtraWeapon = 20;
    static constexpr int32_t kExtraWeapons = 3;
    static constexpr int32_t kMaxIcons = 6;
    /// Layout, pixels.
    static inline const IceVector3 kGaugePosition = {24.0f, -2.0f, 0.0f};
    static constexpr float kIconX = 24.0f;
    static constexpr float kIconY = -12.0f;
    static constexpr float kIconStep = 14.0f;

    cSubSaveInfoPlayer();
    ~cSubSaveInfoPlayer() override;

    /// Places the widget and builds the face of `character` (0-3; another builds no face) and a gauge of
    /// `maxLife` cells showing `life`; call first.
    void setup(int32_t character, uint8_t life, uint8_t maxLife, const IceVector3& position, int32_t layer);
    /// The icon of the character's sub-weapon in the record, when it has one that the character owns, and
    /// for character 0 one icon for each extra sub-weapon its progress flags hold.
    void setWeaponIcons(int32_t character, const cGameData& record);
    /// One icon to the right of the last; an index of 15 or more, or a seventh icon, adds nothing.
    void addWeaponIcon(uint32_t iconIndex);
    /// Ends the face, the gauge and every icon.
    virtual void clear();

    /// The face and the icons play their in (or out) motions; done when the face's is. The gauge stays.
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;

    IceTSharedPointer<cSubBaseSeq> face;
    std::array<IceTSharedPointer<cSubBaseSeq>, kMaxIcons> weaponIcons;
    int32_t iconCount = 0;
    IceTSharedPointer<cHudStgPlVitalGauge> lifeGauge;
    int32_t drawLayer = 0;
    IceVariant playerLabel;

private:
    bool runFade(IceContext& ctx, IceContext::Stack& st, bool in);
};
