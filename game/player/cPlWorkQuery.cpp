// The player queries: every other part of the game reads and commands the player through these.
#include "game/player/cPlWork.h"

#include "engine/core/IceObjMotion.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPlBase.h"
#include "game/framework/TitleUtil.h"

#include <cmath>

namespace
{
/// The player held for the length of one query: empty for a link whose player is gone.
using cHold = IceTSharedPointer<cPlBase>;

/// Chip side of the free-space searches, and how far they look.
constexpr float kPlWorkQueryChip = 16.0f;
// The wall search probes at 16, 32 and so on up to 400, which is 25 chips. The vertical search
// starts at d = 0 and ends at 240, which is 16 probes.
constexpr float kWallReach = 400.0f;
constexpr float kVerticalReach = 240.0f;
/// Half the logical screen's height: the view's top and bottom edges from the camera's y.
constexpr float kHalfViewHeight = 120.0f;

/// State bit that nothing sets (the player clears the top byte of its state every frame).
constexpr uint32_t kStateBit25 = 1u << 25;

// Null while the game manager is missing; isTorhavenAlone then answers true and getMaxWeaponPoints
// answers 0.
const cGameData* gameData()
{
    const sGameManager* game = sGameManager::instance();
    return game != nullptr ? game->getGameData() : nullptr;
}

// Gives 0 with no application or scene, so findFloor's fallback is then simply +120 or −120.
float cameraY()
{
    const sApplication* app = sApplication::instance();
    const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    return scene != nullptr ? scene->getCameraPos().y : 0.0f;
}

/// The multiple of 16 at or below v, for negative values too.
float chipFloor(float v)
{
    // Examples: v = 37 gives 32, and v = −5 gives floor(−0.3125) × 16 = −16.
    return std::floor(v / kPlWorkQueryChip) * kPlWorkQueryChip;
}

// Every control-bit command goes through here. It changes only `bit` and does nothing for a link
// whose player is gone.
void setControl(const cPlWork::Link& link, uint32_t bit, bool on)
{
    const cHold player(link.get());
    if (player)
    {
        player->controlFlags = on ? player->controlFlags | bit : player->controlFlags & ~bit;
    }
}

// f runs linearly over the body's height from base.y: −1 gives base.y, 1 gives base.y + height,
// and 0 the middle. With a height of 32, f = 0 adds 16.
IceVector3 positionAt(cPlBase& player, const IceVector3& base, float f)
{
    const float height = player.getBodyBox().height;
    return {base.x, base.y + (f + 1.0f) * 0.5f * height, base.z};
}

/// Whether the body placed at `p` touches a solid chip or body on the side `dx`, `dy` points to: platforms
/// first, then the map.
bool touchesSolid(cPlBase& player, const IceVector3& p, float dx, float dy)
{
    const cHitWork::MoveBody& box = player.getBodyBox();
    if (dx < 0.0f)
    {
        return player.getPlatformAttrLeft(p, box) != 0 || player.getMapAttrLeft(p, box) != 0;
    }
    if (dx > 0.0f)
    {
        return player.getPlatformAttrRight(p, box) != 0 || player.getMapAttrRight(p, box) != 0;
    }
    // Reached only when dx is zero. Any dy that is not above zero, 0 included, falls through to
    // the bottom test.
    if (dy > 0.0f)
    {
        return player.getPlatformAttrTop(p, box) != 0 || player.getMapAttrTop(p, box) != 0;
    }
    return player.getPlatformAttrBottom(p, box) != 0 || player.getMapAttrBottom(p, box) != 0;
}

/// The wall search from the feet to one side (`dx` −1 left, 1 right), one chip at a time. A wall to the left
/// answers the x just right of its chip, one to the right its probe x; none within reach the player's x.
float findWall(const cPlWork::Link& link, float dx, bool& found)
{
    found = false;
    const cHold player(link.get());
    if (!player)
    {
        return 0.0f;
    }
    // Probes start from the chip edge at or below the feet, not from the feet's own x. Feet at x
    // 37 give base 32, so right probes land at 48, 64 and so on, and left probes at 16, 0 and so
    // on.
    const IceVector3 p = positionAt(*player, player->getPos(), -1.0f);
    const float base = chipFloor(p.x);
    for (float d = kPlWorkQueryChip; d <= kWallReach; d += kPlWorkQueryChip)
    {
        const IceVector3 probe{base + dx * d, p.y, p.z};
        if (touchesSolid(*player, probe, dx, 0.0f))
        {
            found = true;
            // Example: a wall found at the first left probe, x 16, answers 32; one found at the
            // first right probe, x 48, answers 48.
            return dx < 0.0f ? probe.x + kPlWorkQueryChip : probe.x;
        }
    }
    return p.x;
}

/// The vertical search (`dy` 1 up from the feet, −1 down from the top of the body), one chip at a time from
/// just under the start's chip; none within reach answers the view's top or bottom edge.
float findFloor(const cPlWork::Link& link, float dy)
{
    const cHold player(link.get());
    if (player)
    {
        // Searching up starts from the feet (f = −1), and searching down from the top of the body
        // (f = 1). Both then step from the chip edge at or below that point.
        const IceVector3 p = positionAt(*player, player->getPos(), dy > 0.0f ? -1.0f : 1.0f);
        const float base = chipFloor(p.y) - TitleUtil::kSubPixel;
        for (float d = 0.0f; d <= kVerticalReach; d += kPlWorkQueryChip)
        {
            const IceVector3 probe{p.x, base + dy * d, p.z};
            if (touchesSolid(*player, probe, 0.0f, dy))
            {
                // The answer sits a sub-pixel below a chip edge rather than on the edge itself.
                return probe.y;
            }
        }
    }
    // A dead link also ends here. Example: with the camera at y 300, the upward search answers 420
    // and the downward one 180.
    return cameraY() + dy * kHalfViewHeight;
}
} // namespace

