/*
 * Draws a tiled scroll map held in a validated map file, and runs the file's own commands and
 * animations on it. The constructor builds one chip layer per map layer, expanding each layer's
 * blocks into a flat chip grid and giving it a square quad mesh sized to the view. It also builds
 * one map-task layer per task grid in the file. Each frame() reads the camera from the parent
 * transform, lets the map-task layers fire the commands for the cell under the camera, then drifts
 * the visible layers, refills their meshes and adds them to the scene graph. Sequence and
 * chip-anime players rewrite chip definitions in the shared map, and writeQuad reads those
 * definitions when it fills the meshes.
 */
#include "engine/world/IceScroll.h"

#include "engine/core/IceByteReader.h"
#include "engine/core/IceCoroutine.h"
#include "engine/core/IceFrameClock.h"
#include "engine/render/IceSceneGraph.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using View = IceResScroll::IceMapView;

// Whole pixels toward zero. Far beyond any map the value is held at ±2^30, so the conversion stays defined
// and the masks and halvings below keep working on it.
int32_t truncInt(float value)
{
    // 2^30 lies inside int32_t and is exactly representable as a float. The halving and masking in
    // update() therefore never see a value near the type's limit. For example, 3.7 gives 3 and
    // -3.7 gives -3.
    constexpr float kLimit = 1073741824.0f;
    // The negated test also catches NaN, which then gives 0.
    if (!(value > -kLimit))
    {
        return value != value ? 0 : -static_cast<int32_t>(kLimit);
    }
    return value < kLimit ? static_cast<int32_t>(value) : static_cast<int32_t>(kLimit);
}

