#pragma once

// Tree nodes: the base of every node of a task tree and the linking template.
//
// Besides the parent/children structure, all nodes of one tree form one circular doubly linked ring in
// walk (pre-order) order, and every node knows the last node of its own subtree. The walk therefore needs
// no recursion and no stack: a subtree is the stretch from a node to its last, and passing over it is one
// step to the successor of that last.

#include "engine/core/IceObject.h"

#include <cassert>
#include <cstdint>
#include <list>
#include <utility>

class IceTNodeBase : public IceObject
{
    ICE_DECLARE_DTI(IceTNodeBase)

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
template <class T> class IceTNode : public IceTNodeBase
{
public:
    using ChildList = std::list<IceTSharedPointer<T>>;

    IceTNode() : mParent(nullptr), mPrev(this), mNext(this), mLast(this) {}
    ~IceTNode() override;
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
    /// Called after the node has been linked under a parent.
    virtual void onAttach() {}

    T* getParent() const { return self(mParent); }
    /// Neighbours in the walk ring.
    T* getPrev() const { return self(mPrev); }
    T* getNext() const { return self(mNext); }
    /// The last node of this node's subtree in walk order; the node itself when it has no descendants.
    T* getLast() const { return self(mLast); }
    /// Children in order of attachment, newest last.
    const ChildList& getChildren() const { return mChildren; }
    uint32_t getChildCount() const { return static_cast<uint32_t>(mChildren.size()); }

    /// Name hash of the set layer that created the object; stored for game code, never read here.
    uint32_t getPlacement() const { return mPlacement; }
    void setPlacement(uint32_t placement) { mPlacement = placement; }

private:
    // The links are kept as IceTNode pointers: a new node links to itself before T's part is built, and the
    // downcast to T happens only when a fully built node is handed out.
    static T* self(IceTNode* node) { return static_cast<T*>(node); }

    void attach(T* child, bool first);
    bool isSelfOrAncestor(const IceTNode* node) const;

    IceTNode* mParent;
    IceTNode* mPrev;
    IceTNode* mNext;
    IceTNode* mLast;
    ChildList mChildren;
    // Valid exactly while mParent is set.
    typename ChildList::iterator mEntry{};
    uint32_t mPlacement = 0;
};

template <class T> IceTNode<T>::~IceTNode()
{
    while (!mChildren.empty())
    {
        mChildren.front()->detach();
    }
}

template <class T> bool IceTNode<T>::isSelfOrAncestor(const IceTNode* node) const
{
    for (const IceTNode* a = this; a != nullptr; a = a->mParent)
    {
        if (a == node)
        {
            return true;
        }
    }
    return false;
}

template <class T> void IceTNode<T>::attach(T* child, bool first)
{
    IceTNode* node = child;
    assert(node != nullptr && !isSelfOrAncestor(node));
    if (node == nullptr || isSelfOrAncestor(node))
    {
        return;
    }
    const IceTSharedPointer<T> hold(child);
    node->detach();

    mChildren.push_back(hold);
    node->mEntry = std::prev(mChildren.end());

    IceTNode* const oldLast = mLast;
    IceTNode* const after = first ? this : oldLast;
    IceTNode* const successor = after->mNext;
    node->mPrev = after;
    node->mLast->mNext = successor;
    successor->mPrev = node->mLast;
    after->mNext = node;
    node->mParent = this;

    // Only when the child lands at the end of this subtree do this node's and its ancestors' lasts move.
    if (after == oldLast)
    {
        for (IceTNode* a = this; a != nullptr && a->mLast == oldLast; a = a->mParent)
        {
            a->mLast = node->mLast;
        }
    }
    node->onAttach();
}

template <class T> void IceTNode<T>::detach()
{
    onDetach();

    IceTNode* const parent = mParent;
    for (IceTNode* a = parent; a != nullptr && a->mLast == mLast; a = a->mParent)
    {
        a->mLast = mPrev;
    }

    IceTNode* const before = mPrev;
    IceTNode* const successor = mLast->mNext;
    successor->mPrev = before;
    before->mNext = successor;
    mLast->mNext = this;
    mPrev = mLast;

    if (parent != nullptr)
    {
        mParent = nullptr;
        // The element leaves the list before its pointer is released, so a destructor that runs from the
        // release finds the parent's list already consistent.
        IceTSharedPointer<T> hold = std::move(*mEntry);
        parent->mChildren.erase(mEntry);
        mEntry = {};
        hold.reset();
    }
}
