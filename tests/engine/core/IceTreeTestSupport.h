#pragma once

// Named task nodes that log their updates and hooks, a builder for small trees written as "A(B(C D) E)",
// and a check of every ring and subtree invariant.

#include "engine/core/IceTaskNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace icetest
{
/// Logs "X" for an update, "-X" for a detach, "+X" for an attach and "~X" for its destruction.
class Probe : public IceTaskNode
{
public:
    Probe(std::string name, std::string* log) : mName(std::move(name)), mLog(log) {}
    ~Probe() override { note("~"); }

    bool update() override
    {
        note("");
        return onUpdate ? onUpdate(*this) : finish;
    }
    void onDetach() override { note("-"); }
    void onAttach() override { note("+"); }
    void onLeaveTree() override
    {
        if (leaveLog != nullptr)
        {
            *leaveLog += mName;
        }
    }

    const std::string& name() const { return mName; }

    bool finish = false;
    std::function<bool(Probe&)> onUpdate;
    /// Where the node writes its name when it leaves a tree with a subtree it belongs to; null: nowhere.
    std::string* leaveLog = nullptr;

private:
    void note(const char* what)
    {
        if (mLog != nullptr)
        {
            *mLog += what;
            *mLog += mName;
        }
    }

    std::string mName;
    std::string* mLog;
};

inline Probe* probe(IceTaskNode* node)
{
    return static_cast<Probe*>(node);
}

/// Nodes of one or more trees by name. The map holds every node it built, so detached nodes stay
/// inspectable.
class Forest
{
public:
    explicit Forest(std::string* log = nullptr) : mLog(log) {}

    /// Builds "A(B(C D) E)": one letter per node, children in parentheses. Returns the first root.
    Probe* build(const std::string& text)
    {
        size_t pos = 0;
        Probe* first = nullptr;
        parse(text, pos, nullptr, &first);
        return first;
    }

    Probe* operator[](const std::string& name) { return nodes.at(name).get(); }

    std::map<std::string, IceTSharedPointer<Probe>> nodes;

private:
    void parse(const std::string& text, size_t& pos, Probe* parent, Probe** first)
    {
        Probe* last = nullptr;
        while (pos < text.size())
        {
            const char c = text[pos++];
            if (c == '(')
            {
                parse(text, pos, last, first);
            }
            else if (c == ')')
            {
                return;
            }
            else if (c != ' ')
            {
                IceTSharedPointer<Probe> node(new Probe(std::string(1, c), mLog));
                nodes[node->name()] = node;
                if (parent != nullptr)
                {
                    parent->addChildTask(node.get());
                }
                else if (*first == nullptr)
                {
                    *first = node.get();
                }
                last = node.get();
            }
        }
    }

    std::string* mLog;
};

/// The names along the ring from `node` back to it.
inline std::string ringOf(IceTaskNode* node)
{
    std::string out;
    IceTaskNode* n = node;
    do
    {
        out += probe(n)->name();
        n = n->getNext();
    } while (n != node && out.size() < 100);
    return out;
}

/// Checks, from the top of the tree that holds `node`, that the ring holds exactly the tree's nodes with
/// consistent previous links, and that every node's subtree is the contiguous stretch from the node to its
/// last. (Walk order among siblings need not follow the children list: see addChildTaskFirst.)
inline void expectConsistent(IceTaskNode* node)
{
    IceTaskNode* top = node;
    while (top->getParent() != nullptr)
    {
        top = top->getParent();
    }
    std::vector<IceTaskNode*> ring;
    std::map<IceTaskNode*, size_t> pos;
    IceTaskNode* n = top;
    do
    {
        ASSERT_EQ(n->getNext()->getPrev(), n) << probe(n)->name();
        pos[n] = ring.size();
        ring.push_back(n);
        n = n->getNext();
    } while (n != top && ring.size() < 1000);

    std::function<size_t(IceTaskNode*)> check = [&](IceTaskNode* t) -> size_t
    {
        EXPECT_TRUE(pos.count(t)) << probe(t)->name() << " is not in the ring";
        size_t size = 1;
        for (const auto& child : t->getChildren())
        {
            EXPECT_EQ(child->getParent(), t);
            EXPECT_GT(pos[child.get()], pos[t]) << probe(child.get())->name();
            EXPECT_LE(pos[child.get()->getLast()], pos[t->getLast()]) << probe(child.get())->name();
            size += check(child.get());
        }
        EXPECT_EQ(pos[t->getLast()] - pos[t] + 1, size) << probe(t)->name();
        return size;
    };
    EXPECT_EQ(check(top), ring.size());
}
} // namespace icetest
