#pragma once

// The links of a tree node. Besides the parent/children structure, all nodes of one tree form one circular
// doubly linked ring in walk (pre-order) order, and every node knows the last node of its own subtree. A
// subtree is then the stretch from a node to its last, and a walk needs no recursion and no stack. Task
// nodes and named nodes are both kept this way.

#include "engine/core/IceShared.h"

#include <cassert>
#include <cstdint>
#include <iterator>
#include <list>
#include <utility>

/// The ring part, independent of the node type.
class IceTreeRing
{
protected:
    IceTreeRing() : mParent(nullptr), mPrev(this), mNext(this), mLast(this) {}
    ~IceTreeRing() = default;
    IceTreeRing(const IceTreeRing&) = delete;
    IceTreeRing& operator=(const IceTreeRing&) = delete;

    /// Splices `node`, the root of a ring of its own, in as a child of this node: right after this node when
    /// `first` is set, else after this node's last. Sets its parent.
    void spliceChild(IceTreeRing* node, bool first);

    /// Cuts this node's subtree out of its tree and closes it into a ring of its own. Clears the parent link
    /// and returns the former parent (null for a root).
    IceTreeRing* cutSubtree();

    bool isSelfOrAncestor(const IceTreeRing* node) const;

    IceTreeRing* mParent;
    IceTreeRing* mPrev;
    IceTreeRing* mNext;
    IceTreeRing* mLast;
};

/// The links of a node whose children are of type T (T derives from this class through its node template).
/// A node is owned by its parent through a strong pointer; a node without a parent is the root of a ring of
/// its own.
template <class T> class IceTTreeLinks : public IceTreeRing
{
public:
    using ChildList = std::list<IceTSharedPointer<T>>;

    /// The parent; a node leaving a parent that is being destroyed must ask hasParent instead, since the
    /// parent is no longer a T by then.
    T* getParent() const { return self(mParent); }
    bool hasParent() const { return mParent != nullptr; }
    /// Neighbours in the walk ring.
    T* getPrev() const { return self(mPrev); }
    T* getNext() const { return self(mNext); }
    /// The last node of this node's subtree in walk order; the node itself when it has no descendants.
    T* getLast() const { return self(mLast); }
    /// Children in order of attachment, newest last.
    const ChildList& getChildren() const { return mChildren; }
    uint32_t getChildCount() const { return static_cast<uint32_t>(mChildren.size()); }

protected:
    IceTTreeLinks() = default;
    ~IceTTreeLinks() = default;

    /// Detaches `child` from wherever it was (through T's own detach) and links it with its subtree as the
    /// last child of this node, walked right after this node when `first` is set, else after this node's
    /// existing descendants. Attaching this node or one of its ancestors is refused: false.
    bool linkChild(T* child, bool first)
    {
        IceTTreeLinks* node = child;
        assert(node != nullptr && !isSelfOrAncestor(node));
        if (node == nullptr || isSelfOrAncestor(node))
        {
            return false;
        }
        // The child may be held only by its old parent.
        const IceTSharedPointer<T> hold(child);
        child->detach();
        mChildren.push_back(hold);
        node->mEntry = std::prev(mChildren.end());
        spliceChild(node, first);
        return true;
    }

    /// Cuts the subtree out of its tree and releases the parent's strong pointer, which deletes the node when
    /// nothing else holds it.
    void unlinkFromTree()
    {
        auto* const parent = static_cast<IceTTreeLinks*>(cutSubtree());
        if (parent != nullptr)
        {
            // The element leaves the list before its pointer is released, so a destructor that runs from the
            // release finds the parent's list already consistent.
            IceTSharedPointer<T> hold = std::move(*mEntry);
            parent->mChildren.erase(mEntry);
            mEntry = {};
            hold.reset();
        }
    }

    /// The parent as links, valid also while the parent is being destroyed.
    IceTTreeLinks* parentLinks() const { return static_cast<IceTTreeLinks*>(mParent); }

    /// Detaches the children front to back; for the node's destructor.
    void detachChildren()
    {
        while (!mChildren.empty())
        {
            mChildren.front()->detach();
        }
    }

private:
    // A new node links to itself before T's part is built; the downcast to T happens only when a fully built
    // node is handed out.
    static T* self(IceTreeRing* node) { return static_cast<T*>(static_cast<IceTTreeLinks*>(node)); }

    ChildList mChildren;
    // Valid exactly while mParent is set.
    typename ChildList::iterator mEntry{};
};
