#pragma once

#include "engine/core/IceTask.h"

class IceWnd;

/// Asks the player before the window closes: a Yes/No message box in the game's language. "Yes" destroys
/// the main frame window, which ends the main loop; any other button lets a later close request ask again.
/// While a box is open, further requests show nothing.
class cAppCloseConfirm : public IceTask
{
public:
    /// Attaches a confirmation task under the application's root task; always false, so the window stays
    /// open for now.
    [[nodiscard]] static bool request();

    /// True from the moment a box is shown until a button other than "Yes" is pushed.
    static bool isOpen();
    /// The backdrop of the box that is up, or null.
    static IceWnd* openBox();
    /// No box open: the program's end calls it, so a later start in the same process asks again.
    static void forget();

    bool main(IceContext& ctx, IceContext::Stack& st) override;
};
