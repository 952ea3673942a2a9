#pragma once

#include "engine/core/IceShared.h"
#include "game/sub/cSubBase.h"

#include <cstdint>
#include <vector>

class IceObjParams;
class cSubMessage;

/// The pieces a menu screen builds over the scene below, in the order they were made: they go under one
/// task layer of the current scene with the screen's transform as their parent, fade together and end
/// together. The first piece is the one whose fade the screen waits for.
class cSubScreenList
{
public:
    /// The scene layer every piece runs under, and where the screens' messages go.
    static constexpr int32_t kLayer = 17;
    /// The draw layer of the messages the screens ask their questions in.
    static constexpr int32_t kMessagePriority = 31;

    cSubScreenList() { mPieces.reserve(kReserved); }
    /// Ends every piece still listed.
    ~cSubScreenList() { endAll(); }
    cSubScreenList(const cSubScreenList&) = delete;
    cSubScreenList& operator=(const cSubScreenList&) = delete;

    /// Attaches `piece` under kLayer with `parent` as its transform parent and lists it.
    void add(cSubBase* piece, IceObjParams* parent);
    void startFadeIn() const;
    void startFadeOut() const;
    /// Whether the first piece is still fading; false for an empty list.
    bool isFirstBusy() const;
    /// Ends every piece now and empties the list.
    void endAll();

    size_t size() const { return mPieces.size(); }
    cSubBase* at(size_t index) const { return index < mPieces.size() ? mPieces[index].get() : nullptr; }

    /// A message window of `kind` showing `key` of the loaded text table `table`, drawn at `priority`
    /// under kLayer with `parent` as its transform parent, choice `choice` selected and opening.
    static IceTSharedPointer<cSubMessage> openMessage(int32_t kind, const char* table, const char* key,
                                                      int32_t choice, IceObjParams* parent,
                                                      int32_t priority = kMessagePriority);
    /// Ends a message window now and lets it go; null does nothing.
    static void endMessage(IceTSharedPointer<cSubMessage>& message);

private:
    static constexpr size_t kReserved = 16;
    std::vector<IceTSharedPointer<cSubBase>> mPieces;
};
