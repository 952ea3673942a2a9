#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "game/sub/cSubBaseSeq.h"

#include <array>
#include <cstdint>
#include <list>

/// The stage-select map: a moon that tells the game type, one marker per stage reached so far and a region
/// picture between neighbouring markers. It is wider than the screen and shows one of two pages, sliding
/// between them. The stage-map scene builds it, owns the selection and tells it which index the cursor is on.
class cSubTwilightRegret : public cSubBase
{
public:
    /// One marker or region picture of the map, with the item icon and the character face of a marker.
    class cSubStageImage : public cSubBaseSeq
    {
    public:
        /// Picture kinds.
        static constexpr int32_t kKindStage = 0;
        static constexpr int32_t kKindBoss = 1;
        static constexpr int32_t kKindRegion = 2;
        /// Items 0-3, the generic icon of an item not found yet, and none.
        static constexpr int32_t kItemGeneric = 4;
        static constexpr int32_t kItemNone = 5;
        static constexpr int32_t kCharacterNone = 3;
        /// Face states: joined, defeated, passed by, unknown.
        static constexpr int32_t kStateQuestion = 3;
        static constexpr int32_t kStateCount = 4;
        static constexpr int32_t kCharacterCount = 3;

        static constexpr const char* kItemSpriteSet = "Item01.osb";
        static constexpr std::array<const char*, 4> kItemMotions = {"life_L", "MP_L", "attack_up", "defense_up"};
        static constexpr const char* kGenericItemMotion = "ItemIcon";
        static constexpr const char* kFaceSpriteSet = "IconFace00.osb";
        static constexpr std::array<std::array<const char*, kStateCount>, kCharacterCount> kFaceMotions = {{
            {"Pl02_Live", "Pl02_Death", "Pl02_Through", "Pl02_Question"},
            {"Pl03_Live", "Pl03_Death", "Pl03_Through", "Pl03_Question"},
            {"Pl04_Live", "Pl04_Death", "Pl04_Through", "Pl04_Question"},
        }};
        static constexpr const char* kPlayerFrameMotion = "PlIcon";
        static inline const IceVector3 kItemOffset = {8.0f, -35.0f, 0.0f};
        static inline const IceVector3 kFaceOffset = {0.0f, 30.0f, 0.0f};
        static inline const IceVector3 kPlayerFrameOffset = {-1.0f, 31.0f, 0.0f};

        /// The four motion names of a picture.
        struct cNames
        {
            const char* stay;
            const char* select;
            const char* in;
            const char* out;
        };

        cSubStageImage();
        /// Asks its icons to remove themselves.
        ~cSubStageImage() override;

        /// The names of `kind`; a region's come from `number` (1-9; anything else has none).
        static const cNames* namesOf(int32_t kind, int32_t number);
        /// Makes the sequence of the picture of `kind` and stores its names; in and out motions only for the
        /// markers.
        void setupPicture(int32_t kind, int32_t number, const IceVector3& position, int32_t layer);
        /// Takes the names of `kind` and plays the select motion or the stay motion; in and out whenever
        /// the kind has an in name.
        void restyle(int32_t kind, bool selected);

        /// Drops the old item icon, keeping its visible flag, and builds item `n` (0-4) with it; above 4 none.
        void setItemIcon(int32_t n);
        /// Stores the character and state, builds the frame behind the face, then the face.
        void setPlayerIcon(int32_t c, int32_t state);
        /// Drops the old face, keeping its visible flag, and builds the face of character `c` (below 3) in
        /// `state` (0-3).
        void setFaceIcon(int32_t c, int32_t state);

        bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
        bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;

        int32_t stageNumber = 0;
        int32_t index = 0;
        const char* stayName = nullptr;
        const char* selectName = nullptr;
        const char* inName = nullptr;
        const char* outName = nullptr;
        IceObjSeq::SPtr itemIcon;
        IceObjSeq::SPtr faceIcon;
        IceObjSeq::SPtr playerIcon;
        int32_t item = kItemNone;
        int32_t character = kCharacterNone;
        int32_t characterState = 0;
        int32_t drawLayer = 0;

    private:
        /// A new icon sequence of `set` playing `motion` at `offset` on `layer`; its visibility `visible`.
        IceObjSeq::SPtr makeIcon(const char* set, const char* motion, const IceVector3& offset, int32_t layer,
                                 bool visible);
        /// Asks the icon to remove itself; answers whether it was visible (false without one).
        static bool dropIcon(IceObjSeq::SPtr& icon);
        void showIcons(bool visible);
    };

