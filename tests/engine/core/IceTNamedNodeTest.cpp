/*
 * Tests IceTNamedNode trees, plus IceJSONValue and IceXMLValue built on them. Parents index their
 * direct children by name hash, and all nodes of a tree are threaded in one ring in depth-first
 * order. Item logs detach, attach and destruction hooks into a shared string, so tests can check
 * the order of events. namedRingOf follows getNext until it returns to the start. childrenOf lists
 * direct children in order.
 */
#include "engine/core/IceTNamedNode.h"

#include "engine/core/IceJSONValue.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceXMLValue.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
/// Logs "-X" for a detach, "+X" for an attach and "~X" for its destruction.
class Item : public IceTNamedNode<Item>
{
public:
    Item(const char* name, std::string* log) : IceTNamedNode(name), mLog(log) {}
    ~Item() override { note("~"); }
    void onDetach() override { note("-"); }
    void onAttach() override { note("+"); }

private:
    // Appends the marker, then the node's name. For example, attaching a gives "+a".
    void note(const char* what)
    {
        *mLog += what;
        *mLog += getName().getText();
    }
    std::string* mLog;
};

template <class T> std::string namedRingOf(T* node)
{
    std::string out;
    T* n = node;
    do
    {
        out += n->getName().getText();
        n = n->getNext();
    } while (n != node && out.size() < 100);
    return out;
}

template <class T> std::string childrenOf(T* node)
{
    std::string out;
    for (const auto& child : node->getChildren())
    {
        out += child->getName().getText();
    }
    return out;
}

TEST(IceTNamedNode, ChildrenAreIndexedByNameAndThreadedInWalkOrder)
{
    std::string log;
    Item::SPtr root(new Item("r", &log));
    Item* a = new Item("a", &log);
    Item* b = new Item("b", &log);
    Item* c = new Item("c", &log);
    root->addChild(a);
    root->addChild(b);
    b->addChild(c);
    root->addChild(new Item("d", &log));

    // Attaching first detaches, which calls the hook even for a node without a parent.
    EXPECT_EQ(log, "-a+a-b+b-c+c-d+d");
    // The ring is in walk order: c comes right after b because it is b's child, and d comes last.
    EXPECT_EQ(namedRingOf(root.get()), "rabcd");
    EXPECT_EQ(childrenOf(root.get()), "abd");
    EXPECT_EQ(root->findChild(IceNameHash("b")), b);
    // findChild searches direct children only, so the grandchild c is not found from the root.
    EXPECT_EQ(root->findChild(IceNameHash("c")), nullptr);
    EXPECT_EQ(b->findChild(IceNameHash("c")), c);
    EXPECT_EQ(b->getLast(), c);
    EXPECT_EQ(root->getLast()->getName().getText(), std::string("d"));
    EXPECT_EQ(c->getParent(), b);
}

TEST(IceTNamedNode, DuplicateNamesIndexTheLatestAndEitherDetachClearsTheEntry)
{
    std::string log;
    Item::SPtr root(new Item("r", &log));
    Item::SPtr first(new Item("x", &log));
    Item::SPtr second(new Item("x", &log));
    root->addChild(first.get());
    root->addChild(second.get());
    EXPECT_EQ(root->findChild(IceNameHash("x")), second.get());

    first->detach();
    // The index held second, but detaching the other x still erases the entry. Only the child list
    // keeps second.
    EXPECT_EQ(root->findChild(IceNameHash("x")), nullptr);
    ASSERT_EQ(root->getChildCount(), 1u);
    EXPECT_EQ(root->getChildren().front().get(), second.get());

    root->addChild(first.get());
    // Reattaching makes first the latest x, so it takes the entry.
    EXPECT_EQ(root->findChild(IceNameHash("x")), first.get());
    second->detach();
    EXPECT_EQ(root->findChild(IceNameHash("x")), nullptr);
    EXPECT_EQ(namedRingOf(root.get()), "rx");
}

