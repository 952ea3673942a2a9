#pragma once

// Kept apart from IceITSTypeInfo.h so that the engine's basic headers can declare their script type
// information without pulling in the registry.

class IceITSTypeInfo;

// A script-visible class writes ICE_DECLARE_ITS_TYPE() in its body: it declares the nested type-information
// class and its one static instance. Both are defined, with every other type's, in IceITSTypes.cpp, in the
// registration order.
#define ICE_DECLARE_ITS_TYPE()                                                                               \
public:                                                                                                      \
    class IceITSTypeInfoImpl;                                                                                \
    static IceITSTypeInfoImpl sITSTypeInfo;
