#pragma once

// Trees of named nodes. Each node owns its children, keeps its tree in the same walk ring as task nodes (see
// IceTreeLinks.h) and indexes its children by the name hash of their names. The value trees and the tree
// view's items are built on it.

#include "engine/core/IceShared.h"
#include "engine/core/IceTreeLinks.h"
#include "engine/core/IceVariant.h"

#include <cstdint>
#include <map>

/// A node whose children are of type T (T derives from IceTNamedNode<T>).
template <class T> class IceTNamedNode : public IceTSharedInstance<IceTNamedNode<T>>, public IceTTreeLinks<T>
{
public:
    using SPtr = IceTSharedPointer<T>;

    explicit IceTNamedNode(const IceVariant& name) : mName(name) {}
    /// Detaches the children front to back; each goes unless it is held elsewhere.
    ~IceTNamedNode() override { this->detachChildren(); }
    IceTNamedNode(const IceTNamedNode&) = delete;
    IceTNamedNode& operator=(const IceTNamedNode&) = delete;

    /// Attaches `child` with its subtree as the last child, moving it from any parent it had, and enters it
    /// in the name index, replacing the child entered under the same name hash. Attaching this node or one
    /// of its ancestors is refused.
    void addChild(T* child)
    {
        if (this->linkChild(child, false))
        {
            mIndex[child->mName.nameHash()] = child;
            child->onAttach();
        }
    }

    /// Removes the node with its subtree from its tree, and the parent's index entry under its name hash,
    /// whichever child that entry names: of two children with one name, detaching either leaves the other
    /// findable only through the children list. Releases the parent's strong pointer, which deletes the node
    /// when nothing else holds it.
    void detach()
    {
        onDetach();
        if (auto* parent = static_cast<IceTNamedNode*>(this->parentLinks()))
        {
            parent->mIndex.erase(mName.nameHash());
        }
        this->unlinkFromTree();
    }

    /// The child last entered under `nameHash`, or null.
    T* findChild(uint32_t nameHash) const
    {
        const auto it = mIndex.find(nameHash);
        return it != mIndex.end() ? it->second : nullptr;
    }

    virtual void onDetach() {}
    virtual void onAttach() {}

    const IceVariant& getName() const { return mName; }

protected:
    /// Counts `node` once for good, so strong pointers to it never delete it: for values kept for the whole
    /// run, even past exit.
    static T* keepForever(T* node)
    {
        node->sharedRetain();
        return node;
    }

private:
    std::map<uint32_t, T*> mIndex;
    IceVariant mName;
};
