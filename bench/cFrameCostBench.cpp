// The cost of a frame on the OpenGL device in a 1280 × 800 window, as the program draws it, beside the floor:
// a minimal program on the same device that clears and draws one textured, blended quad over the whole window
// each frame. Every frame is rasterised and presented; the program's clock is the road's fake one, so frames
// follow each other without the main loop's sleep and the figures are the work of a frame alone.
//
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/bench/bench/framecost_bench
//
// Each frame, the floor's and the program's, is finished before it is presented, as a window's swap does on a
// software rasteriser: on the offscreen driver a frame no one reads back is never rasterised, and without
// that the floor measured no drawing at all.
//
// Counters, per frame over the measured frames: "cpu_ms" the process's CPU time (every thread: software
// OpenGL rasterises on threads of its own), "wall_ms" the wall-clock time, and for the game's screens
// "x_floor" the ratio of its CPU time to the floor's in the same run. The floor runs first. The screens: the
// still title (its menu up), the options' main page, and stage 1 in play with its HUD, the player standing in
// the upper corridor. Each screen runs twice: argument 0 with every draw the picture does not need recorded
// as before (IceDrawCuts off), 1 as the program runs.

#include "engine/platform/host/IceHostWindow.h"
#include "engine/platform/host/sdl/IceHostWindowSDL.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/render/IceDrawCuts.h"
#include "engine/render/backend/gl/IceGraDeviceGL.h"
#include "game/framework/sApplication.h"
#include "game/framework/cSceneManager.h"
#include "game/scene/cSceneOption.h"
#include "game/scene/cSceneTitle.h"
#include "game/sub/cSubMenuOptionMain.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageOneRoad.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 800;
/// Frames measured on each screen, after it stood still for kSettleFrames.
constexpr int32_t kMeasuredFrames = 300;
constexpr int32_t kSettleFrames = 60;

double floorCpuMs = 0.0;

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// CPU and wall-clock time over a span of frames.
struct cSpan
{
    double cpu = 0.0;
    double wall = 0.0;
    void start()
    {
        cpu = processCpuSeconds();
        wall = wallSeconds();
    }
    void stop()
    {
        cpu = processCpuSeconds() - cpu;
        wall = wallSeconds() - wall;
    }
};

void report(benchmark::State& state, const cSpan& span, int32_t frames, bool againstFloor)
{
    const double cpuMs = span.cpu * 1000.0 / frames;
    state.counters["cpu_ms"] = cpuMs;
    state.counters["wall_ms"] = span.wall * 1000.0 / frames;
    if (againstFloor && floorCpuMs > 0.0)
    {
        state.counters["x_floor"] = cpuMs / floorCpuMs;
    }
}

/// The SDL window made kWidth × kHeight on a desktop as large: the offscreen driver's desktop is smaller, and
/// its surface keeps the size the window was made with.
class cSizedWindow final : public IceHostWindow
{
public:
    explicit cSizedWindow(std::unique_ptr<IceHostWindow> host) : mHost(std::move(host)) {}

    IceHostWindowStatus createWindow(const IceHostWindowParams& params, std::string& error) override
    {
        IceHostWindowParams sized = params;
        sized.rect = {0, 0, kWidth, kHeight};
        return mHost->createWindow(sized, error);
    }
    void destroyWindow() override { mHost->destroyWindow(); }
    bool pollEvent(IceHostWindowEvent& out) override { return mHost->pollEvent(out); }
    IceHostRect usableDesktop() const override { return {0, 0, kWidth, kHeight}; }
    IceHostFrameBorders frameBorders() const override { return mHost->frameBorders(); }
    IceHostRect windowRect() const override { return mHost->windowRect(); }
    /// The window keeps its size: only a move goes through.
    void setWindowRect(const IceHostRect& rect) override
    {
        IceHostRect kept = mHost->windowRect();
        kept.x = rect.x;
        kept.y = rect.y;
        mHost->setWindowRect(kept);
    }
    bool isMaximized() const override { return mHost->isMaximized(); }
    bool isMinimized() const override { return mHost->isMinimized(); }
    void maximize() override { mHost->maximize(); }
    void restore() override { mHost->restore(); }
    void setCapture(bool captured) override { mHost->setCapture(captured); }
    void setCursor(int32_t shape) override { mHost->setCursor(shape); }
    void mousePosition(int32_t& x, int32_t& y) const override { mHost->mousePosition(x, y); }

private:
    std::unique_ptr<IceHostWindow> mHost;
};

