#pragma once

#include "engine/core/IceTNamedNode.h"
#include "engine/core/IceVariant.h"

/// A node of a JSON value tree: a name and one value. Trees are built and read in code; there is no reader
/// or writer of JSON text.
class IceJSONValue : public IceVariant, public IceTNamedNode<IceJSONValue>
{
public:
    IceJSONValue(const IceVariant& name, const IceVariant& value) : IceVariant(value), IceTNamedNode(name) {}

    /// The one empty value (empty name and value) that stands for a missing node; it lives for the whole
    /// run. Compare a node's address with it; never attach it anywhere.
    static IceJSONValue* empty();
};
