#include "tests/game/support/cTestCharacter.h"

#include "game/framework/cGameData.h"

cTestCharacter::cTestCharacter(int32_t index, bool entry) : cPlBase(0, 0, 0, 0)
{
    setTypeIndex(index);
    if (entry)
    {
        controlFlags |= kControlEntry;
    }
    made().push_back(this);
}

cWork* cTestCharacter::create(int32_t index, bool entry)
{
    return new cTestCharacter(index, entry);
}

std::vector<cTestCharacter*>& cTestCharacter::made()
{
    static std::vector<cTestCharacter*> list;
    return list;
}

void cTestCharacter::playMotion(int32_t index, int32_t /*restart*/, float /*startTime*/, int32_t /*flag*/)
{
    // Repeating the current motion is not logged, so motions holds only changes.
    if (index != motion)
    {
        motions.push_back(index);
    }
    motion = index;
}

int32_t cTestCharacter::getWeaponPoints()
{
    const cGameData* data = currentGameData();
    // With no game data loaded, weapon points read 0.
    return data != nullptr ? data->getWeaponPoints() : 0;
}
