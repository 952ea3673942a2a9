/*
 * Fills the under screen with one colour. colourOf reads the colour record, or reports to stderr
 * and falls back to kDefaultColour. The constructor sets that colour as the clear colour of the
 * view's pass and of both of the scene's own passes.
 */
#include "game/scene/cSceneColor.h"

#include "engine/render/IceWndView.h"
#include "game/scene/cSceneColorParams.h"

#include <cstdio>

namespace
{
IceColor colourOf(const cSceneParams* params)
{
    const auto* colour = dynamic_cast<const cSceneColorParams*>(params);
    if (colour == nullptr)
    {
        std::fprintf(stderr, "game: the colour scene has no colour record; the under screen is black.\n");
        return cSceneColor::kDefaultColour;
    }
    return {colour->rgba[0], colour->rgba[1], colour->rgba[2], colour->rgba[3]};
}
} // namespace

cSceneColor::cSceneColor(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
    : cSceneUnderScreen(manager, view, params, parent, kFadeFrames), mColour(colourOf(params))
{
    // The whole under screen: the view behind the scene and the scene's own passes.
    if (view != nullptr)
    {
        // With no view, only the scene's two passes are set.
        view->getPass()->setClearColor(mColour);
    }
    getColourPass()->setClearColor(mColour);
    getNormalPass()->setClearColor(mColour);
}

cScene* cSceneColor::make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    return new cSceneColor(manager, view, params, parent);
}
