#pragma once

#include "game/gimmick/cGmkBs10Character.h"

#include <cstdint>

/// The copy of Torhaven: what the base does, in his motions. Stage events make it on the enemies' side.
class cGmkBs10Torhaven : public cGmkBs10Character
{
public:
    static constexpr int32_t kCharacter = 0;
    /// A second guard pose of his table that no action plays.
    static constexpr int32_t kGuard2Motion = 81;

    /// A new copy at `position` under the current scene's gimmick layer, of hit group 1; null without a
    /// current scene.
    static cGmkBs10Torhaven* create(const IceVector3& position);

    int32_t getGuard2Motion() const { return kGuard2Motion; }

protected:
    explicit cGmkBs10Torhaven(const IceVector3& position);
};

/// The copy of Corvia: what the base does, in her motions.
class cGmkBs10Corvia : public cGmkBs10Character
{
public:
    static constexpr int32_t kCharacter = 1;

    /// A new copy at `position` under the current scene's gimmick layer; null without a current scene.
    static cGmkBs10Corvia* create(const IceVector3& position, uint32_t hitGroup);

protected:
    cGmkBs10Corvia(const IceVector3& position, uint32_t hitGroup);
};
