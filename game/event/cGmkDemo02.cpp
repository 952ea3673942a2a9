/*
 * The boss figure's description is assembled at compile time from the class's sprite set, first
 * motion, action rows and body size. It turns to face the player, and the shared sequencer drives
 * all of it.
 */
#include "game/event/cGmkDemo02.h"

namespace
{
constexpr cGmkDemo02Sequencer::cFigure kFigure = {
    .owner = "cGmkDemo02",
    .spriteSet = cGmkDemo02::kSpriteSet,
    .firstMotion = cGmkDemo02::kFirstMotion,
    .rows = cGmkDemo02::kRows,
    .bodyWidth = cGmkDemo02::kBodyWidth,
    .bodyHeight = cGmkDemo02::kBodyHeight,
    .facePlayer = true,
};
} // namespace

cGmkDemo02::cGmkDemo02(const IceVector3& pos) : cGmkDemo02Sequencer(pos, kFigure) {}

cGmkDemo02::~cGmkDemo02() = default;

cGmkDemo02* cGmkDemo02::create(const IceVector3& pos)
{
    return makeOnLayer<cGmkDemo02>(pos);
}
