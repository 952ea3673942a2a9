/*
 * Supplies the runtime type information declared in IceTNodeBase, naming IceObject as its base.
 */
#include "engine/core/IceTNode.h"

ICE_DEFINE_DTI(IceTNodeBase, IceObject)