    /// Map indices 0-8; index 0 is where the journey starts.
    static constexpr int32_t kIndexCount = 9;
    static constexpr int32_t kLastIndex = kIndexCount - 1;
    /// The page slide: frames and pixels.
    static constexpr float kScrollFrames = 30.0f;
    static constexpr float kPageWidth = 287.0f;
    static constexpr int32_t kNightmareType = 1;
    /// The stage shown at the last index in the nightmare game type.
    static constexpr int32_t kNightmareLastStage = 9;

    static constexpr const char* kSpriteSet = "MapSelect00.osb";
    static inline const IceVector3 kMoonPosition = {-200.0f, 120.0f, 0.0f};
    static inline const std::array<IceVector3, kIndexCount> kMarkerPositions = {{{-151.0f, 18.0f, 0.0f},
                                                                             {-79.0f, 18.0f, 0.0f},
                                                                             {-7.0f, 18.0f, 0.0f},
                                                                             {64.0f, 18.0f, 0.0f},
                                                                             {136.0f, 18.0f, 0.0f},
                                                                             {208.0f, 18.0f, 0.0f},
                                                                             {280.0f, 18.0f, 0.0f},
                                                                             {352.0f, 18.0f, 0.0f},
                                                                             {424.0f, 18.0f, 0.0f}}};
    static inline const std::array<IceVector3, kIndexCount> kRegionPositions = {{{0.0f, 0.0f, 0.0f},
                                                                             {-135.0f, 10.0f, 0.0f},
                                                                             {-63.0f, 10.0f, 0.0f},
                                                                             {8.0f, 10.0f, 0.0f},
                                                                             {80.0f, 10.0f, 0.0f},
                                                                             {152.0f, 10.0f, 0.0f},
                                                                             {224.0f, 10.0f, 0.0f},
                                                                             {296.0f, 10.0f, 0.0f},
                                                                             {368.0f, 10.0f, 0.0f}}};

    /// Arguments of scroll: frames of the map's time and the distance in pixels.
    struct IceCoArgsscroll : IceCoArgs
    {
        IceCoArgsscroll(float n, float d) : frames(n), distance(d) {}
        float frames;
        float distance;
    };

    cSubTwilightRegret();
    /// Runs clearParts.
    ~cSubTwilightRegret() override;

    /// Builds the moon and the pictures of indices 0 to `last` (above 8 taken as 8) for game type `type`, and
    /// puts the map on `page` (0 or 1). The third argument is not read.
    void setup(int32_t type, int32_t last, uint32_t unused, int32_t page);
    /// Stores `k` as the selected index and restyles every picture around it.
    virtual void select(int32_t k);
    /// Empties the index lists and asks every part to remove itself.
    virtual void clearParts();

    /// Slides to page 0 (+287 pixels) or to page 1 (−287 pixels) over 30 frames; `scrolling` until it ends.
    void startScrollNext();
    void startScrollPrev();
    /// Shows or hides the marker and the region picture of index `k` (0-8; any other index does nothing).
    void setStageImageVisible(int32_t k, bool visible);

    /// The marker or region picture of index `k`, or null.
    cSubStageImage* getMarker(int32_t k) const;
    cSubStageImage* getRegion(int32_t k) const;

    bool stay(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;
    bool scroll(IceContext& ctx, IceContext::Stack& st);

    std::list<IceTSharedPointer<cSubBase>> parts;
    std::array<std::list<IceTSharedPointer<cSubStageImage>>, kIndexCount> markers;
    std::array<std::list<IceTSharedPointer<cSubStageImage>>, kIndexCount> regions;
    int32_t count = 0;
    int32_t drawLayer = 0;
    int32_t selected = 0;
    bool scrolling = false;

private:
    /// Keeps the part, hands it the map's layer and makes it a child that slides with the map.
    void addPart(cSubBase* part);
    cSubStageImage* makePicture(int32_t kind, int32_t number, const IceVector3& position);
    void startScroll(float distance);
    /// Both fades: start the part fades, wait for the moon, then show or hide the map.
    bool fadeParts(IceContext& ctx, IceContext::Stack& st, bool in);
};
