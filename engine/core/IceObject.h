#pragma once

#include "engine/core/IceShared.h"

#include <cstdint>
#include <type_traits>

class IceObject;

/// A class record: a node of the class tree, found by name hash through a 256-bucket table. Records are
/// built during static initialisation (parents before children, whatever the link order) and live until
/// exit. Records are compared by name hash, not by address.
class IceDTI
{
public:
    /// Stores name and size, hashes the name, hangs the record at the end of its parent's child list (the
    /// root record's when `parent` is null) and at the end of its hash bucket's chain.
    IceDTI(const char* name, IceDTI* parent, uint32_t instanceSize);
    virtual ~IceDTI() = default;
    IceDTI(const IceDTI&) = delete;
    IceDTI& operator=(const IceDTI&) = delete;

    /// A new default-constructed object of the class, or null where the class cannot make one.
    virtual IceObject* createInstance() const { return nullptr; }

    /// Reorders each child list into ascending byte-wise name order (stable), depth first.
    void sortChildrenByName();

    /// The record whose name hashes to `hash`, or null; the first registered wins.
    static IceDTI* findByHash(uint32_t hash);

    /// The nameless record at the top of the class tree.
    static IceDTI& root();

    const char* name() const { return mName; }
    const IceDTI* nextSibling() const { return mNextSibling; }
    const IceDTI* firstChild() const { return mFirstChild; }
    const IceDTI* parent() const { return mParent; }
    uint32_t instanceSize() const { return mInstanceSize; }
    uint32_t nameHash() const { return mNameHash; }

private:
    struct RootTag
    {
    };
    explicit IceDTI(RootTag);

    const char* mName;
    IceDTI* mNextSibling = nullptr;
    IceDTI* mFirstChild = nullptr;
    IceDTI* mParent = nullptr;
    IceDTI* mNextInBucket = nullptr;
    uint32_t mInstanceSize;
    uint32_t mNameHash;
};

/// The record type of class T: its createInstance builds a T when T is default-constructible.
template <class T> class IceTDTI : public IceDTI
{
public:
    using IceDTI::IceDTI;

    IceObject* createInstance() const override
    {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        {
            return new T;
        }
        else
        {
            return nullptr;
        }
    }
};

// A class with a record of its own writes ICE_DECLARE_DTI(Class) in its body and
// ICE_DEFINE_DTI(Class, ParentClass) in its source file. The record is a function-local static, so a
// child's record always builds its parent's first; the registration line builds it during static
// initialisation so the class tree is complete before the program entry.
#define ICE_DECLARE_DTI(Class)                                                                               \
public:                                                                                                      \
    using MyDTI = IceTDTI<Class>;                                                                            \
    static IceDTI& staticDTI();                                                                              \
    const IceDTI* getDTI() const override;

#define ICE_DEFINE_DTI(Class, Parent)                                                                        \
    IceDTI& Class::staticDTI()                                                                               \
    {                                                                                                        \
        static MyDTI dti(#Class, &Parent::staticDTI(), static_cast<uint32_t>(sizeof(Class)));                \
        return dti;                                                                                          \
    }                                                                                                        \
    const IceDTI* Class::getDTI() const { return &staticDTI(); }                                             \
    namespace                                                                                                \
    {                                                                                                        \
    [[maybe_unused]] const IceDTI& kIceDTIRegistration_##Class = Class::staticDTI();                         \
    }

/// Root of every task and tree node.
class IceObject : public IceTSharedInstance<IceObject>
{
public:
    using SPtr = IceTSharedPointer<IceObject>;
    using MyDTI = IceTDTI<IceObject>;

    virtual ~IceObject() = default;

    static IceDTI& staticDTI();
    /// The record of the object's class.
    virtual const IceDTI* getDTI() const;

    /// Walks from the object's record up to the root; the object when a record on the way has the hash of
    /// `dti`, else null.
    IceObject* castTo(const IceDTI& dti);
    /// As castTo, null for a null object.
    static IceObject* castTo(IceObject* object, const IceDTI& dti);
};
