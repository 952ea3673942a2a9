#include "engine/core/IceTaskNode.h"

template class IceTNode<IceTaskNode>;

ICE_DEFINE_DTI(IceTaskNode, IceTNodeBase)

void IceTaskNode::updateTree(IceTaskNode* root)
{
    // Every link is read after the update that may have changed it, and root's last is read afresh each
    // time because updates may attach below the root.
    IceTaskNode* node = root;
    for (;;)
    {
        if (node->mSkip)
        {
            if (node->getLast() == root->getLast())
            {
                return;
            }
            node = node->getLast()->getNext();
            continue;
        }
        if (node->update())
        {
            IceTaskNode* const last = node->getLast();
            if (last == root->getLast())
            {
                node->detach();
                return;
            }
            IceTaskNode* const successor = last->getNext();
            node->detach();
            node = successor;
            continue;
        }
        IceTaskNode* const next = node->getNext();
        if (node == root->getLast())
        {
            return;
        }
        node = next;
    }
}

IceTaskNode* IceTaskNode::dynamicCast(IceObject* object)
{
    return static_cast<IceTaskNode*>(IceObject::castTo(object, staticDTI()));
}
