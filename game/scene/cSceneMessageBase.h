#pragma once

#include "engine/core/IceShared.h"
#include "game/framework/cScene.h"

#include <cstdint>

class IceWndView;
class cSceneManager;
class cSubMessage;

/// A scene that tells the player things in a message window and waits for the answer: the start-up
/// scene's notices and the automatic save's failure notice. The window runs under one scene layer at one
/// draw priority, given at construction; its sprite sets ("Patch:Window00.osb", "Parts00.osb",
/// "GraphicText00.osb") must be loaded by the scene.
class cSceneMessageBase : public cScene
{
public:
    /// Arguments of callDialog: the text's table and key, the message kind; the answer comes back here.
    struct IceCoArgscallDialog : IceCoArgs
    {
        IceCoArgscallDialog(const char* t, const char* k, int32_t m) : table(t), key(k), kind(m) {}
        const char* table;
        const char* key;
        int32_t kind;
        int32_t answer = 0;
    };

    cSceneMessageBase(cSceneManager* manager, IceWndView* view, cScene* parent, int32_t layer,
                      int32_t drawPriority);
    /// Releases its message window.
    ~cSceneMessageBase() override;

    /// Shows a message and waits for its answer (a call within the caller).
    bool callDialog(IceContext& ctx, IceContext::Stack& st);

    cSubMessage* getMessage() const { return mMessage.get(); }
    int32_t getLastAnswer() const { return mLastAnswer; }
    /// The key of the text of the message shown last; null before the first.
    const char* getShownKey() const { return mShownKey; }

protected:
    /// A new message window of `kind` showing the text of `key` in `table` ("ERROR" when the table lacks
    /// it), attached under the scene's message layer and opening.
    void openMessage(const char* table, const char* key, int32_t kind);
    void releaseMessage();

private:
    int32_t mMessageLayer;
    int32_t mMessagePriority;
    IceTSharedPointer<cSubMessage> mMessage;
    int32_t mLastAnswer = 0;
    const char* mShownKey = nullptr;
};
