/*
 * Refreshes the stage HUD from the player, the game manager and the current save slot on every
 * frame. postProc is a coroutine that calls pushHud and then yields, over and over. pushHud copies
 * play time, score, the life gauge, lives, weapon points and the party icons into the HUD. It
 * skips any piece whose source or widget is missing. Party members' life and sub-weapon come from
 * the current slot's record, while the mode and the maximum weapon points come from the game
 * manager's record.
 */
#include "game/event/cEventBase.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cGameData.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/hud/cHudStage.h"
#include "game/hud/cHudStgDigit.h"
#include "game/hud/cHudStgPlCharacterIcon.h"
#include "game/player/cPlBase.h"

#include <algorithm>

bool cEventBase::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The loop has no exit, so the coroutine pushes once per resume for as long as it is resumed.
    for (;;)
    {
        pushHud();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cEventBase::pushHud()
{
    auto* player = dynamic_cast<cPlBase*>(getPlayer());
    auto* hud = dynamic_cast<cHudStage*>(getHud());
    // Without both the player and a cHudStage there is nothing to fill, so nothing is touched.
    if (player == nullptr || hud == nullptr)
    {
        return;
    }
    const sGameManager* game = sGameManager::instance();
    const cGameData* played = game != nullptr ? game->getGameData() : nullptr;
    const sDataManager* data = sDataManager::instance();
    const cGameData* slot = data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;

    hud->setPlayTime(game != nullptr ? static_cast<float>(game->getPlayTime()) : 0.0f);
    if (cHudStgDigit* score = hud->getScoreDigits(); score != nullptr && game != nullptr)
    {
        score->setValue(game->getScore(), false);
    }
    hud->setLifeGauge(player->getVital(), player->getMaxVital(), player->getBodyCenter(), false);
    // Without a record the mode counts as not casual. In casual mode the lives counter is left as
    // it is.
    const bool casual = played != nullptr && played->getMode() == cGameData::kModeCasual;
    if (cHudStgDigit* lives = hud->getLivesDigits(); lives != nullptr && game != nullptr && !casual)
    {
        lives->setValue(cHudStage::shownLives(game->getLives()), false);
    }
    if (cHudStgDigit* points = hud->getWeaponPointDigits())
    {
        // Negative weapon points are clamped before the unsigned cast, so -3 shows as 0 instead of
        // wrapping round.
        points->setValue(static_cast<uint32_t>(std::max(player->getWeaponPoints(), 0)), false);
    }
    if (cHudStgDigit* maximum = hud->getWeaponPointMaxDigits(); maximum != nullptr && played != nullptr)
    {
        maximum->setValue(played->getMaxWeaponPoints(), false);
    }

    const int32_t inPlay = player->getCharacter();
    bool inPlayAlive = false;
    for (int32_t i = 0; i < cHudStage::kPartySlots; ++i)
    {
        // Without a slot record, every member counts as dead and holding sub-weapon 0.
        const bool alive = slot != nullptr && slot->getMember(i).life != 0;
        const uint8_t weapon = slot != nullptr ? slot->getMember(i).subWeapon : 0;
        const cHudStgPlCharacterIcon* icon = hud->getPartyIcon(i);
        cHudStgPlFaceIcon* face = icon != nullptr ? icon->getFaceIcon() : nullptr;
        if (face != nullptr && face->getFace() != nullptr)
        {
            face->setState(face->getCharacter(),
                           alive ? cHudStgPlIcons::kStateLiving : cHudStgPlIcons::kStateDead);
        }
        hud->setWeaponIcons(i, weapon, alive);
        // getCharacter is compared with party indices. If it is outside 0 to kPartySlots-1, the
        // face cursor is set with inPlayAlive false.
        if (i == inPlay)
        {
            inPlayAlive = alive;
        }
    }
    hud->setFaceCursor(inPlay, inPlayAlive);
}
