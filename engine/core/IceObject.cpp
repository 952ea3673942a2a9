/*
 * Builds the class-record tree and its hash lookup. Each record's constructor appends it to its
 * parent's child list and to one of 256 bucket chains chosen by the low 8 bits of its name hash.
 * The root record and the bucket table are function-local statics, so they exist before the first
 * record that needs them. IceObject's record hangs directly under the root. castTo climbs an
 * object's record chain, comparing name hashes.
 */
#include "engine/core/IceObject.h"

#include "engine/core/IceNameHash.h"

#include <cstring>

namespace
{
// Must stay a power of two, because a bucket is picked by masking with kBucketCount − 1.
constexpr uint32_t kBucketCount = 256;

IceDTI** buckets()
{
    // A static array, so every bucket starts null before any record registers.
    static IceDTI* table[kBucketCount] = {};
    return table;
}
} // namespace

IceDTI::IceDTI(RootTag) : mName(nullptr), mInstanceSize(0), mNameHash(0) {}

IceDTI::IceDTI(const char* name, IceDTI* parent, uint32_t instanceSize)
    : mName(name), mParent(parent != nullptr ? parent : &root()), mInstanceSize(instanceSize),
      mNameHash(IceNameHash(name))
{
    // Appending keeps each child list in construction order until sortChildrenByName reorders it.
    IceDTI** link = &mParent->mFirstChild;
    while (*link != nullptr)
    {
        link = &(*link)->mNextSibling;
    }
    *link = this;

    // For example, hash 0x1234 masks to bucket 0x34 (52).
    IceDTI** bucket = &buckets()[mNameHash & (kBucketCount - 1)];
    while (*bucket != nullptr)
    {
        bucket = &(*bucket)->mNextInBucket;
    }
    *bucket = this;
}

IceDTI& IceDTI::root()
{
    static IceDTI record{RootTag{}};
    return record;
}

IceDTI* IceDTI::findByHash(uint32_t hash)
{
    // When two records share a hash, both stay in the chain, but the one appended first is
    // returned.
    for (IceDTI* r = buckets()[hash & (kBucketCount - 1)]; r != nullptr; r = r->mNextInBucket)
    {
        if (r->mNameHash == hash)
        {
            return r;
        }
    }
    return nullptr;
}

void IceDTI::sortChildrenByName()
{
    // Selection of the smallest remaining name each round keeps equal names in their old order.
    IceDTI* remaining = mFirstChild;
    IceDTI* sorted = nullptr;
    IceDTI** tail = &sorted;
    while (remaining != nullptr)
    {
        // Starting at &remaining lets the unlink below work even when the head node is the
        // smallest.
        IceDTI** best = &remaining;
        for (IceDTI** it = &remaining; *it != nullptr; it = &(*it)->mNextSibling)
        {
            // A null name compares as the empty string, so it sorts first.
            const char* a = (*it)->mName != nullptr ? (*it)->mName : "";
            const char* b = (*best)->mName != nullptr ? (*best)->mName : "";
            // Strict < keeps the first of equal names. Children "b1", "a", "b2" with the same name
            // "b" come out as a, b1, b2.
            if (std::strcmp(a, b) < 0)
            {
                best = it;
            }
        }
        IceDTI* picked = *best;
        *best = picked->mNextSibling;
        picked->mNextSibling = nullptr;
        *tail = picked;
        tail = &picked->mNextSibling;
    }
    mFirstChild = sorted;
    // Recursion depth equals the depth of the class tree.
    for (IceDTI* child = mFirstChild; child != nullptr; child = child->mNextSibling)
    {
        child->sortChildrenByName();
    }
}

IceDTI& IceObject::staticDTI()
{
    static MyDTI dti("IceObject", &IceDTI::root(), static_cast<uint32_t>(sizeof(IceObject)));
    return dti;
}

const IceDTI* IceObject::getDTI() const
{
    return &staticDTI();
}

namespace
{
// Binding the reference forces the record to be built during static initialisation.
[[maybe_unused]] const IceDTI& kIceDTIRegistration_IceObject = IceObject::staticDTI();
}

IceObject* IceObject::castTo(const IceDTI& dti)
{
    const uint32_t wanted = dti.nameHash();
    for (const IceDTI* r = getDTI(); r != nullptr; r = r->parent())
    {
        if (r->nameHash() == wanted)
        {
            return this;
        }
    }
    return nullptr;
}

IceObject* IceObject::castTo(IceObject* object, const IceDTI& dti)
{
    return object != nullptr ? object->castTo(dti) : nullptr;
}
