#pragma once

// The scroll map: a task that turns one scroll-map resource into a running background. Every frame it
// follows the camera, rewrites the visible window of chips of each layer, lets layers scroll at their own
// factors and drift, animates chips by rewriting chip definitions, and starts map tasks when the camera
// enters blocks whose codes change. World y grows upward: map row 0 is the bottom chip row.

#include "engine/core/IceObjParams.h"
#include "engine/core/IceSharedBuffer.h"
#include "engine/core/IceTask.h"
#include "engine/core/IceVector3.h"
#include "engine/render/IceGraRes.h"
#include "engine/render/IceSOMapChip.h"
#include "engine/world/IceResScroll.h"

#include <cstdint>
#include <list>
#include <map>
#include <vector>

class IceSceneGraph;

class IceScroll : public IceTask, public IceObjParams
{
public:
    using SPtr = IceTSharedPointer<IceScroll>;
    using IceResTexture = IceSGraEng::IceResTexture;
    using IceMapView = IceResScroll::IceMapView;

    class IceLayer;
    class IceMapTaskLayer;
    class IceMapTask;
    class IceSequencePlayer;
    class IceCAnimePlayer;

    /// Makes the task of a map-task layer for the block code under the camera; may return null. The scroll
    /// map attaches what it returns under itself.
    /// `user` is the value given to addMapTaskLayer, wide enough to carry a pointer.
    using MapTaskFactory = IceTask* (*)(IceMapTaskLayer& layer, IceScroll& scroll, uintptr_t user,
                                        uint8_t code);

    /// Sides in pixels of the square window of chips kept around the camera.
    static constexpr int32_t kStageViewSize = 448;
    static constexpr int32_t kSequenceViewSize = 512;
    /// A mesh side past this would need more vertices than 16-bit indices reach.
    static constexpr int32_t kMaxMeshSide = 128;
    static_assert(kMaxMeshSide * kMaxMeshSide == IceSOMapChip::kMaxQuads,
                  "the largest mesh the chip object makes");
    /// Draw priorities of a layer whose flag byte has its top bit clear or set.
    static constexpr int32_t kPriorityBack = 16;
    static constexpr int32_t kPriorityFront = 0;
    static constexpr uint8_t kFlagFront = 0x80;
    /// The last code of a map-task layer before its first update: a first cell of 255 makes no task.
    static constexpr uint8_t kNoCode = 255;

    /// Builds the layers from the map data (the resource's map part, shared: chip animations write its chip
    /// definitions) and the file's own map-task layers. A map part that IceMapView cannot read gives a scroll
    /// map without layers.
    IceScroll(const IceSharedBuffer::SPtr& map, IceResTexture* texture, IceResTexture* secondTexture,
              int32_t viewSize);
    ~IceScroll() override;

    /// Answers the task's type information for both bases.
    IceITSTypeInfo* getTypeInfo() const override;

    /// Runs frame() once a frame; never ends by itself.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    /// One frame of the map: camera, map-task layers, layers in their order, then the players.
    void frame();
    /// Takes the layers' chip objects out of the draw list; the next frame in a tree links them again.
    void onLeaveTree() override;

    /// Where the layers' chip objects are linked for drawing; borrowed, set before the first frame.
    void setSceneGraph(IceSceneGraph* graph) { mGraph = graph; }
    IceSceneGraph* getSceneGraph() const { return mGraph; }

    /// Appends a map-task layer over `grid` (one code per block, bottom row first) `width` blocks wide.
    IceMapTaskLayer* addMapTaskLayer(const IceSharedBuffer::SPtr& grid, int32_t width, MapTaskFactory factory,
                                     uintptr_t user);

    /// Starts the named sequence, or restarts it from frame 0 when it runs; a name the map lacks is ignored.
    void playSequence(uint32_t hash);
    /// Removes the player; the chip definitions keep the frame last written.
    void stopSequence(uint32_t hash);
    void playChipAnime(uint32_t hash);
    void stopChipAnime(uint32_t hash);
    bool isSequencePlaying(uint32_t hash) const { return mSequences.count(hash) != 0; }
    bool isChipAnimePlaying(uint32_t hash) const { return mChipAnimes.count(hash) != 0; }

    /// Point filtering for the map and every layer's chip object.
    void setMinFilterPoint();
    void setMagFilterPoint();

    /// The chip number at a cell of a layer (row 0 at the bottom); 0 outside the layers.
    uint16_t getChipIndex(int32_t layer, int32_t column, int32_t row) const;
    /// Writes chip `index` into a cell of a layer (row 0 at the bottom). The collision queries see it at
    /// once and the drawn window shows it in this frame, even when the map's own frame has already run.
    /// False, with nothing written, for a layer the map lacks, a cell outside the layer or a chip number
    /// the map does not define.
    bool setChipIndex(int32_t layer, int32_t column, int32_t row, uint16_t index);

    /// Attribute word bits 0-7: the chip's shape.
    static constexpr uint32_t kShapeMask = 0xff;
    static constexpr uint32_t kShapeEmpty = 0;
    static constexpr uint32_t kShapeSolid = 16;
    /// Shapes from here on are never solid.
    static constexpr uint32_t kShapeNone = 32;