cPlWork::Link cPlWork::getPlayerLink()
{
    auto* player = dynamic_cast<cPlBase*>(cActWork::getPlayer());
    // Gives an empty Link when there is no current player or it is not a cPlBase.
    return player != nullptr ? Link(player->selfLink.get()) : Link();
}

// ---- Character and party ----

int32_t cPlWork::getCharacter(const Link& link)
{
    // Every query below holds the link's player for the length of the call. An empty hold gives a
    // neutral answer: 0, false, null or a zero vector.
    const cHold player(link.get());
    return player ? player->getCharacter() : 0;
}

bool cPlWork::isBatForm(const Link& link)
{
    const cHold player(link.get());
    // Only kCharVekkel can count as bat form, through either its form value or the kMoveBatForm2
    // move bit.
    if (!player || player->getCharacter() != cPlBase::kCharVekkel)
    {
        return false;
    }
    return player->getForm() == cPlBase::kFormBat || (player->moveFlags & cPlBase::kMoveBatForm2) != 0;
}

bool cPlWork::isTorhavenAlone(const Link& link)
{
    const cHold player(link.get());
    if (!player || player->getCharacter() != cPlBase::kCharTorhaven)
    {
        return false;
    }
    const cGameData* data = gameData();
    if (data == nullptr)
    {
        return true;
    }
    // Member m, from 1 to kMemberCount − 1, reads flag kFlagFirstMember + m − 1. The loop
    // therefore tests the kMemberCount − 1 flags that start at kFlagFirstMember, and any one set
    // answers false.
    for (int32_t m = 1; m < cGameData::kMemberCount; ++m)
    {
        if (data->isFlag(cGameData::kFlagFirstMember + m - 1))
        {
            return false;
        }
    }
    return true;
}

// ---- Position and body ----

const cHitWork::MoveBody* cPlWork::getBodyBox(const Link& link)
{
    const cHold player(link.get());
    // The pointer points into the player object, not into the hold, so it stays usable only while
    // that player lives.
    return player ? &player->getBodyBox() : nullptr;
}

IceVector3 cPlWork::getPositionAt(const Link& link, float f)
{
    const cHold player(link.get());
    return player ? positionAt(*player, player->getPos(), f) : IceVector3();
}

