#pragma once

// Once a frame the hit engine finds which attack boxes overlap which body boxes. Each hittable object owns
// one hit-box set; the set registers itself every frame and its box lists are refilled by its owner and its
// sprite sequence. The scene's post-update tests fixed pairs of groups, which writes hit records into both
// sides' hit maps, and then hands every set its records. The engine only points at the current scene's
// group tables, which live in the scene context.
//
// Every order here follows registration and test order, never addresses, so a replay hits in the same
// order every run.

#include "engine/core/IceMatrix.h"
#include "engine/core/IceShared.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class IceObjParams;

class IceSHitEng : public IceTSingleton<IceSHitEng>
{
public:
    class IceHitParams;
    struct IceHitTables;

    /// One hit box, in the local units of its box set's transform: centre, size and category mask, as the
    /// sprite-set file stores them.
    struct IceHitBox
    {
        int32_t centerX = 0;
        int32_t centerY = 0;
        int32_t width = 0;
        int32_t height = 0;
        uint32_t mask = 0;
    };

    /// A run of boxes placed by one transform. Built by the owner (or its sprite sequence) every frame; the
    /// matrix and scales are computed at the entry's first use in a pass and kept for the entry's life.
    struct IceBoxSet
    {
        IceBoxSet() = default;
        IceBoxSet(IceObjParams* source, uint32_t count, const IceHitBox* boxes)
            : source(source), count(count), boxes(boxes)
        {
        }

        /// Borrowed: the transform that places the boxes.
        IceObjParams* source = nullptr;
        uint32_t count = 0;
        /// Borrowed: `count` boxes.
        const IceHitBox* boxes = nullptr;
        /// Source transform up to, not including, the hit root.
        IceMatrix matrix;
        /// Lengths of the matrix's x and y axes.
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        bool computed = false;
    };

    /// One side of an overlapping pair: its set, entry and box, and the box as placed in hit-root space.
    struct IceHitSide
    {
        IceHitParams* params = nullptr;
        const IceBoxSet* boxSet = nullptr;
        const IceHitBox* box = nullptr;
        float centerX = 0.0f;
        float centerY = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    /// What one set learns of one overlapping (attack box, body box) pair.
    struct IceHitRecord
    {
        uint32_t flags = 0;
        IceHitSide own;
        IceHitSide other;
    };

    // Hit record flags.
    static constexpr uint32_t kHitNewAsAttacker = 0x01;
    static constexpr uint32_t kHitNewAsDefender = 0x02;
    static constexpr uint32_t kHitAttacker = 0x04;
    static constexpr uint32_t kHitDefender = 0x08;

    /// Records keyed by the other box's mask after its side's AND, in the order the pass found them.
    using HitMap = std::map<uint32_t, std::vector<IceHitRecord>>;
    /// Receives a set's records once per dispatch; the map is emptied after the call.
    using Callback = void (*)(IceHitParams& params, HitMap& hits);

    /// The hit-box set of one hittable object.
    class IceHitParams
    {
    public:
        /// `owner` (borrowed, may be null) is the object the set belongs to; the engine never reads it.
        explicit IceHitParams(void* owner);
        /// Leaves every group array it is registered in and takes its records out of the other sets' hit
        /// maps, so a set destroyed between registration and the post-update is never reached.
        virtual ~IceHitParams();
        IceHitParams(const IceHitParams&) = delete;
        IceHitParams& operator=(const IceHitParams&) = delete;

        void* getOwner() const { return mOwner; }
        /// A number no other set of this process has had: what the contacts are keyed by, since a new set
        /// may be made at the address of one destroyed.
        uint64_t getSerial() const { return mSerial; }

        /// Group numbers under which the set registers (the game uses 0 to 5).
        int32_t attackGroup = 0;
        int32_t bodyGroup = 0;
        /// Rebuilt by the owner every frame.
        std::vector<IceBoxSet> attackBoxSets;
        std::vector<IceBoxSet> bodyBoxSets;
        /// The body-side sets this set's attack boxes touched in the last pass, by their serials, with a
        /// "seen in this pass" mark. Looked up only, never walked in an order that shows.
        std::map<uint64_t, uint8_t> contacts;
        /// New contacts are reported only against defenders whose new-contact count has reached it.
        uint32_t contactThreshold = 0;
        /// New contacts this set received as defender.
        uint32_t newContactCount = 0;
        HitMap hitMap;
        Callback callback = nullptr;
        /// Set: attackers keep no contacts with this set, so no hit on it is ever flagged as new.
        uint8_t noContactBookkeeping = 0;
        /// Clear: the set is passed over as defender.
        uint8_t bodyActive = 1;
        /// Clear: the set is passed over as attacker.
        uint8_t attackActive = 1;

