/*
 * Keeps the pre-order ring consistent as subtrees are spliced in or cut out, moving the cached
 * last pointer of each ancestor whose subtree ended where the moved stretch starts or ends.
 */
#include "engine/core/IceTreeLinks.h"

void IceTreeRing::spliceChild(IceTreeRing* node, bool first)
{
    IceTreeRing* const oldLast = mLast;
    // With first set the child lands between this node and its old first descendant, so no last
    // changes.
    IceTreeRing* const after = first ? this : oldLast;
    IceTreeRing* const successor = after->mNext;
    node->mPrev = after;
    node->mLast->mNext = successor;
    successor->mPrev = node->mLast;
    after->mNext = node;
    node->mParent = this;

    // Only when the child lands at the end of this subtree do this node's and its ancestors' lasts move.
    if (after == oldLast)
    {
        for (IceTreeRing* a = this; a != nullptr && a->mLast == oldLast; a = a->mParent)
        {
            a->mLast = node->mLast;
        }
    }
}

IceTreeRing* IceTreeRing::cutSubtree()
{
    IceTreeRing* const parent = mParent;
    // Run before the ring is opened, while mPrev still names the node walked just before this
    // subtree, which becomes the new end for ancestors that ended here.
    for (IceTreeRing* a = parent; a != nullptr && a->mLast == mLast; a = a->mParent)
    {
        a->mLast = mPrev;
    }

    IceTreeRing* const before = mPrev;
    IceTreeRing* const successor = mLast->mNext;
    successor->mPrev = before;
    before->mNext = successor;
    // Closing the cut stretch into a ring of its own: last links back to this node.
    mLast->mNext = this;
    mPrev = mLast;
    mParent = nullptr;
    return parent;
}

bool IceTreeRing::isSelfOrAncestor(const IceTreeRing* node) const
{
    for (const IceTreeRing* a = this; a != nullptr; a = a->mParent)
    {
        if (a == node)
        {
            return true;
        }
    }
    return false;
}