    /// The attribute of layer 0's chip under `point`; a slope's shape bits are cleared above its surface and
    /// shapes from kShapeNone on answer 0. Points outside the map take the edge chips.
    uint32_t getChipAttr(const IceVector3& point) const;
    /// How far `point` must move along one axis to leave the solid chips of layer 0 (≥ 0 for the plus
    /// probes, ≤ 0 for the minus ones). A chip whose attribute shares a bit with `stopMask` ends the scan.
    /// 0 when the point is buried deeper than two blocks; `moved` is 1 exactly when the result is not 0.
    float probeSolidPlusY(const IceVector3& point, uint32_t stopMask, uint8_t& moved) const;
    float probeSolidMinusY(const IceVector3& point, uint32_t stopMask, uint8_t& moved) const;
    float probeSolidPlusX(const IceVector3& point, uint32_t stopMask, uint8_t& moved) const;
    float probeSolidMinusX(const IceVector3& point, uint32_t stopMask, uint8_t& moved) const;
    /// The area code of the block under `point`, the grid's edge codes outside it.
    uint8_t getAreaCode(const IceVector3& point) const;

    /// The factory of the file's own map-task layers: runs the layer commands of the code and makes no task.
    static IceTask* runLayerCommands(IceMapTaskLayer& layer, IceScroll& scroll, uintptr_t user, uint8_t code);
    /// Runs the command list of `code`, when the map has one; an unknown opcode ends the list.
    void executeLayerCommands(uint8_t code);

    /// The camera position the last frame used: whole pixels in x and y.
    const IceVector3& getCameraPosition() const { return mCamera; }
    const IceMapView& getMap() const { return mMap; }
    const std::vector<IceTSharedPointer<IceLayer>>& getLayers() const { return mLayers; }
    /// The layers in the order a frame walks them (larger flag bytes first, file order among equals).
    std::vector<IceLayer*> getOrderedLayers() const;
    const std::list<IceTSharedPointer<IceMapTaskLayer>>& getMapTaskLayers() const { return mMapTaskLayers; }
    int32_t getChipWidth() const { return mMap.chipWidth(); }
    int32_t getChipHeight() const { return mMap.chipHeight(); }
    int32_t getViewSize() const { return mViewSize; }
    int32_t getViewColumns() const { return mViewColumns; }
    int32_t getViewRows() const { return mViewRows; }
    uint8_t getSelectedLayer() const { return mSelectedLayer; }
    int32_t getMinFilter() const { return mMinFilter; }
    int32_t getMagFilter() const { return mMagFilter; }
    IceResTexture* getTexture() const { return mTexture.get(); }
    IceResTexture* getSecondTexture() const { return mSecondTexture.get(); }

private:
    void executeCommand(const uint8_t* command);
    IceLayer* selectedLayer() const;

    IceSharedBuffer::SPtr mMapData;
    IceMapView mMap;
    IceSceneGraph* mGraph = nullptr;
    std::vector<IceTSharedPointer<IceLayer>> mLayers;
    // Several layers may share a flag byte; they then keep their file order.
    std::multimap<uint8_t, IceTSharedPointer<IceLayer>> mOrderedLayers;
    std::list<IceTSharedPointer<IceMapTaskLayer>> mMapTaskLayers;
    std::map<uint32_t, IceTSharedPointer<IceSequencePlayer>> mSequences;
    std::map<uint32_t, IceTSharedPointer<IceCAnimePlayer>> mChipAnimes;
    int32_t mViewSize;
    int32_t mViewColumns = 0;
    int32_t mViewRows = 0;
    int32_t mMinFilter = IceSOMapChip::kFilterLinear;
    int32_t mMagFilter = IceSOMapChip::kFilterLinear;
    IceResTexture::SPtr mTexture;
    IceResTexture::SPtr mSecondTexture;
    IceVector3 mCamera;
    uint8_t mSelectedLayer = 0;
};

/// One layer of the map: its chips (row 0 at the bottom) and the chip object that draws its window. The
/// motion fields are what the layer commands set; game objects may read them.
class IceScroll::IceLayer : public IceTSharedInstance<IceScroll::IceLayer>
{
public:
    using SPtr = IceTSharedPointer<IceLayer>;

    /// Builds layer `index` of the owner's map: the chip object with its mesh, and the chips, with the
    /// file's top-down block rows turned into bottom-up map rows.
    IceLayer(IceScroll& owner, uint32_t index);

    /// Writes the mesh's positions: side × side quads of one chip each around the origin, row by row from
    /// the bottom, the lower-left corner of quad (row i, column j) at ((j − side/2) × s, (i − side/2) × s)
    /// for chip side s, with integer halving; texture coordinates are left for the first update.
    void buildMesh();
    /// Advances the drift and the second motion by `dt` frames.
    void advance(float dt);
    /// Moves the chip object by the in-chip remainder and writes the texture coordinates of the visible
    /// window for `camera`.
    void update(const IceVector3& camera);

