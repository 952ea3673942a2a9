#pragma once

#include "engine/core/IceShared.h"
#include "game/scene/cSceneScreenBase.h"
#include "game/scene/cSubScreenList.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class cSubMessage;

/// A menu screen pushed over the stage (the pause menu, the game-over screen): its pieces in one list, and
/// the questions it asks in a message window of its own.
class cSceneMenuScreen : public cSceneScreenBase
{
public:
    /// Which cue an answer plays: none, the decide cue, or decide for "yes" and cancel for "no".
    enum class cAnswerCue
    {
        kNone,
        kDecide,
        kByAnswer,
    };

    /// Arguments of ask: the message's kind, text table and key, the choice selected at first and the cue;
    /// the answer (cSubMessage's: 0 yes) comes back in `answer`.
    struct IceCoArgsask : IceCoArgs
    {
        IceCoArgsask(int32_t k, const char* t, const char* key, cAnswerCue c)
            : kind(k), table(t), textKey(key), cue(c)
        {
        }
        int32_t kind;
        const char* table;
        const char* textKey;
        cAnswerCue cue;
        int32_t answer = 1;
        /// The message's draw layer.
        int32_t layer = cSubScreenList::kMessagePriority;
    };

    /// Arguments of loadScreen: the screen's sprite sets and text tables.
    struct IceCoArgsloadScreen : IceCoArgs
    {
        IceCoArgsloadScreen(std::span<const char* const> sets, std::span<const char* const> tables)
            : spriteSets(sets.begin(), sets.end()), textTables(tables.begin(), tables.end())
        {
        }
        std::vector<std::string> spriteSets;
        std::vector<std::string> textTables;
    };

    cSceneMenuScreen(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    /// Ends the message and every listed piece.
    ~cSceneMenuScreen() override;

    /// Opens the message with "no" selected, waits until it is open, takes the answer, plays the cue and the
    /// message's decide blink, closes it and lets it go.
    bool ask(IceContext& ctx, IceContext::Stack& st);

    const cSubScreenList& getSubScreens() const { return mSubScreens; }
    cSubMessage* getMessage() const { return mMessage.get(); }
    /// The text key of the last question asked; null before the first.
    const char* getAskedKey() const { return mAskedKey; }

    /// Loads the screen's sprite sets, the side panels' and then its text tables.
    bool loadScreen(IceContext& ctx, IceContext::Stack& st);
    /// Waits while the first listed piece fades.
    bool waitFirstPiece(IceContext& ctx, IceContext::Stack& st);
    /// Arguments of fadePiecesIn and fadePiecesOut: the manager's fade, frames.
    struct IceCoArgsfadePieces : IceCoArgs
    {
        explicit IceCoArgsfadePieces(float f) : frames(f) {}
        float frames;
    };
    /// Starts the manager's fade in and every listed piece's, then waits while the first piece fades.
    bool fadePiecesIn(IceContext& ctx, IceContext::Stack& st);
    /// Fades every listed piece out and waits for the first, then fades the manager out and waits for it.
    bool fadePiecesOut(IceContext& ctx, IceContext::Stack& st);

protected:
    /// The application's logical buttons; false without an application.
    static bool isPressed(int32_t button);
    static bool isRepeat(int32_t button);
    /// Whether a boss rush is being played.
    static bool isBossRush();

    cSubScreenList mSubScreens;
    IceTSharedPointer<cSubMessage> mMessage;
    const char* mAskedKey = nullptr;
};
