#pragma once

/// Joins the world engine to start-up, which lives in a lower layer and cannot name it: fills the start-up
/// rows of the hit, scroll and set engines and the scene context service.
class IceWorldFrameLink
{
public:
    /// From now on start-up creates the four world services.
    static void install();
};