    uint16_t getChip(int32_t column, int32_t row) const;
    /// Writes a chip the map defines into a cell of the layer and, when the cell is in the window the last
    /// update drew, into its quad. False, with nothing written, otherwise.
    bool setChip(int32_t column, int32_t row, uint16_t chip);
    IceSOMapChip* getChipObject() const { return mChipObject.get(); }
    int32_t getWidth() const { return mWidth; }
    int32_t getHeight() const { return mHeight; }
    uint8_t getFlags() const { return mFlags; }
    int32_t getMeshSide() const { return mMeshSide; }

    bool shown = true;
    int32_t priority = kPriorityBack;
    /// The scroll position of the last update.
    IceVector3 position{-10000.0f, -10000.0f, 0.0f};
    IceVector3 offset;
    /// x and y multiply the camera position; z is not used.
    IceVector3 factors{1.0f, 1.0f, 1.0f};
    /// Pixels per frame.
    IceVector3 driftVelocity;
    /// The drift stays within ± these; 0 turns the drift off.
    IceVector3 wrapPeriod;
    IceVector3 driftOffset;
    /// The second motion runs while the switch's x or y is non-zero; the map does not draw with it.
    IceVector3 secondSwitch;
    IceVector3 secondVelocity;
    IceVector3 thirdVector;
    IceVector3 secondOffset;

private:
    /// The map cells the last update drew and the mesh quad the first of them went to.
    struct Window
    {
        int32_t firstColumn = 0;
        int32_t firstRow = 0;
        int32_t meshColumn = 0;
        int32_t meshRow = 0;
        int32_t columns = 0;
        int32_t rows = 0;
    };

    /// Writes the texture coordinates of `chip` into the quad of map cell (column, row) of the window.
    void writeQuad(int32_t column, int32_t row, uint16_t chip);

    IceScroll& mOwner;
    IceSOMapChip::SPtr mChipObject;
    std::vector<uint16_t> mChips;
    Window mWindow;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mMeshSide = 0;
    uint8_t mFlags = 0;
};

/// A grid of block codes whose code under the camera picks a task: a new task each time the code changes.
class IceScroll::IceMapTaskLayer : public IceTSharedInstance<IceScroll::IceMapTaskLayer>
{
public:
    using SPtr = IceTSharedPointer<IceMapTaskLayer>;

    /// A grid without bytes or a width of 0 has no cells and never calls the factory.
    IceMapTaskLayer(IceScroll& owner, const IceSharedBuffer::SPtr& grid, int32_t width,
                    MapTaskFactory factory, uintptr_t user);

    void update(const IceVector3& camera);

    IceTask* getCurrentTask() const { return mCurrent.get(); }
    uint8_t getLastCode() const { return mLastCode; }
    int32_t getWidth() const { return mWidth; }
    int32_t getHeight() const { return mHeight; }
    uintptr_t getUser() const { return mUser; }
    const IceVector3& getCameraPosition() const { return mCamera; }

private:
    IceScroll& mOwner;
    IceSharedBuffer::SPtr mGrid;
    int32_t mWidth;
    int32_t mHeight;
    MapTaskFactory mFactory;
    uintptr_t mUser;
    IceTask::SPtr mCurrent;
    IceVector3 mCamera;
    uint8_t mLastCode = kNoCode;
};

/// The base of the game's map tasks: a task and the code it was made for.
class IceScroll::IceMapTask : public IceTask
{
public:
    explicit IceMapTask(uint32_t code) : mCode(code) {}
    uint32_t getCode() const { return mCode; }

private:
    uint32_t mCode;
};

/// Plays a named sequence: each frame copies a run of chip definitions over the sequence's destination.
class IceScroll::IceSequencePlayer : public IceTSharedInstance<IceScroll::IceSequencePlayer>
{
public:
    using SPtr = IceTSharedPointer<IceSequencePlayer>;

    IceSequencePlayer(IceScroll& owner, const IceMapView::AnimeNode& node) : mOwner(owner), mNode(node) {}

    /// Advances by `dt` frames and applies a frame that changed; false once a play-once sequence has run its
    /// last frame (or its data cannot be read).
    bool update(float dt);
    /// Back to frame 0, as a new player.
    void restart();

    int32_t getCurrentFrame() const { return mCurrent; }
    float getTime() const { return mTime; }

protected:
    virtual void apply(const IceMapView::Frame& frame);

    IceScroll& mOwner;
    IceMapView::AnimeNode mNode;

private:
    float mTime = 0.0f;
    int32_t mLastApplied = -1;
    int32_t mCurrent = 0;
};

/// Plays a chip animation: each frame copies the sources of its column over the record's destinations.
class IceScroll::IceCAnimePlayer : public IceScroll::IceSequencePlayer
{
public:
    using SPtr = IceTSharedPointer<IceCAnimePlayer>;
    using IceSequencePlayer::IceSequencePlayer;

protected:
    void apply(const IceMapView::Frame& frame) override;
};