IceVector3 cPlWork::getPrevPositionAt(const Link& link, float f)
{
    const cHold player(link.get());
    // Same height mapping as getPositionAt, but measured from player->framePos instead of the
    // current position.
    return player ? positionAt(*player, player->framePos, f) : IceVector3();
}

IceVector3 cPlWork::getPositionRef(const Link& link)
{
    const cHold player(link.get());
    // Returned by value, so the caller gets a copy of the position.
    return player ? player->getPos() : IceVector3();
}

float cPlWork::getScaleX(const Link& link)
{
    const cHold player(link.get());
    return player ? player->getMotion().getValue(IceObjMotion::kScaleX) : 0.0f;
}

int32_t cPlWork::getDirection(const Link& link)
{
    const cHold player(link.get());
    return player ? player->getDirection() : 0;
}

bool cPlWork::isOnGround(const Link& link)
{
    const cHold player(link.get());
    return player && player->isOnGround();
}

bool cPlWork::canEnterDoor(const Link& link)
{
    const cHold player(link.get());
    if (!player)
    {
        return false;
    }
    // Damage, crouch or attack-motion state, or sliding, refuses entry. After that, the player
    // must be on the ground and not riding a platform.
    if ((player->stateFlags & (cPlBase::kStateDamaged | cPlBase::kStateCrouch | cPlBase::kStateAttackMotion)) !=
            0 ||
        (player->moveFlags & cPlBase::kMoveSliding) != 0)
    {
        return false;
    }
    return player->isOnGround() && !player->isRidingPlatform();
}

float cPlWork::findWallLeft(const Link& link)
{
    // found is thrown away, so with no wall in reach this overload answers the player's x without
    // saying so.
    bool found = false;
    return findWall(link, -1.0f, found);
}

float cPlWork::findWallRight(const Link& link)
{
    bool found = false;
    return findWall(link, 1.0f, found);
}

float cPlWork::findWallLeft(const Link& link, bool& found)
{
    return findWall(link, -1.0f, found);
}

float cPlWork::findWallRight(const Link& link, bool& found)
{
    return findWall(link, 1.0f, found);
}

float cPlWork::findCeilingAbove(const Link& link)
{
    return findFloor(link, 1.0f);
}

float cPlWork::findGroundBelow(const Link& link)
{
    return findFloor(link, -1.0f);
}

// ---- State ----

bool cPlWork::isActive(const Link& link)
{
    const cHold player(link.get());
    return player && player->isActive();
}

bool cPlWork::isInactive(const Link& link)
{
    const cHold player(link.get());
    // Not the negation of isActive: a dead link answers false to both.
    return player && !player->isActive();
}

bool cPlWork::testStateBit25(const Link& link)
{
    const cHold player(link.get());
    return player && (player->stateFlags & kStateBit25) != 0;
}

bool cPlWork::isInvincible(const Link& link)
{
    const cHold player(link.get());
    if (!player)
    {
        return false;
    }
    // The running timer is enough. Otherwise anything in the game manager's kShotSlotSphere slot
    // counts, whatever the timer shows.
    if (player->invincibleTimer > 0.0f)
    {
        return true;
    }
    const sGameManager* game = sGameManager::instance();
    return game != nullptr && game->getShotSlot(cPlBase::kShotSlotSphere) != nullptr;
}

int32_t cPlWork::getVital(const Link& link)
{
    const cHold player(link.get());
    return player ? player->getVital() : 0;
}

int32_t cPlWork::getMaxVital(const Link& link)
{
    const cHold player(link.get());
    return player ? player->getMaxVital() : 0;
}

uint8_t cPlWork::getWeaponPoints(const Link& link)
{
    const cHold player(link.get());
    // Narrowed to uint8_t: a value of 300, for example, would read as 44.
    return player ? static_cast<uint8_t>(player->getWeaponPoints()) : 0;
}

uint8_t cPlWork::getMaxWeaponPoints(const Link& link)
{
    const cHold player(link.get());
    const cGameData* data = gameData();
    // The maximum comes from game data, not from the player. The player only has to exist, and
    // missing either one gives 0.
    return player && data != nullptr ? data->getMaxWeaponPoints() : 0;
}

