#pragma once

class IceWndView;

/// The debug-text target that works, scenes and stage events carry: the view their debug text would be
/// printed over. It prints nothing by itself; the pointer is borrowed.
class cDebugPrint
{
public:
    explicit cDebugPrint(IceWndView* target = nullptr) : mDebugTarget(target) {}
    virtual ~cDebugPrint() = default;

    IceWndView* getDebugTarget() const { return mDebugTarget; }
    void setDebugTarget(IceWndView* target) { mDebugTarget = target; }

private:
    IceWndView* mDebugTarget;
};
