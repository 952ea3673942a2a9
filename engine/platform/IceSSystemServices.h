#pragma once

#include "engine/core/IceShared.h"

// Services that exist between start-up and shutdown and offer nothing else yet; they keep their places in
// the start-up order.

class IceSCursor : public IceTSingleton<IceSCursor>
{
};

class IceSClipboard : public IceTSingleton<IceSClipboard>
{
};

class IceSPlatformUtility : public IceTSingleton<IceSPlatformUtility>
{
};
