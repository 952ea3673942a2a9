#pragma once

#include "engine/core/IceObjParams.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceTask.h"
#include "engine/world/IceObjSeq.h"
#include "game/framework/cScene.h"

#include <array>
#include <cstdint>
#include <list>

class IceWndView;

/// The parameters a scene is pushed with. The stack entry holds the reference, so the scene can be rebuilt
/// with them; the scene itself keeps a plain pointer. Always built as a subclass.
class cSceneParams : public IceTSharedInstance<cSceneParams>
{
public:
    using SPtr = IceTSharedPointer<cSceneParams>;
    ~cSceneParams() override = default;
};

/// One place of the scene stack. The scene is empty while the scene is ended but kept for a rebuild (and
/// reads empty once the scene has gone by itself).
struct cSceneStackEntry
{
    int32_t id = 0;
    IceWeakLink<cScene> scene;
    cSceneParams::SPtr params;
};

/// The stack of scenes shown in one game view, identified by number; it builds, suspends, resumes, ends and
/// rebuilds them as they are pushed and popped, and draws the fade object and the brightness overlay over
/// every scene of its view.
class cSceneManager : public IceTask
{
public:
    static constexpr int32_t kFirstSceneId = 1;
    static constexpr int32_t kLastSceneId = 22;
    static constexpr int32_t kBootSceneId = 1;
    /// The sprite set and motion of both full-screen objects, drawn last in the view.
    static constexpr const char* kFadeSpriteSet = "BlackBg00.osb";
    static constexpr const char* kFadeMotion = "BlackBg";
    static constexpr int32_t kFadePriority = 63;

    /// Makes the scene of one id: (manager, view, params (may be null), parent scene (null unless overlay)).
    using cSceneFactory = cScene* (*)(cSceneManager* manager, IceWndView* view, cSceneParams* params,
                                      cScene* parent);

    /// Puts the factory of a scene id (1-22) into the table every manager builds from; null takes it out.
    /// Ids outside the range are refused.
    static bool registerScene(int32_t id, cSceneFactory factory);
    static cSceneFactory findFactory(int32_t id);
    /// Puts the factory of every scene the game has built into the slots that hold none, so a test that put
    /// its own scene in a slot keeps it. The table sits with the scenes (game/scene/cSceneTable.cpp).
    static void registerGameScenes();
    static bool isSceneId(int32_t id) { return id >= kFirstSceneId && id <= kLastSceneId; }

    /// Told after every push, pop and replace with the id then on top (0 for an empty stack); null for
    /// nobody. Lets a test follow the road of scenes, even through one that leaves in the frame it came.
    using cTopObserver = void (*)(const cSceneManager& manager, int32_t topId);
    static void setTopObserver(cTopObserver observer) { sTopObserver = observer; }

    /// `view` and `transformParent` are borrowed and outlive the manager.
    cSceneManager(IceWndView* view, IceObjParams* transformParent);
    ~cSceneManager() override;

    /// The scene of `id` from the table; a scene id whose scene is not built yet gives the placeholder,
    /// any other id null.
    cScene* createScene(int32_t id, cSceneParams* params, cScene* parent);
    /// Pushes a new scene over the top one, which ends (kept for a rebuild) with `endCurrent`, else is
    /// suspended and still drawn with `keepDrawing`. False, with nothing changed, for an id outside 1-22.
    bool push(int32_t id, cSceneParams* params, bool endCurrent, bool keepDrawing);
    /// Ends up to `count` scenes from the top and resumes (or rebuilds) the one that is then on top.
    void pop(int32_t count);
    /// Ends up to `count` scenes from the top and runs a new one on top; the uncovered one is not resumed.
    /// False, with nothing changed, for an id outside 1-22.
    bool replace(int32_t id, cSceneParams* params, int32_t count);

    /// Fades over `frames` updates (one step per update, whatever the speed).
    void startFadeOut(float frames);
    void startFadeIn(float frames);
    void startFadeOutWhite(float frames);
    void startFadeInWhite(float frames);
    bool isFading() const { return mFading; }

    /// The brightness overlay follows the application's brightness factor every frame.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    /// Arguments of the fade coroutines.
    struct IceCoArgsfade : IceCoArgs
    {
        IceCoArgsfade(float f, bool out, bool white) : frames(f), fadeOut(out), toWhite(white) {}
        float frames;
        bool fadeOut;
        bool toWhite;
    };
    bool fade(IceContext& ctx, IceContext::Stack& st);

    IceWndView* getView() const { return mView; }
    IceObjParams* getTransformParent() const { return mTransformParent; }
    const std::list<cSceneStackEntry>& getStack() const { return mStack; }
    /// The scene on top of the stack, or null.
    cScene* getTopScene() const;
    int32_t getTopId() const { return mStack.empty() ? 0 : mStack.back().id; }
    IceObjSeq* getFadeObject() const { return mFadeObject.get(); }
    IceObjSeq* getBrightnessOverlay() const { return mBrightnessOverlay.get(); }

private:
    IceObjSeq::SPtr makeFadeObject();
    void startFade(float frames, bool fadeOut, bool toWhite);
    /// Ends up to `count` entries from the top.
    void removeEntries(int32_t count);
    void appendScene(int32_t id, cScene* scene, cSceneParams* params, int32_t previousId);
    void tellTop() const;

    static std::array<cSceneFactory, kLastSceneId + 1> sFactories;
    inline static cTopObserver sTopObserver = nullptr;

    IceWndView* mView;
    IceObjParams* mTransformParent;
    std::list<cSceneStackEntry> mStack;
    IceObjSeq::SPtr mFadeObject;
    IceObjSeq::SPtr mBrightnessOverlay;
    bool mFading = false;
};

/// Stands for a scene whose class is not built yet: it takes itself off the stack in its first frame.
class cScenePlaceholder : public cScene
{
public:
    cScenePlaceholder(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    bool popSelf(IceContext& ctx, IceContext::Stack& st);

private:
    cSceneParams* mParams;
};
