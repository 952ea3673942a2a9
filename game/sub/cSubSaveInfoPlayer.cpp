/*
 * Builds and runs one party member's row of the save information out of child pieces drawn in
 * drawLayer. setup makes the face and the life gauge, and setWeaponIcons or addWeaponIcon then
 * append icons, so setup must run first. setup clears before building, so calling it again
 * rebuilds the row. fadeIn and fadeOut share one coroutine that starts the face's and the icons'
 * motions and keeps busy set only while the face is busy; the gauge takes no part in the fades.
 */
#include "game/sub/cSubSaveInfoPlayer.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cGameData.h"
#include "game/hud/cHudStgPlVitalGauge.h"
#include "game/sub/cSubBaseSeq.h"

#include <string>

cSubSaveInfoPlayer::cSubSaveInfoPlayer() : cSubBase(0), playerLabel(kPlayerLabel) {}

cSubSaveInfoPlayer::~cSubSaveInfoPlayer()
{
    clear();
}

void cSubSaveInfoPlayer::setup(int32_t character, uint8_t life, uint8_t maxLife, const IceVector3& position,
                               int32_t layer)
{
    // Clearing first lets setup be called again without leaving the old face, gauge or icons
    // behind, and resets iconCount to 0.
    clear();
    drawLayer = layer;
    setPosition(position);
    if (character >= 0 && static_cast<size_t>(character) < kFaceMotions.size())
    {
        // The motion names live in local strings so that the c_str pointers put into the record
        // stay valid until createChild returns.
        const std::string stay = kFaceMotions[static_cast<size_t>(character)];
        const std::string in = stay + kInSuffix;
        const std::string out = stay + kOutSuffix;
        cSubBaseSeq::SetupRecord record;
        record.spriteFile = kFaceSpriteSet;
        record.stayMotion = stay.c_str();
        record.layer = drawLayer;
        record.hasInOut = true;
        record.inMotion = in.c_str();
        record.outMotion = out.c_str();
        face = cSubBaseSeq::createChild(*this, record);
    }
    lifeGauge = new cHudStgPlVitalGauge(life, maxLife);
    lifeGauge->getMotion().setPosition(kGaugePosition);
    lifeGauge->getMotion().apply();
    lifeGauge->setDrawLayer(drawLayer);
    addChildWork(lifeGauge.get(), nullptr);
    setVisible(true);
}

void cSubSaveInfoPlayer::addWeaponIcon(uint32_t iconIndex)
{
    if (iconIndex >= kWeaponIcons.size() || iconCount >= kMaxIcons)
    {
        return;
    }
    cSubBaseSeq::SetupRecord record;
    record.spriteFile = kIconSpriteSet;
    record.stayMotion = kWeaponIcons[iconIndex];
    // Icons step right from kIconX: the third icon (iconCount 2) stands at 2 * 14 + 24 = 52.
    record.x = static_cast<float>(iconCount) * kIconStep + kIconX;
    record.y = kIconY;
    record.layer = drawLayer;
    weaponIcons[static_cast<size_t>(iconCount)] = cSubBaseSeq::createChild(*this, record);
    ++iconCount;
}

void cSubSaveInfoPlayer::setWeaponIcons(int32_t character, const cGameData& record)
{
    if (character < 0 || static_cast<size_t>(character) >= kFirstIcon.size())
    {
        return;
    }
    const size_t c = static_cast<size_t>(character);
    // A sub-weapon number past the character's own icons is damaged data: it must not name another
    // character's icon.
    const int32_t weapon = record.getMember(character).subWeapon;
    // A sub-weapon of 0 or less adds nothing. For example, character 1 with sub-weapon 2 gives
    // icon 6 + 2 - 1 = 7, while sub-weapon 5 is more than character 1's 4 icons and adds nothing.
    if (weapon > 0 && weapon <= kIconCount[c])
    {
        addWeaponIcon(static_cast<uint32_t>(kFirstIcon[c] + weapon - 1));
    }
    if (character == 0)
    {
        for (int32_t i = 0; i < kExtraWeapons; ++i)
        {
            if (record.isFlag(kFlagFirstExtraWeapon + i))
            {
                // The extra weapons take the last kExtraWeapons icons of character 0's run: flags
                // 20, 21 and 22 add icons 3, 4 and 5.
                addWeaponIcon(static_cast<uint32_t>(kIconCount[0] - kExtraWeapons + i));
            }
        }
    }
}

void cSubSaveInfoPlayer::clear()
{
    if (face)
    {
        removePiece(face.get(), face.get());
        face = nullptr;
    }
    if (lifeGauge)
    {
        removePiece(lifeGauge.get(), lifeGauge.get());
        lifeGauge = nullptr;
    }
    for (IceTSharedPointer<cSubBaseSeq>& icon : weaponIcons)
    {
        if (icon)
        {
            removePiece(icon.get(), icon.get());
            icon = nullptr;
        }
    }
    // iconCount returns to 0, so the next addWeaponIcon starts again at kIconX.
    iconCount = 0;
}

bool cSubSaveInfoPlayer::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    return runFade(ctx, st, true);
}

bool cSubSaveInfoPlayer::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    return runFade(ctx, st, false);
}

bool cSubSaveInfoPlayer::runFade(IceContext& ctx, IceContext::Stack& st, bool in)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    busy = true;
    if (face)
    {
        in ? face->startFadeIn() : face->startFadeOut();
    }
    for (int32_t i = 0; i < iconCount; ++i)
    {
        if (const IceTSharedPointer<cSubBaseSeq>& icon = weaponIcons[static_cast<size_t>(i)])
        {
            in ? icon->startFadeIn() : icon->startFadeOut();
        }
    }
    // Only the face is waited for. Without a face the fade ends on its first run, and the icons
    // may still be moving when busy clears.
    while (face && face->busy)
    {
        ICE_CO_YIELD();
    }
    busy = false;
    ICE_CO_FINISH();
}
