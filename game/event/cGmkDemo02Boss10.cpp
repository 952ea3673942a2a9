/*
 * The final boss's figure description is assembled at compile time from the class's sprite set,
 * rows and body size. facePlayer is false, so the sequencer keeps it facing right.
 */
#include "game/event/cGmkDemo02Boss10.h"

namespace
{
constexpr cGmkDemo02Sequencer::cFigure kGmkDemo02Boss10Figure = {
    .owner = "cGmkDemo02Boss10",
    .spriteSet = cGmkDemo02Boss10::kSpriteSet,
    .firstMotion = cGmkDemo02Boss10::kFirstMotion,
    .rows = cGmkDemo02Boss10::kRows,
    .bodyWidth = cGmkDemo02Boss10::kBodyWidth,
    .bodyHeight = cGmkDemo02Boss10::kBodyHeight,
    .facePlayer = false,
};
} // namespace

cGmkDemo02Boss10::cGmkDemo02Boss10(const IceVector3& pos) : cGmkDemo02Sequencer(pos, kGmkDemo02Boss10Figure)
{
}

cGmkDemo02Boss10::~cGmkDemo02Boss10() = default;

cGmkDemo02Boss10* cGmkDemo02Boss10::create(const IceVector3& pos)
{
    // Made and attached by the shared layer helper, which returns null when there is no scene.
    return makeOnLayer<cGmkDemo02Boss10>(pos);
}
