#pragma once

// Tree nodes: the base of every node of a task tree and the linking template. How the nodes of a tree are
// linked is in IceTreeLinks.h.

#include "engine/core/IceObject.h"
#include "engine/core/IceTreeLinks.h"

#include <cstdint>

class IceTNodeBase : public IceObject
{
    ICE_DECLARE_DTI(IceTNodeBase)
    ICE_DECLARE_ITS_TYPE()

public:
    using SPtr = IceTSharedPointer<IceTNodeBase>;

    /// Object kind of a work; the engine itself never reads it.
    uint32_t getType() const { return mType; }
    void setType(uint32_t type) { mType = type; }

private:
    uint32_t mType = 0;
};

/// A node whose children are of type T (T derives from IceTNode<T>). A node is owned by its parent
/// through a strong pointer; a node without a parent is the root of a ring of its own.
template <class T> class IceTNode : public IceTNodeBase, public IceTTreeLinks<T>
{
public:
    IceTNode() = default;
    ~IceTNode() override { this->detachChildren(); }
    IceTNode(const IceTNode&) = delete;
    IceTNode& operator=(const IceTNode&) = delete;

    /// Attaches `child` with its subtree as the last child, walked after this node's existing descendants.
    /// A child that had a parent is moved. Attaching this node or one of its ancestors is refused.
    void addChildTask(T* child) { attach(child, false); }
    /// As addChildTask, but the child's subtree is walked right after this node, before its earlier children.
    void addChildTaskFirst(T* child) { attach(child, true); }

    /// Removes the node with its subtree from its tree. Releases the parent's strong pointer, which deletes
    /// the node when nothing else holds it: the caller must not touch the node afterwards unless it holds it.
    void detach();

    /// Called when the node is being removed from its parent (also by a detach without a parent).
    virtual void onDetach() {}
    /// Called on every node of a subtree that leaves its parent, the subtree's root first, before the links
    /// are cut (also when the parent is being destroyed, or the subtree moves to another parent). Whatever
    /// the node put outside the tree for as long as it runs in it (draw-list links) goes here: a node that
    /// someone else keeps alive stops there, and its transform parent may be gone by its next use. Must not
    /// change the tree.
    virtual void onLeaveTree() {}
    /// Called after the node has been linked under a parent.
    virtual void onAttach() {}

    /// Name hash of the set layer that created the object; stored for game code, never read here.
    uint32_t getPlacement() const { return mPlacement; }
    void setPlacement(uint32_t placement) { mPlacement = placement; }

private:
    void attach(T* child, bool first)
    {
        if (this->linkChild(child, first))
        {
            child->onAttach();
        }
    }

    uint32_t mPlacement = 0;
};

template <class T> void IceTNode<T>::detach()
{
    onDetach();
    if (this->hasParent())
    {
        const T* const last = this->getLast();
        for (T* node = static_cast<T*>(this);; node = node->getNext())
        {
            node->onLeaveTree();
            if (node == last)
            {
                break;
            }
        }
    }
    this->unlinkFromTree();
}
