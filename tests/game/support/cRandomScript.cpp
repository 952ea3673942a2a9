/*
 * Feeds chosen values into the application's random queue and empties it when the script is
 * destroyed; unit turns floats into the words that randomFloat maps back to them.
 */
#include "tests/game/support/cRandomScript.h"

#include "game/framework/sApplication.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
sApplication* application()
{
    sApplication* app = sApplication::instance();
    if (app == nullptr)
    {
        // A non-fatal failure: the caller gets null and queues nothing.
        ADD_FAILURE() << "random values queued without a running game";
    }
    return app;
}
} // namespace

cRandomScript::~cRandomScript()
{
    // Runs even after a test failed, so undrawn values never reach the next test.
    clear();
}

cRandomScript& cRandomScript::raw(std::initializer_list<uint32_t> words)
{
    if (sApplication* app = application())
    {
        for (const uint32_t w : words)
        {
            app->queueRandom(w);
        }
    }
    return *this;
}

cRandomScript& cRandomScript::unit(std::initializer_list<float> values)
{
    if (sApplication* app = application())
    {
        for (const float v : values)
        {
            app->queueRandom(wordOf(v));
        }
    }
    return *this;
}

uint32_t cRandomScript::wordOf(float value)
{
    // A float in [0, 1) times 2^32 is a whole number a 32-bit word holds exactly; 1.0 is reached by the top
    // words, whose float rounds up to 2^32.
    if (!(value > 0.0f))
    {
        // Zero, negatives and NaN all fail value > 0 and give word 0.
        return 0;
    }
    if (value >= 1.0f)
    {
        return UINT32_MAX;
    }
    // 0.5 times 2^32 gives 2147483648, which is 0x80000000.
    return static_cast<uint32_t>(std::ldexp(static_cast<double>(value), 32));
}

size_t cRandomScript::pending() const
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->queuedRandomCount() : 0;
}

void cRandomScript::clear()
{
    if (sApplication* app = sApplication::instance())
    {
        app->clearQueuedRandom();
    }
}
