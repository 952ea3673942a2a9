#pragma once

#include "engine/core/IceShared.h"
#include "game/scene/cSceneMenuScreen.h"

#include <array>
#include <cstdint>

class IceWndView;
class cGameData;
class cSceneManager;
class cSceneParams;
class cSubCredit;

/// The staff roll after an ending (scene 6), in place of the stage. It plays the ending music while the roll
/// runs, fades the music out, shows the epilogue (scene 13) first in a nightmare play-through, announces
/// every mode this clear has opened, saves (except in a boss rush) and leaves with the scene below it.
class cSceneCredit : public cSceneMenuScreen
{
public:
    static constexpr int32_t kSceneId = 6;
    static constexpr int32_t kEpilogueSceneId = 13;
    /// The play-through type whose roll takes the alternative pictures and whose clear shows the epilogue.
    static constexpr int32_t kNightmareType = 1;
    static constexpr const char* kSoundGroup = "GROUP_ENDING";
    static constexpr std::array<const char*, 6> kSpriteSets = {
        "BG00.osb",    "Patch:Staffroll_Picture00.osb", "Staffroll_Text00.osb", "Patch:Window00.osb",
        "Parts00.osb", "Patch:GraphicText00.osb"};
    static constexpr const char* kTextTable = "Announce.ttb";
    static constexpr int32_t kBgm = 8;
    /// The music's fade after the roll, frames; the scene waits as long.
    static constexpr float kBgmFadeFrames = 30.0f;
    /// The announcement window's draw layer.
    static constexpr int32_t kMessagePriority = 23;

    /// A mode opened by a clear: the system record's flag bit and the text key that announces it.
    struct cAnnouncement
    {
        int32_t flagBit;
        const char* key;
    };
    /// In the order they are shown: ultimate, nightmare, boss rush.
    static const std::array<cAnnouncement, 3> kAnnouncements;

    cSceneCredit(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    /// Stops the music at once.
    ~cSceneCredit() override;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    void buildObjects() override;
    /// Ends the roll and pops this scene and the one below it.
    void onExit() override;
    bool load(IceContext& ctx, IceContext::Stack& st) override;
    bool move(IceContext& ctx, IceContext::Stack& st) override;
    /// Brings the unlock bits up to date and announces each that this call set, in table order.
    bool announce(IceContext& ctx, IceContext::Stack& st);

    /// The record of the play-through (in a boss rush the boss rush's own); null when there is none.
    static cGameData* playRecord();
    /// The record's game type; 0 without a record.
    static int32_t gameType();

    cSubCredit* getRoll() const { return mRoll.get(); }

private:
    /// The announcement of `key`: a decide notice; a key the loaded table lacks shows "ERROR", said once.
    static IceTSharedPointer<IceCoArgsask> announcementMessage(const char* key);

    IceTSharedPointer<cSubCredit> mRoll;
};