// The translation row of the inverse of an affine matrix (row vectors: the last row is the translation).
IceVector3 inverseTranslation(const IceMatrix& m)
{
    const float a = m(0, 0), b = m(0, 1), c = m(0, 2);
    const float d = m(1, 0), e = m(1, 1), f = m(1, 2);
    const float g = m(2, 0), h = m(2, 1), i = m(2, 2);
    const IceVector3 t = m.getTranslation();
    // The inverse 3x3 is the adjugate divided by this determinant. The translation of the inverse
    // is minus the old translation times that inverse. For a uniform scale of 2 with translation
    // (10, 4, 0), the result is (-5, -2, 0).
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // With a singular matrix, only the translation is undone.
    if (det == 0.0f)
    {
        return {-t.x, -t.y, -t.z};
    }
    const float inv[3][3] = {{(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det},
                             {(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det},
                             {(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det}};
    return {-(t.x * inv[0][0] + t.y * inv[1][0] + t.z * inv[2][0]),
            -(t.x * inv[0][1] + t.y * inv[1][1] + t.z * inv[2][1]),
            -(t.x * inv[0][2] + t.y * inv[1][2] + t.z * inv[2][2])};
}

// Keeps `value` within ± `period` by whole periods, ending in [−period, period].
float wrap(float value, float period)
{
    // A zero period means the axis does not wrap. advance() relies on this, so an axis whose
    // period is 0 drifts without bound.
    if (period == 0.0f)
    {
        return value;
    }
    if (!std::isfinite(value))
    {
        return 0.0f;
    }
    // A drift far past its period (a huge velocity from the file) is brought near in one step, so the loops
    // below run at most a few times.
    if (std::fabs(value) > 4.0f * period)
    {
        // With period 256, the value 2000 becomes 208 here. The value 300 skips this step and
        // becomes 44 in the loop below.
        value = std::fmod(value, period);
    }
    while (value < -period)
    {
        value += period;
    }
    while (value > period)
    {
        value -= period;
    }
    return value;
}
} // namespace

// ---- the scroll map

IceScroll::IceScroll(const IceSharedBuffer::SPtr& map, IceResTexture* texture, IceResTexture* secondTexture,
                     int32_t viewSize)
    : mMapData(map), mViewSize(viewSize), mTexture(texture), mSecondTexture(secondTexture)
{
    if (map)
    {
        // The view borrows the bytes of mMapData, which keeps the buffer alive for the scroll's
        // lifetime.
        mMap = IceMapView(std::span<uint8_t>(map->data(), map->size()));
    }
    // The resource checked its map already; a map handed in any other way is checked here, so nothing below
    // can be led out of its tables.
    if (!mMap.validate())
    {
        mMap = IceMapView();
        // A scroll with an invalid map has no layers and no map-task layers, so frame() only moves
        // its own matrix.
        return;
    }
    // A 448-pixel view with 64-pixel chips gives 7 columns. The mesh side and the window size both
    // come from these counts.
    mViewColumns = std::clamp(viewSize / mMap.chipWidth(), 0, kMaxMeshSide);
    mViewRows = std::clamp(viewSize / mMap.chipHeight(), 0, kMaxMeshSide);
    for (uint32_t i = 0; i < mMap.layerCount(); ++i)
    {
        IceLayer::SPtr layer = new IceLayer(*this, i);
        if (mMap.hasLayerCommands())
        {
            // Maps that carry layer commands start each layer hidden until a kShow command turns
            // it on.
            layer->shown = false;
        }
        mLayers.push_back(layer);
        // The key is the complement of the layer's flags as a byte, so a higher flags byte gets a
        // lower key.
        mOrderedLayers.emplace(static_cast<uint8_t>(~layer->getFlags()), layer);
    }
    for (uint32_t i = 0; i < mMap.mapTaskGridCount(); ++i)
    {
        View::MapTaskGrid grid;
        if (!mMap.mapTaskGrid(i, grid))
        {
            continue;
        }
        const auto size = static_cast<uint32_t>(grid.width * grid.height);
        IceSharedBuffer::SPtr codes = new IceSharedBuffer(size);
        // Each grid is copied into a buffer of its own, so its map-task layer does not borrow the
        // map's bytes.
        std::memcpy(codes->data(), mMap.bytes().data() + grid.grid, size);
        // Each grid cell holds a command code. When the camera enters a cell with a new code,
        // runLayerCommands executes that code's command list.
        addMapTaskLayer(codes, grid.width, &IceScroll::runLayerCommands, 0);
    }
}

IceScroll::~IceScroll() = default;

IceITSTypeInfo* IceScroll::getTypeInfo() const
{
    return IceTask::getTypeInfo();
}

bool IceScroll::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceTask::IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceTask::IceCoArgs);
    for (;;)
    {
        // Runs once per scheduler tick and never finishes, so the scroll lives until it is removed
        // from the tree.
        frame();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void IceScroll::onLeaveTree()
{
    for (const auto& [key, layer] : mOrderedLayers)
    {
        // The chip objects were added to a pass by frame(). Unlinking them stops a scroll that has
        // left the tree from still being drawn.
        layer->getChipObject()->unlinkFromPass();
    }
}

void IceScroll::frame()
{
    // Scaling by the task's time scale lets drift and animation be slowed or paused along with the
    // task.
    const float dt = IceFrameClock::get().getTimeStep() * getTimeScale();
    const IceObjParams* camera = IceObjParams::getParent();
    const IceVector3 position =
        camera != nullptr ? inverseTranslation(camera->getLocalMatrix()) : IceVector3();
    // x and y are cut to whole pixels so the chip masks and column indices in IceLayer::update
    // stay exact. z is kept unchanged.
    mCamera = {static_cast<float>(truncInt(position.x)), static_cast<float>(truncInt(position.y)),
               position.z};
    // The meshes are centred on the map's origin; keeping it on the camera keeps them around the view.
    getLocalMatrix().setRow(3, mCamera.x, mCamera.y, 0.0f, 1.0f);

    // Map-task layers go first, so shown, priority and the other settings their commands change
    // already apply to this frame's layer updates.
    for (const IceMapTaskLayer::SPtr& layer : mMapTaskLayers)
    {
        layer->update(mCamera);
    }
    for (const auto& [key, layer] : mOrderedLayers)
    {
        IceSOMapChip* chip = layer->getChipObject();
        if (!layer->shown)
        {
            // A hidden layer is neither advanced nor updated, so its drift is frozen while it is
            // hidden.
            chip->unlinkFromPass();
            continue;
        }
        layer->advance(dt);
        layer->update(mCamera);
        // A priority a command set outside the lists leaves the object where it was.
        if (mGraph != nullptr && layer->priority >= 0 && layer->priority < IceSceneGraph::kPriorityCount)
        {
            mGraph->addToPass(chip, layer->priority);
        }
    }
    // A player whose update returns false is dropped. This happens when it reaches its end or its
    // frame data cannot be read.
    for (auto it = mSequences.begin(); it != mSequences.end();)
    {
        // Layers were already updated above, so a chip definition changed here shows in the next
        // frame.
        it = it->second->update(dt) ? std::next(it) : mSequences.erase(it);
    }
    for (auto it = mChipAnimes.begin(); it != mChipAnimes.end();)
    {
        it = it->second->update(dt) ? std::next(it) : mChipAnimes.erase(it);
    }
}

IceScroll::IceMapTaskLayer* IceScroll::addMapTaskLayer(const IceSharedBuffer::SPtr& grid, int32_t width,
                                                       MapTaskFactory factory, uintptr_t user)
{
    // The returned pointer stays valid because mMapTaskLayers keeps its own reference.
    IceMapTaskLayer::SPtr layer = new IceMapTaskLayer(*this, grid, width, factory, user);
    mMapTaskLayers.push_back(layer);
    return layer.get();
}

namespace
{
// Starts a player for `node` under `hash`, or sends the running one back to frame 0.
template <class Player>
void startPlayer(std::map<uint32_t, IceTSharedPointer<Player>>& players, IceScroll& owner, uint32_t hash,
                 const View::AnimeNode& node)
{
    // operator[] inserts an empty pointer for a new hash, which is then filled below.
    IceTSharedPointer<Player>& player = players[hash];
    if (player)
    {
        // Playing a hash that is already running restarts it from frame 0 instead of starting a
        // second player.
        player->restart();
        return;
    }
    player = new Player(owner, node);
}
} // namespace

void IceScroll::playSequence(uint32_t hash)
{
    View::AnimeNode node;
    // An unknown hash does nothing.
    if (mMap.findSequence(hash, node))
    {
        startPlayer(mSequences, *this, hash, node);
    }
}

void IceScroll::stopSequence(uint32_t hash)
{
    // Erasing the entry drops the player, so its last applied frame stays in the chip definitions.
    mSequences.erase(hash);
}

void IceScroll::playChipAnime(uint32_t hash)
{
    View::AnimeNode node;
    if (mMap.findChipAnime(hash, node))
    {
        startPlayer(mChipAnimes, *this, hash, node);
    }
}

void IceScroll::stopChipAnime(uint32_t hash)
{
    mChipAnimes.erase(hash);
}

void IceScroll::setMinFilterPoint()
{
    mMinFilter = IceSOMapChip::kFilterPoint;
    for (const IceLayer::SPtr& layer : mLayers)
    {
        // Changes only the existing layers. mMinFilter keeps the setting.
        layer->getChipObject()->setMinFilter(IceSOMapChip::kFilterPoint);
    }
}

void IceScroll::setMagFilterPoint()
{
    mMagFilter = IceSOMapChip::kFilterPoint;
    for (const IceLayer::SPtr& layer : mLayers)
    {
        layer->getChipObject()->setMagFilter(IceSOMapChip::kFilterPoint);
    }
}

uint16_t IceScroll::getChipIndex(int32_t layer, int32_t column, int32_t row) const
{
    if (layer < 0 || static_cast<size_t>(layer) >= mLayers.size())
    {
        // Returns 0 for a layer out of range as well as for chip 0, so callers cannot tell the two
        // apart.
        return 0;
    }
    return mLayers[static_cast<size_t>(layer)]->getChip(column, row);
}

bool IceScroll::setChipIndex(int32_t layer, int32_t column, int32_t row, uint16_t index)
{
    if (layer < 0 || static_cast<size_t>(layer) >= mLayers.size())
    {
        return false;
    }
    return mLayers[static_cast<size_t>(layer)]->setChip(column, row, index);
}

std::vector<IceScroll::IceLayer*> IceScroll::getOrderedLayers() const
{
    std::vector<IceLayer*> order;
    for (const auto& [key, layer] : mOrderedLayers)
    {
        order.push_back(layer.get());
    }
    return order;
}

// Used as the factory of map-task layers. It returns no task, so nothing is attached; the commands
// take effect at once.
IceTask* IceScroll::runLayerCommands(IceMapTaskLayer& /*layer*/, IceScroll& scroll, uintptr_t /*user*/,
                                     uint8_t code)
{
    scroll.executeLayerCommands(code);
    return nullptr;
}

void IceScroll::executeLayerCommands(uint8_t code)
{
    uint32_t at = 0;
    uint32_t count = 0;
    if (!mMap.findLayerCommands(code, at, count))
    {
        return;
    }
    const std::span<uint8_t> bytes = mMap.bytes();
    for (uint32_t i = 0; i < count; ++i)
    {
        // Each command's length depends on its opcode. Reading stops at the first unknown opcode
        // or at a command cut off by the end of the bytes.
        if (at >= bytes.size())
        {
            return;
        }
        const uint8_t opcode = bytes[at];
        if (opcode >= View::kOpcodeCount || bytes.size() - at < View::kCommandLength[opcode])
        {
            return;
        }
        executeCommand(bytes.data() + at);
        at += View::kCommandLength[opcode];
    }
}

IceScroll::IceLayer* IceScroll::selectedLayer() const
{
    // Null when there are no layers, and when the selection is out of range.
    return mSelectedLayer < mLayers.size() ? mLayers[mSelectedLayer].get() : nullptr;
}

void IceScroll::executeCommand(const uint8_t* command)
{
    const uint8_t opcode = command[0];
    IceByteReader args(command, View::kCommandLength[opcode]);
    const auto vector = [&](size_t x, size_t y)
    { return IceVector3(args.readF32At(x), args.readF32At(y), 0.0f); };
    switch (opcode)
    {
        case View::kSelectLayer:
            // An out-of-range index leaves the previous selection in place.
            if (command[1] < mLayers.size())
            {
                mSelectedLayer = command[1];
            }
            return;
        case View::kPlaySequence:
            playSequence(args.readU32At(4));
            return;
        case View::kStopSequence:
            stopSequence(args.readU32At(4));
            return;
        case View::kPlayChipAnime:
            playChipAnime(args.readU32At(4));
            return;
        case View::kStopChipAnime:
            stopChipAnime(args.readU32At(4));
            return;
        default:
            break;
    }
    // Every command below changes the selected layer. Without a selection, they are ignored.
    IceLayer* layer = selectedLayer();
    if (layer == nullptr)
    {
        return;
    }
    IceSOMapChip& chip = *layer->getChipObject();
    switch (opcode)
    {
        case View::kShow:
            layer->shown = command[1] != 0;
            break;
        case View::kPriority:
            // Any byte is stored here. frame() only uses priorities inside the graph's range.
            layer->priority = command[1];
            break;
        case View::kBlendMode:
            chip.setBlendMode(command[1]);
            break;
        case View::kOffset:
            layer->offset = vector(4, 8);
            break;
        case View::kScrollFactors:
            // If either table index is out of range, the whole command is ignored and both factors
            // stay as they were.
            if (command[1] < View::kFactorCount && command[2] < View::kFactorCount)
            {
                layer->factors = {View::kFactorTable[command[1]], View::kFactorTable[command[2]], 0.0f};
            }
            break;
        case View::kDrift:
            layer->driftVelocity = vector(4, 8);
            // The period is a count of blocks turned into pixels. For example, 2 blocks of 4 chips
            // of 16 pixels give a period of 128.
            layer->wrapPeriod = {static_cast<float>(command[1] * mMap.blockWidth() * mMap.chipWidth()),
                                 static_cast<float>(command[2] * mMap.blockHeight() * mMap.chipHeight()),
                                 0.0f};
            layer->driftOffset = {};
            break;
        case View::kSecondMotion:
            // The three vectors take their x and y from interleaved offsets: (4,16), (8,20) and
            // (12,24).
            layer->secondSwitch = vector(4, 16);
            layer->secondVelocity = vector(8, 20);
            layer->thirdVector = vector(12, 24);
            layer->secondOffset = {};
            break;
        case View::kModColor:
            chip.setModColor({args.readF32At(4), args.readF32At(8), args.readF32At(12), args.readF32At(16)});
            break;
        case View::kAddColor:
            chip.setAddColor({args.readF32At(4), args.readF32At(8), args.readF32At(12), args.readF32At(16)});
            break;
        default:
            break;
    }
}

// ---- layers

IceScroll::IceLayer::IceLayer(IceScroll& owner, uint32_t index) : mOwner(owner)
{
    const View& map = owner.mMap;
    View::Layer record;
    if (!map.layer(index, record))
    {
        // A layer record that cannot be read yields an empty layer: zero width and height, and no
        // chips.
        record = {};
    }
    mFlags = record.flags;
    mMeshSide = owner.mViewColumns;
    // One quad per mesh cell. The chip object is a child of the scroll, so its position is
    // relative to the camera-centred matrix.
    mChipObject = new IceSOMapChip(mMeshSide * mMeshSide);
    mChipObject->setParent(&owner);
    mChipObject->setMinFilter(IceSOMapChip::kFilterPoint);
    mChipObject->setMagFilter(IceSOMapChip::kFilterPoint);
    buildMesh();

    const int32_t bw = map.blockWidth();
    const int32_t bh = map.blockHeight();
    mWidth = record.width * bw;
    mHeight = record.height * bh;
    mChips.assign(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), 0);
    for (int32_t i = 0; i < record.height; ++i)
    {
        for (int32_t j = 0; j < record.width; ++j)
        {
            const uint16_t block = map.layerBlock(record, j, i);
            for (int32_t k = 0; k < bh; ++k)
            {
                // The file's rows run top down; the map's run bottom up.
                const int32_t row = (record.height - 1 - i) * bh + (bh - 1 - k);
                for (int32_t l = 0; l < bw; ++l)
                {
                    const uint16_t chip = map.blockChip(block, l, k);
                    mChips[static_cast<size_t>(row) * mWidth + j * bw + l] =
                        chip < map.chipCount() ? chip : 0;
                }
            }
        }
    }
    priority = (mFlags & kFlagFront) != 0 ? kPriorityFront : kPriorityBack;
}

void IceScroll::IceLayer::buildMesh()
{
    const auto s = static_cast<float>(mOwner.mMap.chipWidth());
    // Half the mesh in whole chips, not half the view size: update() puts the camera's chip in mesh column
    // side/2 (integer halving), so this origin draws every chip exactly where the collision queries have it.
    // Half the view size would agree only when the side is even and the view a whole number of chips; with
    // an odd side (64-pixel chips in a 448 view) or a side cut to kMaxMeshSide it would draw the whole map
    // half a chip or more away from its solid cells.
    const float half = static_cast<float>(mMeshSide / 2) * s;
    float* v = mChipObject->vertexData();
    for (int32_t i = 0; i < mMeshSide; ++i)
    {
        for (int32_t j = 0; j < mMeshSide; ++j)
        {
            const float x = static_cast<float>(j) * s - half;
            const float y = static_cast<float>(i) * s - half;
            const float quad[4][IceSOMapChip::kVertexFloats] = {
                {x, y, 0, 0, 0}, {x, y + s, 0, 0, 0}, {x + s, y + s, 0, 0, 0}, {x + s, y, 0, 0, 0}};
            std::memcpy(v, quad, sizeof(quad));
            v += 4 * IceSOMapChip::kVertexFloats;
        }
    }
    mChipObject->setTexture(mOwner.mTexture.get());
    mChipObject->setNormalTexture(mOwner.mSecondTexture.get());
}

void IceScroll::IceLayer::advance(float dt)
{
    // Drift applies only once a kDrift command has set a period. Until then the offset is held at
    // zero.
    if (wrapPeriod.x != 0.0f || wrapPeriod.y != 0.0f)
    {
        driftOffset.x = wrap(driftOffset.x + driftVelocity.x * dt, wrapPeriod.x);
        driftOffset.y = wrap(driftOffset.y + driftVelocity.y * dt, wrapPeriod.y);
        driftOffset.z += driftVelocity.z * dt;
    }
    else
    {
        driftOffset = {};
    }
    if (secondSwitch.x != 0.0f || secondSwitch.y != 0.0f)
    {
        secondOffset.x += secondVelocity.x * dt;
        secondOffset.y += secondVelocity.y * dt;
        secondOffset.z += secondVelocity.z * dt;
    }
}

void IceScroll::IceLayer::update(const IceVector3& camera)
{
    const View& map = mOwner.mMap;
    const int32_t w = map.chipWidth();
    const int32_t h = map.chipHeight();
    // With factor 0.5 and camera x 1000, the layer sits at x 500 before offsets are added.
    position = {factors.x * camera.x + offset.x + driftOffset.x,
                factors.y * camera.y + offset.y + driftOffset.y, camera.z + offset.z + driftOffset.z};
    // Chip sides are powers of two, so the mask is the remainder inside a chip.
    mChipObject->getLocalMatrix().setRow(3, static_cast<float>(-(truncInt(position.x) & (w - 1))),
                                         static_cast<float>(-(truncInt(position.y) & (h - 1))), 0.0f, 1.0f);

    const int32_t columns = mMeshSide;
    const int32_t rows = std::min(mOwner.mViewRows, mMeshSide);
    int32_t firstColumn = truncInt(position.x / static_cast<float>(w)) - columns / 2;
    int32_t firstRow = truncInt(position.y / static_cast<float>(h)) - rows / 2;
    int32_t meshColumn = 0;
    int32_t meshRow = 0;
    // Near the map's left or bottom edge, the grid starts further into the mesh. With x 32,
    // 16-pixel chips and 7 columns, firstColumn is 2 − 3 = −1, so drawing starts at mesh column 1
    // from map column 0.
    if (firstColumn < 0)
    {
        meshColumn = -firstColumn;
        firstColumn = 0;
    }
    if (firstRow < 0)
    {
        meshRow = -firstRow;
        firstRow = 0;
    }
    const int32_t columnCount = std::min(columns - meshColumn, mWidth - firstColumn);
    const int32_t rowCount = std::min(rows - meshRow, mHeight - firstRow);
    // The window is reset first, so setChip writes no quads while the view lies wholly off the
    // map.
    mWindow = {};
    if (columnCount <= 0 || rowCount <= 0)
    {
        return;
    }
    mWindow = {firstColumn, firstRow, meshColumn, meshRow, columnCount, rowCount};
    for (int32_t r = 0; r < rowCount; ++r)
    {
        const uint16_t* chips = mChips.data() + static_cast<size_t>(firstRow + r) * mWidth + firstColumn;
        for (int32_t c = 0; c < columnCount; ++c)
        {
            writeQuad(firstColumn + c, firstRow + r, chips[c]);
        }
    }
}

void IceScroll::IceLayer::writeQuad(int32_t column, int32_t row, uint16_t chip)
{
    const View& map = mOwner.mMap;
    const float du = static_cast<float>(map.chipWidth()) / static_cast<float>(map.textureWidth());
    const float dv = static_cast<float>(map.chipHeight()) / static_cast<float>(map.textureHeight());
    // Valid only for cells inside mWindow, which maps map coordinates to mesh slots.
    const int32_t meshColumn = mWindow.meshColumn + column - mWindow.firstColumn;
    const int32_t meshRow = mWindow.meshRow + row - mWindow.firstRow;
    float* quad = mChipObject->vertexData() +
                  (static_cast<size_t>(meshRow) * mMeshSide + meshColumn) * 4 * IceSOMapChip::kVertexFloats;
    float uv[2];
    // Only the first two floats of the chip definition are read. A player's change to them shows
    // the next time the quad is written.
    std::memcpy(uv, map.chipDef(chip), sizeof(uv));
    constexpr int32_t kU = 3;
    constexpr int32_t kStride = IceSOMapChip::kVertexFloats;
    quad[kU] = uv[0];
    quad[kU + 1] = uv[1];
    quad[kStride + kU] = uv[0];
    // Vertex 1 sits one chip higher in y, so it takes v minus one chip's height in texture space.
    quad[kStride + kU + 1] = uv[1] - dv;
    quad[2 * kStride + kU] = uv[0] + du;
    quad[2 * kStride + kU + 1] = uv[1] - dv;
    quad[3 * kStride + kU] = uv[0] + du;
    quad[3 * kStride + kU + 1] = uv[1];
}

bool IceScroll::IceLayer::setChip(int32_t column, int32_t row, uint16_t chip)
{
    if (column < 0 || row < 0 || column >= mWidth || row >= mHeight || chip >= mOwner.mMap.chipCount())
    {
        return false;
    }
    mChips[static_cast<size_t>(row) * mWidth + column] = chip;
    // A chip outside the current window is only stored. update() draws it once the window reaches
    // it.
    if (column >= mWindow.firstColumn && column < mWindow.firstColumn + mWindow.columns &&
        row >= mWindow.firstRow && row < mWindow.firstRow + mWindow.rows)
    {
        writeQuad(column, row, chip);
    }
    return true;
}

uint16_t IceScroll::IceLayer::getChip(int32_t column, int32_t row) const
{
    if (column < 0 || row < 0 || column >= mWidth || row >= mHeight)
    {
        return 0;
    }
    return mChips[static_cast<size_t>(row) * mWidth + column];
}

// ---- map-task layers

IceScroll::IceMapTaskLayer::IceMapTaskLayer(IceScroll& owner, const IceSharedBuffer::SPtr& grid,
                                            int32_t width, MapTaskFactory factory, uintptr_t user)
    : mOwner(owner), mGrid(grid), mWidth(grid && width > 0 ? width : 0),
      mHeight(mWidth > 0 ? static_cast<int32_t>(grid->size() / static_cast<uint32_t>(mWidth)) : 0),
      mFactory(factory), mUser(user)
{
}

void IceScroll::IceMapTaskLayer::update(const IceVector3& camera)
{
    mCamera = camera;
    const View& map = mOwner.mMap;
    if (mWidth <= 0 || mHeight <= 0 || !map.ok())
    {
        return;
    }
    const float blockWidth = static_cast<float>(map.blockWidth() * map.chipWidth());
    const float blockHeight = static_cast<float>(map.blockHeight() * map.chipHeight());
    // The clamp means the edge cells' codes also apply to a camera outside the grid.
    const int32_t column = std::clamp(truncInt(camera.x / blockWidth), 0, mWidth - 1);
    const int32_t row = std::clamp(truncInt(camera.y / blockHeight), 0, mHeight - 1);
    const uint8_t code = mGrid->data()[static_cast<size_t>(row) * mWidth + column];
    // A task is only created when the code changes, so standing in one cell does not repeat its
    // commands.
    if (code == mLastCode)
    {
        return;
    }
    if (mCurrent)
    {
        // The previous cell's task is detached before the new one is made, so at most one task per
        // map-task layer hangs under the scroll.
        mCurrent->detach();
        mCurrent.reset();
    }
    mCurrent = mFactory != nullptr ? mFactory(*this, mOwner, mUser, code) : nullptr;
    if (mCurrent)
    {
        mOwner.addChildTask(mCurrent.get());
    }
    // The code is recorded even when no task was made, so a null factory does not retry every
    // frame.
    mLastCode = code;
}

// ---- players

void IceScroll::IceSequencePlayer::restart()
{
    mTime = 0.0f;
    // -1 makes the next update apply frame 0 again, even if it was the last frame applied.
    mLastApplied = -1;
    mCurrent = 0;
}

bool IceScroll::IceSequencePlayer::update(float dt)
{
    const View& map = mOwner.mMap;
    View::Frame current;
    if (!map.frame(mNode, static_cast<uint32_t>(mCurrent), current) || current.duration == 0)
    {
        // A frame of zero duration would never advance, so the player ends instead.
        return false;
    }
    // Catching up inside one update steps by the duration of the frame that was current when it began.
    const auto duration = static_cast<float>(current.duration);
    while (mTime >= duration)
    {
        ++mCurrent;
        mTime -= duration;
        if (mCurrent >= mNode.frameCount)
        {
            if ((mNode.loop & View::kLoopOnce) != 0 || mNode.loop >= mNode.frameCount)
            {
                return false;
            }
            mCurrent = mNode.loop;
        }
    }
    if (mCurrent != mLastApplied)
    {
        mLastApplied = mCurrent;
        View::Frame shown;
        if (map.frame(mNode, static_cast<uint32_t>(mCurrent), shown))
        {
            apply(shown);
        }
    }
    // Time is added after applying, so the first update shows frame 0 at once.
    mTime += dt;
    return true;
}

void IceScroll::IceSequencePlayer::apply(const View::Frame& frame)
{
    (void)mOwner.mMap.copyChipDefs(mNode.firstChip, frame.value, mNode.chipCount);
}

void IceScroll::IceCAnimePlayer::apply(const View::Frame& frame)
{
    const View& map = mOwner.mMap;
    const uint32_t n = mNode.chipCount;
    for (uint32_t i = 0; i < n; ++i)
    {
        uint16_t dest = 0;
        uint16_t source = 0;
        // The chip array holds n destination chips, followed by n source chips per frame. With n 2
        // and frame value 1, the sources are entries 4 and 5.
        if (map.chipArrayEntry(mNode, i, dest) &&
            map.chipArrayEntry(mNode, n * (uint32_t{frame.value} + 1) + i, source))
        {
            (void)map.copyChipDefs(dest, source, 1);
        }
    }
}
