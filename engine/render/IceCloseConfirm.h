#pragma once

#include "engine/core/IceVariant.h"

/// The question the game asks when the player closes its window: a Yes/No message box on the application's
/// root task. Yes destroys the window, which ends the main loop; No only closes the box. While a box is
/// open, further close requests add none.
class IceWnd;

namespace IceCloseConfirm
{
struct IceTexts
{
    const char* title;
    const char* message;
    const char* yes;
    const char* no;
};

inline constexpr IceTexts kEnglish = {"Close game", "Close the game?\n", "Yes", "No"};
inline constexpr IceTexts kJapanese = {"終了確認", "アプリケーションを終了しますか？\n", "はい", "いいえ"};

/// Attaches a task under the application's root task that, in its frame, shows the box with `texts`
/// unless one is open. The window stays open: the answer for the close request is false.
[[nodiscard]] bool request(const IceTexts& texts);

/// The backdrop of the open box, or null when none is open.
IceWnd* openBox();
} // namespace IceCloseConfirm
