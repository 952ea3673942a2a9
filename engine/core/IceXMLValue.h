#pragma once

#include "engine/core/IceTNamedNode.h"
#include "engine/core/IceVariant.h"

#include <cstdint>
#include <map>
#include <utility>

/// A node of an XML value tree: a name, one value and attribute pairs. Trees are built and read in code;
/// there is no reader or writer of XML text.
class IceXMLValue : public IceVariant, public IceTNamedNode<IceXMLValue>
{
public:
    using AttributeMap = std::map<uint32_t, std::pair<IceVariant, IceVariant>>;

    /// Starts with no attributes.
    IceXMLValue(const IceVariant& name, const IceVariant& value) : IceVariant(value), IceTNamedNode(name) {}

    /// The one empty value (empty name and value); it lives for the whole run. Never attach it anywhere.
    static IceXMLValue* empty();

    const AttributeMap& getAttributes() const { return mAttributes; }
    AttributeMap& getAttributes() { return mAttributes; }

private:
    AttributeMap mAttributes;
};