void installSizedWindow()
{
    engineServiceRow(IceEngineService::FrameWindow).create = []
    { IceSFrameWindow::create(std::make_unique<cSizedWindow>(iceCreateHostWindowSDL()), std::string()); };
}

// The floor ----------------------------------------------------------------------------------------------

const char kFloorVS[] = R"(
layout(location = POSITION) in vec4 position;
layout(location = TEXCOORD0) in vec2 uv;
out vec2 vUV;

void main()
{
    gl_Position = position;
    vUV = uv;
}
)";

const char kFloorPS[] = R"(
uniform sampler2D s0;
in vec2 vUV;

void main()
{
    oC0 = texture(s0, vUV);
}
)";

void BM_Floor(benchmark::State& state)
{
    using D = IceGraDevice;
    std::unique_ptr<IceHostWindow> host = iceCreateHostWindowSDL();
    IceHostWindowParams params;
    params.title = "floor";
    params.rect = {0, 0, kWidth, kHeight};
    params.resizable = false;
    std::string error;
    if (host->createWindow(params, error) != IceHostWindowStatus::Ok)
    {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    {
        IceGraDeviceGL device(iceHostSDLWindow());
        D::PresentParams present;
        if (!device.createDevice(present))
        {
            state.SkipWithError("no OpenGL device");
            host->destroyWindow();
            return;
        }
        // A 512 × 512 picture of half-transparent stripes, as the game's render targets are, over the window.
        constexpr uint32_t kSide = 512;
        IceGraDevObjPtr texture = device.createTexture(kSide, kSide, false, false);
        uint8_t* bits = nullptr;
        uint32_t pitch = 0;
        if (texture && device.lockRect(*texture, 0, 0, kSide, kSide, bits, pitch))
        {
            for (uint32_t y = 0; y < kSide; ++y)
            {
                for (uint32_t x = 0; x < kSide; ++x)
                {
                    uint8_t* p = bits + y * pitch + x * 4;
                    p[0] = static_cast<uint8_t>(x);
                    p[1] = static_cast<uint8_t>(y);
                    p[2] = static_cast<uint8_t>((x / 16 + y / 16) % 2 != 0 ? 255 : 64);
                    p[3] = 160;
                }
            }
            device.unlockRect(*texture);
        }
        const std::vector<D::VertexElement> elements = {{0, D::DeclType::Float4, D::DeclUsage::Position, 0},
                                                        {16, D::DeclType::Float2, D::DeclUsage::TexCoord, 0}};
        IceGraDevObjPtr declaration = device.createVertexDeclaration(elements);
        constexpr uint32_t kStride = 6 * sizeof(float);
        IceGraDevObjPtr vertices = device.createVertexBuffer(4 * kStride, false);
        const float quad[4][6] = {{-1.0f, 1.0f, 0.5f, 1.0f, 0.0f, 0.0f},
                                  {1.0f, 1.0f, 0.5f, 1.0f, 1.0f, 0.0f},
                                  {-1.0f, -1.0f, 0.5f, 1.0f, 0.0f, 1.0f},
                                  {1.0f, -1.0f, 0.5f, 1.0f, 1.0f, 1.0f}};
        if (uint8_t* memory = vertices ? device.lock(*vertices, 0, sizeof quad, true) : nullptr)
        {
            std::memcpy(memory, quad, sizeof quad);
            device.unlock(*vertices);
        }
        IceGraDevObjPtr vs = device.createVertexShader(kFloorVS, "vs_2_0");
        IceGraDevObjPtr ps = device.createPixelShader(kFloorPS, "ps_2_0");
        if (!texture || !declaration || !vertices || !vs || !ps)
        {
            state.SkipWithError("the floor's objects were not made");
        }
        else
        {
            device.setViewport(0, 0, present.backBufferWidth, present.backBufferHeight);
            device.setVertexDeclaration(declaration.get());
            device.setStreamSource(0, vertices.get(), 0, kStride);
            device.setVertexShader(vs.get());
            device.setPixelShader(ps.get());
            device.setTexture(0, texture.get());
            device.setSamplerState(0, D::SamplerState::MinFilter, D::kFilterPoint);
            device.setSamplerState(0, D::SamplerState::MagFilter, D::kFilterPoint);
            device.setRenderState(D::RenderState::AlphaBlendEnable, 1);
            device.setRenderState(D::RenderState::SrcBlend, D::kBlendSrcAlpha);
            device.setRenderState(D::RenderState::DestBlend, D::kBlendInvSrcAlpha);
            int64_t frames = 0;
            cSpan span;
            span.start();
            for (auto _ : state)
            {
                device.clear(D::kClearTarget, 0xFF000000u, 1.0f, 0);
                device.drawPrimitive(D::Primitive::TriangleStrip, 0, 2);
                finishFrame(device);
                (void)device.present();
                ++frames;
            }
            span.stop();
            report(state, span, static_cast<int32_t>(frames), false);
            floorCpuMs = span.cpu * 1000.0 / static_cast<double>(frames);
            state.counters["width"] = present.backBufferWidth;
            state.counters["height"] = present.backBufferHeight;
        }
    }
    host->destroyWindow();
}
BENCHMARK(BM_Floor)->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game's screens ---------------------------------------------------------------------------------------

/// Runs `road` (led to its screen by the caller) through kSettleFrames, then measures kMeasuredFrames.
void measure(benchmark::State& state, cRoadRunner& road, int32_t frameLimit)
{
    cSpan span;
    int32_t width = 0;
    int32_t height = 0;
    // A first start runs full screen, which on the offscreen driver is its own desktop's size: back to the
    // window, made kWidth × kHeight.
    road.call(
        []
        {
            IceSFrameWindow::s_wantWindowed = 1;
            IceSFrameWindow::s_modeRequest = 1;
        });
    // Leaving full screen on the offscreen driver leaves the window at the desktop's size.
    road.waitFrames(5);
    road.call([] { SDL_SetWindowSize(iceHostSDLWindow(), kWidth, kHeight); });
    road.waitFrames(kSettleFrames);
    road.call(
        [&]
        {
            SDL_GL_GetDrawableSize(iceHostSDLWindow(), &width, &height);
            span.start();
        });
    road.waitFrames(kMeasuredFrames);
    road.call([&] { span.stop(); });
    IceDrawCuts::setEnabled(state.range(0) != 0);
    cRoadRunner::cOptions options;
    options.drawEveryFrame = true;
    options.beforeStartup = &installSizedWindow;
    options.frameLimit = frameLimit;
    for (auto _ : state)
    {
        if (!road.run(options))
        {
            IceDrawCuts::setEnabled(true);
            state.SkipWithError(("the road did not reach its screen: " + road.traceText()).c_str());
            return;
        }
    }
    IceDrawCuts::setEnabled(true);
    report(state, span, kMeasuredFrames, true);
    state.counters["width"] = width;
    state.counters["height"] = height;
}

void toTitleMenu(cRoadRunner& road)
{
    road.passFirstStart();
    road.waitForScene(cSceneTitle::kSceneId, 400);
    road.waitFrames(60);
    road.press(cStageOneRoad::kDecide);
    road.waitFrames(10);
}

void BM_Title(benchmark::State& state)
{
    const cEnglishLocale english;
    cRoadRunner road;
    toTitleMenu(road);
    measure(state, road, 2000);
}
BENCHMARK(BM_Title)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Options(benchmark::State& state)
{
    const cEnglishLocale english;
    cRoadRunner road;
    toTitleMenu(road);
    // OPTIONS, the second item.
    cStageOneRoad::press(road, cStageOneRoad::kDown);
    road.press(cStageOneRoad::kDecide);
    road.waitForScene(cSceneOption::kSceneId);
    road.waitUntil(
        []
        {
            const auto* options =
                dynamic_cast<const cSceneOption*>(sApplication::instance()->getMainSceneManager()->getTopScene());
            const cSubMenuOptionMain* menu = options != nullptr ? options->getPageMenu() : nullptr;
            return menu != nullptr && !menu->busy;
        });
    measure(state, road, 2000);
}
BENCHMARK(BM_Options)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StageOne(benchmark::State& state)
{
    const cEnglishLocale english;
    cRoadRunner road;
    cStageOneRoad::cSaveWatch saves(road);
    cStageOneRoad::continueFrom(road, saves, cStageOneRoad::kOpeningSeenSave, cStageOneRoad::kNewVeteranSlot);
    cStageOneRoad::walkRightTo(road, 900.0f, 900);
    measure(state, road, 6000);
}
BENCHMARK(BM_StageOne)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