float cPlWork::getChargeTime(const Link& link)
{
    const cHold player(link.get());
    return player ? player->chargeTimer : 0.0f;
}

bool cPlWork::isFullyCharged(const Link& link)
{
    const cHold player(link.get());
    // >= makes reaching the full charge time exactly count as charged.
    return player && player->chargeTimer >= player->getFullChargeTime();
}

uint32_t cPlWork::getCurrentMotion(const Link& link)
{
    const cHold player(link.get());
    return player ? player->getCurrentMotion() : 0;
}

bool cPlWork::isVisible(const Link& link)
{
    const cHold player(link.get());
    return player && player->isVisible();
}

bool cPlWork::isDemoControl(const Link& link)
{
    const cHold player(link.get());
    return player && (player->controlFlags & cPlBase::kControlDemo) != 0;
}

bool cPlWork::isDemoWalkDone(const Link& link)
{
    const cHold player(link.get());
    if (!player)
    {
        return false;
    }
    // The x test is an exact float comparison. setPosition writes demoTargetX to the new x, so a
    // placement counts as done until a new target is set.
    return (player->controlFlags & cPlBase::kControlDemo) == 0 || player->getPos().x == player->demoTargetX;
}

// ---- Commands ----

void cPlWork::damage(const Link& link, int32_t amount, int32_t /*ignored*/, uint32_t attackFlags, int32_t value1,
                     int32_t value2, bool force)
{
    const cHold player(link.get());
    if (player)
    {
        // The ignored fourth argument is never passed on; takeDamage always receives true in its
        // second position, and the other values follow in order.
        player->takeDamage(amount, true, attackFlags, value1, value2, force);
    }
}

void cPlWork::kill(const Link& link)
{
    const cHold player(link.get());
    if (player)
    {
        player->kill();
    }
}

void cPlWork::setExternalPush(const Link& link, float x, float y)
{
    const cHold player(link.get());
    if (player)
    {
        // Both components overwrite the previous push rather than adding to it.
        player->pushX = x;
        player->pushY = y;
    }
}

void cPlWork::setSpeedX(const Link& link, float speed)
{
    const cHold player(link.get());
    if (player)
    {
        // Only jumpSpeedX is written; no other speed field changes.
        player->jumpSpeedX = speed;
    }
}

void cPlWork::setDemoWalkTarget(const Link& link, float x, uint8_t mode)
{
    const cHold player(link.get());
    if (player)
    {
        // isDemoWalkDone compares the player's x with this target while demo control is on.
        player->demoTargetX = x;
        player->demoWalkMode = mode;
    }
}

void cPlWork::setPosition(const Link& link, const IceVector3* position, bool moveCamera, bool notify)
{
    const cHold player(link.get());
    if (!player || position == nullptr)
    {
        return;
    }
    // A copy: the caller may pass the player's own position.
    const IceVector3 p = *position;
    // The qualified call goes straight to cHitWork's version, with no virtual dispatch. The demo
    // target is then reset to the new x with mode 0, so a demo walk in progress counts as done at
    // once.
    player->cHitWork::setPosition(p);
    player->demoTargetX = p.x;
    player->demoWalkMode = 0;
    if (notify)
    {
        player->onPositionSet(true);
    }
    if (moveCamera)
    {
        const sApplication* app = sApplication::instance();
        const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
        // A missing application, scene or camera skips the camera move without any signal to the
        // caller.
        if (cTaskCamera* camera = scene != nullptr ? scene->getCamera() : nullptr)
        {
            camera->setPosition(p, false);
        }
    }
}

void cPlWork::setFacingDirection(const Link& link, int32_t direction)
{
    const cHold player(link.get());
    // Only 0 and 1 are accepted; any other value leaves the direction as it was.
    if (player && (direction == 0 || direction == 1))
    {
        player->setDirection(direction);
    }
}

void cPlWork::setVisible(const Link& link, bool visible)
{
    const cHold player(link.get());
    if (player)
    {
        player->setVisible(visible);
        // kControlHidden is kept as the opposite of the visibility just set.
        player->controlFlags = visible ? player->controlFlags & ~cPlBase::kControlHidden
                                       : player->controlFlags | cPlBase::kControlHidden;
    }
}