    private:
        friend class IceSHitEng;

        void* mOwner;
        uint64_t mSerial;
        /// The tables whose arrays hold this set; a set registered in two scenes' tables is in both.
        std::vector<IceHitTables*> mRegisteredIn;
    };

    using Group = std::vector<IceHitParams*>;

    /// The hit state of one scene, kept in its scene context.
    struct IceHitTables
    {
        IceHitTables() = default;
        /// Lets go of the sets still registered, so none of them reaches back into freed tables.
        ~IceHitTables();
        IceHitTables(const IceHitTables&) = delete;
        IceHitTables& operator=(const IceHitTables&) = delete;

        /// Group arrays by number; an array is made at its number's first use and never removed. A set
        /// destroyed while registered leaves a null slot behind, which every walk passes over.
        std::map<int32_t, Group> attackGroups;
        std::map<int32_t, Group> bodyGroups;
        /// Box transforms are accumulated up to, not including, this transform; null takes the whole chain.
        IceObjParams* hitRoot = nullptr;
        /// Box masks are ANDed with their side's mask to make the hit-map keys.
        uint32_t attackMask = kDefaultMask;
        uint32_t bodyMask = kDefaultMask;
    };

    /// Only the category bits (28-31) of a box's mask form its key.
    static constexpr uint32_t kDefaultMask = 0xF0000000u;

    struct GroupPair
    {
        int32_t attacker;
        int32_t defender;
    };
    /// Groups whose contacts the normal post-update clears and whose hits it dispatches: 0 to 5.
    static constexpr int32_t kPassGroupCount = 6;
    /// The (attacker, defender) pairs the normal post-update tests, in order. No group attacks itself,
    /// group 4 never attacks, and groups 1 to 3 do not attack group 4.
    static constexpr std::array<GroupPair, 22> kGroupPairs = {{
        {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 0}, {1, 2}, {1, 3}, {1, 5}, {2, 0}, {2, 1},
        {2, 3}, {2, 5}, {3, 0}, {3, 1}, {3, 2}, {3, 5}, {5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4},
    }};

    IceSHitEng() = default;
    ~IceSHitEng() override = default;

    /// The current scene's tables (borrowed), set by the scene context; null before any scene. Without
    /// tables every operation below does nothing.
    void setTables(IceHitTables* tables) { mTables = tables; }
    IceHitTables* getTables() const { return mTables; }

    /// Appends the set to its attack group's and its body group's arrays. A set must register once a frame:
    /// it is entered once per call.
    void registerHitParams(IceHitParams& params);
    /// Empties every group array; the numbers stay.
    void clearAllGroups();
    /// Clears the "seen" mark of every contact of the sets in both arrays of the group.
    void clearGroupContacts(int32_t group);
    /// Tests every active attack box of the attacker group against every active body box of the defender
    /// group (edges touching count) and writes a record into both sides' hit maps for each overlap.
    void testGroupPair(int32_t attacker, int32_t defender);
    /// Calls the callback of every set of the group whose hit map holds records (attack array first, then
    /// body array; once per set), empties those maps, then ends the contacts that were not seen.
    void dispatchGroupHits(int32_t group);

private:
    /// A body box placed for one pair test.
    struct PlacedBox
    {
        IceHitSide side;
        uint32_t key;
        float left;
        float right;
        float bottom;
        float top;
    };

    const Group* findGroup(const std::map<int32_t, Group>& groups, int32_t group) const;
    /// Empties every array of `tables` and tells the sets they left.
    static void releaseAll(IceHitTables& tables);
    /// Takes a dying set out of `tables`: null in its slots, its records out of the other sets' maps.
    static void forget(IceHitTables& tables, const IceHitParams& params);
    /// Places one box of `params` (preparing its entry at first use) and keys it under its side's mask.
    void placeBox(IceHitParams& params, IceBoxSet& boxSet, const IceHitBox& box, uint32_t sideMask,
                  PlacedBox& out) const;

    IceHitTables* mTables = nullptr;
    /// Scratch for the defender boxes of one pair test, kept to avoid an allocation per test.
    std::vector<PlacedBox> mPlaced;
};
