#pragma once

#include "engine/platform/IceSApplication.h"
#include "engine/render/IceSGraEng.h"
#include "engine/render/backend/IceGraBackEnd.h"

#include <functional>
#include <memory>

/// Joins the graphics engine to start-up and to the application's frame, which live in the layer below
/// and cannot name it: fills the graphics engine's start-up row and gives frames their graphics calls.
class IceGraFrameLink final : public IceSApplication::IceGraphics
{
public:
    using BackEndFactory = std::function<std::unique_ptr<IceSGraEng::IceBackEnd>()>;

    /// From now on start-up creates the graphics engine on a back end made by `makeBackEnd` (the one place
    /// the back end is picked), and frames record into and execute through that engine.
    static void install(BackEndFactory makeBackEnd);

    void resetRecordBuffer() override;
    void recordInit() override;
    void recordBeginScene() override;
    void recordEndScene() override;
    void recordFlip() override;
    void handOffAndExecute() override;
    void waitConsumed() override;
};