TEST(IceTNamedNode, AddingAChildOfAnotherParentMovesItsSubtree)
{
    std::string log;
    Item::SPtr left(new Item("L", &log));
    Item::SPtr right(new Item("R", &log));
    Item* m = new Item("m", &log);
    left->addChild(m);
    m->addChild(new Item("n", &log));
    left->addChild(new Item("o", &log));
    right->addChild(new Item("p", &log));
    log.clear();

    right->addChild(m);
    // The move logs only for m. Its child n comes along without hooks.
    EXPECT_EQ(log, "-m+m");
    EXPECT_EQ(left->findChild(IceNameHash("m")), nullptr);
    EXPECT_EQ(right->findChild(IceNameHash("m")), m);
    EXPECT_EQ(namedRingOf(left.get()), "Lo");
    // m's subtree is spliced after p, and n, as the deepest last node, becomes right's last.
    EXPECT_EQ(namedRingOf(right.get()), "Rpmn");
    EXPECT_EQ(right->getLast()->getName().getText(), std::string("n"));
    EXPECT_EQ(m->getParent(), right.get());
}

TEST(IceTNamedNode, DestroyingARootDetachesChildrenFrontToBack)
{
    std::string log;
    {
        Item::SPtr root(new Item("r", &log));
        Item* a = new Item("a", &log);
        root->addChild(a);
        a->addChild(new Item("b", &log));
        root->addChild(new Item("c", &log));
        log.clear();
    }
    // The root dies first. Then its children are detached front to back, and each dies when the
    // detach drops its last reference. a's own death detaches b before c is reached.
    EXPECT_EQ(log, "~r-a~a-b~b-c~c");
}

TEST(IceJSONValue, HoldsANamedValueTree)
{
    IceJSONValue::SPtr settings(new IceJSONValue("settings", ""));
    IceJSONValue* volume = new IceJSONValue("volume", "80");
    settings->addChild(volume);
    IceJSONValue* pad = new IceJSONValue("pad", "");
    settings->addChild(pad);
    pad->addChild(new IceJSONValue("layout", "2"));

    IceJSONValue* found = settings->findChild(IceNameHash("volume"));
    ASSERT_EQ(found, volume);
    EXPECT_EQ(found->getInt(), 80);
    EXPECT_TRUE(found->getName().equals("volume"));
    found->setInt(65);
    // setInt stores its value as text.
    EXPECT_STREQ(settings->findChild(IceNameHash("volume"))->getText(), "65");
    EXPECT_EQ(pad->findChild(IceNameHash("layout"))->getFloat(), 2.0f);
    EXPECT_EQ(settings->findChild(IceNameHash("missing")), nullptr);
}

// Each empty() call returns the same object, and a strong pointer to it does not delete it on
// release.
TEST(IceJSONValue, EmptyValuesAreOneObjectEachThatNothingDeletes)
{
    IceJSONValue* json = IceJSONValue::empty();
    ASSERT_EQ(json, IceJSONValue::empty());
    EXPECT_STREQ(json->getText(), "");
    EXPECT_STREQ(json->getName().getText(), "");
    {
        // A strong pointer to it comes and goes without deleting it.
        IceJSONValue::SPtr held(json);
    }
    EXPECT_STREQ(IceJSONValue::empty()->getName().getText(), "");

    IceXMLValue* xml = IceXMLValue::empty();
    ASSERT_EQ(xml, IceXMLValue::empty());
    {
        IceXMLValue::SPtr held(xml);
    }
    EXPECT_TRUE(IceXMLValue::empty()->getAttributes().empty());
}

TEST(IceXMLValue, KeepsAttributesBesideTheValueTree)
{
    IceXMLValue::SPtr node(new IceXMLValue("item", "text"));
    EXPECT_TRUE(node->getAttributes().empty());
    // Attributes map a name hash to a pair of IceVariant values, here the name and the text "7".
    node->getAttributes()[IceNameHash("id")] = {IceVariant("id"), IceVariant("7")};
    IceXMLValue* child = new IceXMLValue("sub", "1");
    node->addChild(child);

    const auto& attributes = node->getAttributes();
    ASSERT_EQ(attributes.size(), 1u);
    // The attribute text "7" reads back as an int.
    EXPECT_EQ(attributes.at(IceNameHash("id")).second.getInt(), 7);
    EXPECT_TRUE(node->equals("text"));
    EXPECT_EQ(node->findChild(IceNameHash("sub")), child);
    EXPECT_EQ(child->getParent(), node.get());
}
} // namespace