bool cPlWork::startDemoControl(const Link& link)
{
    const cHold player(link.get());
    // Passes on startDemoInput's answer, and gives false for a dead link.
    return player && player->startDemoInput(true);
}

bool cPlWork::endDemoControl(const Link& link)
{
    const cHold player(link.get());
    if (!player)
    {
        return false;
    }
    player->endDemoInput();
    // True whenever the player exists, whatever endDemoInput did.
    return true;
}

void cPlWork::snapToGround(const Link& link)
{
    const cHold player(link.get());
    if (!player)
    {
        return;
    }
    // The ground flags are set before the search, so they stay set even when no ground is found.
    player->setOnGroundFlag(1);
    player->wasOnGround = 1;
    bool found = false;
    const IceVector3 p = player->getPos();
    const float ground = player->findGroundUnderBox(p, player->getBodyBox(), found);
    if (found)
    {
        // Only y moves to the found ground; x and z keep their values.
        player->cHitWork::setPosition({p.x, ground, p.z});
    }
}

void cPlWork::requestCharacterChange(const Link& link, uint8_t character)
{
    const cHold player(link.get());
    if (player)
    {
        // The request bit and the wanted character are set together; a second call overwrites
        // forcedCharacter.
        player->controlFlags |= cPlBase::kControlForcedChange;
        player->forcedCharacter = character;
    }
}

// ---- Control bits ----

void cPlWork::enableScreenClamp(const Link& link)
{
    // Each command below sets or clears a single control bit. Seven of them, this one included,
    // have no clearing partner in this set of commands.
    setControl(link, cPlBase::kControlScreenClamp, true);
}

void cPlWork::requestEntryReplay(const Link& link)
{
    setControl(link, cPlBase::kControlEntryReplay, true);
}

void cPlWork::requestStartInvincibility(const Link& link)
{
    setControl(link, cPlBase::kControlStartInvincible, true);
}

void cPlWork::freeze(const Link& link)
{
    setControl(link, cPlBase::kControlFrozen, true);
}

void cPlWork::setDemoPose1(const Link& link)
{
    setControl(link, cPlBase::kControlDemoPose1, true);
}

void cPlWork::clearDemoPose1(const Link& link)
{
    setControl(link, cPlBase::kControlDemoPose1, false);
}

void cPlWork::setDemoPose2(const Link& link)
{
    setControl(link, cPlBase::kControlDemoPose2, true);
}

void cPlWork::clearDemoPose2(const Link& link)
{
    setControl(link, cPlBase::kControlDemoPose2, false);
}

void cPlWork::setDemoPose3(const Link& link)
{
    setControl(link, cPlBase::kControlDemoPose3, true);
}

void cPlWork::clearDemoPose3(const Link& link)
{
    setControl(link, cPlBase::kControlDemoPose3, false);
}

void cPlWork::disableSubWeapon(const Link& link)
{
    setControl(link, cPlBase::kControlNoSubWeapon, true);
}

void cPlWork::lockCharacterChange(const Link& link)
{
    setControl(link, cPlBase::kControlNoChange, true);
}

void cPlWork::unlockCharacterChange(const Link& link)
{
    setControl(link, cPlBase::kControlNoChange, false);
}

void cPlWork::lockInput(const Link& link)
{
    setControl(link, cPlBase::kControlNoPad, true);
}

void cPlWork::unlockInput(const Link& link)
{
    setControl(link, cPlBase::kControlNoPad, false);
}

void cPlWork::disablePause(const Link& link)
{
    setControl(link, cPlBase::kControlNoPause, true);
}

void cPlWork::stopMovement(const Link& link)
{
    setControl(link, cPlBase::kControlNoMove, true);
}

void cPlWork::lockFormChange(const Link& link)
{
    setControl(link, cPlBase::kControlFormHeld, true);
}

void cPlWork::unlockFormChange(const Link& link)
{
    setControl(link, cPlBase::kControlFormHeld, false);
}
