/*
 * Process-wide switch for the draw cuts, on until setEnabled(false).
 */
#include "engine/render/IceDrawCuts.h"

namespace
{
bool sEnabled = true;
} // namespace

bool IceDrawCuts::enabled()
{
    return sEnabled;
}

void IceDrawCuts::setEnabled(bool enabled)
{
    sEnabled = enabled;
}
