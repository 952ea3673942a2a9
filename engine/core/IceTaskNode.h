#pragma once

#include "engine/core/IceTNode.h"

/// A node of a task tree: updated once per frame by the tree walk and removed as soon as it reports itself
/// finished.
class IceTaskNode : public IceTNode<IceTaskNode>
{
    ICE_DECLARE_DTI(IceTaskNode)
    ICE_DECLARE_ITS_TYPE()

public:
    using SPtr = IceTSharedPointer<IceTaskNode>;

    /// The script type information of the object's class; every task that is not a work answers
    /// IceTaskNode's.
    virtual IceITSTypeInfo* getTypeInfo() const;

    /// One frame of the node; true when the node is finished. A plain node is finished at once.
    virtual bool update() { return true; }

    /// Walks the subtree of `root` once in pre-order: every node not inside a skipped subtree gets one
    /// update; a finished node is detached at once with its subtree, which is not updated this frame.
    /// Nodes attached during the walk after the current position are updated in the same walk. An update
    /// must not detach or release its own node or an ancestor of it; a node that wants to go reports itself
    /// finished.
    static void updateTree(IceTaskNode* root);

    /// The object as a task node when its class record descends from IceTaskNode's; null otherwise or for
    /// a null object.
    static IceTaskNode* dynamicCast(IceObject* object);

    /// While set, the walk passes over this node and its whole subtree.
    bool isSkip() const { return mSkip; }
    void setSkip(bool skip) { mSkip = skip; }

private:
    bool mSkip = false;
};
