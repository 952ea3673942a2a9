#pragma once

#include "engine/core/IceShared.h"
#include "game/sub/cSubBaseSeq.h"

#include <array>
#include <cstdint>
#include <list>

/// The map fly-over shown before a stage: the world map with the road up to the next stage and that stage's
/// boss icon flashing, or, for the last stages, a vertical glide over the map; a second demo holds the strip
/// of small stage icons along the bottom. The map-demo scene builds two of them and a bar frame, fades them
/// in and waits while the map is `appearing`.
class cSubMapDemo : public cSubBase
{
public:
    /// The four motion names of a piece; a piece without an in name is shown and hidden at once.
    struct cNames
    {
        const char* stay;
        const char* in;
        const char* out;
        const char* flash;
    };

    /// One piece of a demo.
    class cSubMapDemoParts : public cSubBaseSeq
    {
    public:
        explicit cSubMapDemoParts(const cNames* names);
        ~cSubMapDemoParts() override = default;

        /// Switches the stay motion to the flash motion.
        void flash();

        /// Shows the piece, then fades it as a sequence piece does.
        bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
        /// Fades it as a sequence piece does, then hides it.
        bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;

        const cNames* names;
    };

    /// The frame of two bars, top and bottom.
    class cSubMapDemoBar : public cSubBase
    {
    public:
        static constexpr int32_t kInitialLayer = 23;
        static constexpr int32_t kLayer = 25;

        cSubMapDemoBar();
        /// Asks both bar pieces to remove themselves.
        ~cSubMapDemoBar() override;

        /// Builds the bars of stage `s` (0-9) in game type `m` and shows the bar; the third argument is not
        /// read. A stage outside 0-9 builds none.
        void createFrameParts(int32_t s, int32_t m, int32_t unused);

        bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
        bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;

        std::array<IceTSharedPointer<cSubMapDemoParts>, 2> bars;
        int32_t drawLayer = kInitialLayer;
    };

    static constexpr int32_t kStageCount = 10;
    static constexpr int32_t kFirstGlideStage = 6;
    static constexpr int32_t kPieceCount = 30;
    static constexpr int32_t kNoPiece = -1;
    static constexpr int32_t kMaxFocus = 4;
    static constexpr int32_t kNightmareType = 1;
    static constexpr int32_t kInitialLayer = 23;
    static constexpr int32_t kMapLayer = 25;
    static constexpr int32_t kStripLayer = 31;
    /// Frames: of the pieces' fades, before the flash, of the flash or glide, after it.
    static constexpr float kFadeFrames = 18.0f;
    static constexpr float kLeadFrames = 10.0f;
    static constexpr float kFlashFrames = 180.0f;
    static constexpr float kHoldFrames = 210.0f;
    static constexpr const char* kPieceSpriteSet = "MapDemo00.osb";

    /// One row of the piece table.
    struct cPiece
    {
        const cNames* names;
        float x;
        float y;
        int32_t layerOffset;
        const char* spriteSet;
    };

    /// The map pieces of one stage.
    struct cMapStage
    {
        float startY;
        float endY;
        int32_t lastId;
        int32_t bossId;
        int32_t flashId;
    };

    /// The icon strip of one stage.
    struct cStripStage
    {
        int32_t lastId;
        int32_t firstFlashId;
        int32_t bossId;
        int32_t secondFlashId;
    };

    /// Arguments of scroll: the y to glide from and to.
    struct IceCoArgsscroll : IceCoArgs
    {
        IceCoArgsscroll(float s, float e) : startY(s), endY(e) {}
        float startY;
        float endY;
    };

    static const std::array<cPiece, kPieceCount>& pieceTable();
    static const std::array<cMapStage, kStageCount>& mapStages();

    cSubMapDemo();
    /// Runs clearParts.
    ~cSubMapDemo() override;

    /// Builds the map pieces of stage `s` (0-9) in game type `m` and shows the demo; the third argument is
    /// not read. A stage outside 0-9 builds no piece.
    void createMapParts(int32_t s, int32_t m, int32_t unused);
    /// Builds the strip of small icons of stage `s` (0-5) and shows the demo; the other arguments are not
    /// read. Any other stage builds nothing.
    void createBossIcons(int32_t s, int32_t unused0, int32_t unused1);
    /// Asks every piece to remove itself and empties the list.
    virtual void clearParts();

    bool stay(IceContext& ctx, IceContext::Stack& st) override;
    /// Fades every piece in, then starts appear; busy clears when the pieces' fades are over.
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;
    /// The 400 frames of the demo: the flash, or the glide and then the flash; `appearing` meanwhile.
    bool appear(IceContext& ctx, IceContext::Stack& st);
    /// Glides the demo's y from the start to the end over 180 frames with a cubic ease.
    bool scroll(IceContext& ctx, IceContext::Stack& st);

    std::list<IceTSharedPointer<cSubBase>> parts;
    std::array<cSubMapDemoParts*, kMaxFocus> focus{};
    int32_t focusCount = 0;
    int32_t stage = 0;
    int32_t baseLayer = kInitialLayer;
    bool appearing = false;

private:
    /// Builds piece `id` with `names` from `set`, adds it and answers it.
    cSubMapDemoParts* addPiece(int32_t id, const cNames* names, const char* set);
    void addFocus(cSubMapDemoParts* piece);
    void flashFocus();
    static bool isStage(int32_t s) { return s >= 0 && s < kStageCount; }
};
