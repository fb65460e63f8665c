/*
 * Checks registries that create one object per key, find it again and end it through a handler.
 * The lamp class writes each stage of an object's life and its address to global logs, which the
 * tests compare with an expected sequence. Lamps ties a pool, a handler and a registry together in
 * the order they need. Further tests compare lookups with a model, count key comparisons and
 * memory, and use typed handlers with the key stored behind the object.
 */
#include <vek/objects/objctframe.h>
#include <vek/objects/objctreg.h>

#include <support/heap.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace vek::test {
namespace {

// Both logs outlive a test. The destructor of Lamps empties steps but not visited, so a test that
// compares visited clears it first.
std::string steps;
std::vector<const void*> visited; ///< where each step found its object
bool lamps_fail = false;

struct lamp : objct {};

lamp* lamp_construct(lamp* self)
{
    steps += "construct ";
    visited.push_back(self);
    // The step is logged before the failure, so a refused lamp still leaves "construct " in the
    // log.
    return lamps_fail ? nullptr : self;
}

void lamp_destruct(lamp* self)
{
    steps += "destruct ";
    visited.push_back(self);
}

VEK_DECLARE_CLASS(lamp, objct_ops);
VEK_CLASS(lamp, objct, .construct = adapt<lamp_construct>, .destruct = adapt<lamp_destruct>);
constinit const objct_ops vspec_lamp = objct_table(
    class_lamp,
    [](objct* self) {
        steps += "oninit ";
        visited.push_back(self);
    },
    [](objct* self) {
        steps += "onterm ";
        visited.push_back(self);
    });

/// A registry of lamps with a handler of its own.
struct Lamps : objctreg {
    // Declared before product, whose initializer takes a reference to the pool.
    objalloc pool;
    const objcthnd product;

    explicit Lamps(const objcthnd_ops& frame) : product(objcthnd_for<lamp>(frame, "lamp", pool, class_lamp))
    {
        objcthnd_init(&product);
        objctreg_init(this, &product);
    }

    ~Lamps()
    {
        // Ending the registry ends its remaining objects through the handler, so the handler has
        // to go second. The log is cleared last because those objects still write to it.
        objctreg_term(this);
        objcthnd_term(&product);
        steps.clear();
    }

    void* create(const auto& key) { return objctreg_create_objct(this, &key); }
};

TEST(Registry, MakesOneObjectForAKeyAndLeavesNothingOfAFailure)
{
    Lamps lamps(vspec_strframe);
    const Str key = "desk";
    lamps_fail = true;
    EXPECT_EQ(lamps.create(key), nullptr);
    lamps_fail = false;
    EXPECT_EQ(objctreg_create_objct(&lamps, nullptr), nullptr);
    // A share count of 1 shows that the failed attempt kept no hold on the key's text, and the
    // next check that its element went back to the pool.
    EXPECT_EQ(key.rep->shares, 1);
    EXPECT_EQ(lamps.pool.free.count, lamps.pool.allocated);

    // Drops the "construct " that the refused lamp logged.
    steps.clear();
    void* desk = lamps.create(key);
    // An equal key held in a different string must find the first lamp, which is why the log below
    // contains a single construct.
    EXPECT_EQ(lamps.create(Str("desk")), desk);
    objctreg_clear(&lamps);
    EXPECT_EQ(steps, "construct oninit onterm destruct ");
    EXPECT_EQ(key.rep->shares, 1);
    EXPECT_EQ(inicnt_lamp, 1) << "the handler holds its class";
}

TEST(Registry, DestroyingTheCursorsObjectMakesTheWalkSkipOne)
{
    // This frame has no keys, so each call with null makes another object.
    Lamps lamps(vspec_nullframe);
    void* made[4];
    for (void*& each : made)
        each = objctreg_create_objct(&lamps, nullptr);

    objctreg_destroy_objct(&lamps, objctreg_first(&lamps));
    // Destroying made[0] under the cursor moves the cursor on to made[1], and next then steps past
    // that one to made[2].
    EXPECT_EQ(objctreg_next(&lamps), made[2]);
    objctreg_destroy_objct(&lamps, made[1]);
    EXPECT_EQ(objctreg_first_n(&lamps), made[2]);
    EXPECT_EQ(objctreg_next(&lamps), made[3]);
    EXPECT_EQ(objctreg_next(&lamps), nullptr);
}

TEST(Registry, FindsWhatASearchWouldHoweverItsObjectsChange)
{
    Lamps lamps(vspec_longframe);
    std::vector<std::pair<int32_t, void*>> model;
    std::mt19937 random(1);
    for (int round = 0; round < 20'000; ++round) {
        const int32_t key = random() % 200;
        // Keys can occur twice, because action 0 adds without looking. The model stays in list
        // order, so the first match is the object a search from the front would find.
        const auto match = std::ranges::find(model, key, [](const auto& entry) { return entry.first; });
        // About one lookup in eight runs with an allowance of 0 to 19, and its answer must be the
        // same as with plenty of memory.
        const size_t allowed = random() % 8 == 0 ? random() % 20 : SIZE_MAX;
        void* found = with_scarce_heap(allowed, [&] { return objctreg_find_objct(&lamps, &key); });
        ASSERT_EQ(found, match == model.end() ? nullptr : match->second) << round;

        const uint32_t action = random() % 40;
        if (action == 0) {
            // The object manager is called on the list directly, bypassing the registry's own
            // functions, so the lookup has to cope with objects it was not told about.
            model.emplace_back(key, objctman_create_objct(&lamps, &lamps.objects, &key));
        } else if (!found) {
            model.emplace_back(key, lamps.create(key));
        } else if (action == 1) {
            match->first = random() % 200;
            // The key changes while the object keeps its place, and the new key may equal that of
            // another object.
            ops(lamps.handler).setkey(lamps.handler, found, &match->first);
        } else if (action == 2) {
            objctman_move_objct(&lamps, &lamps.objects, found, &lamps.objects);
            // The object moves to the end of the same list. With duplicate keys this can change
            // which one is found first.
            std::rotate(match, match + 1, model.end());
        } else if (action == 3) {
            objctman_destroy_objct(&lamps, &lamps.objects, found);
            model.erase(match);
        } else if (action < 30) {
            // Actions 4 to 29 end the object, while 30 to 39 leave it alone. That keeps both hits
            // and misses frequent.
            objctreg_destroy_objct(&lamps, found);
            model.erase(match);
        }
    }
}

TEST(Registry, ALargeOneComparesAKeyOnlyOnce)
{
    // Static, because a lambda that becomes a plain function pointer cannot capture a local.
    static int comparisons;
    objcthnd_ops counting = vspec_longframe;
    counting.cmpkey = [](const objcthnd* self, const void* element, const void* key) {
        ++comparisons;
        return vspec_longframe.cmpkey(self, element, key);
    };
    Lamps lamps(counting);
    for (int32_t key = 0; key < 1000; ++key)
        lamps.create(key);

    comparisons = 0;
    // Key 999 belongs to the last of 1000 objects, so a search from the front would compare 1000
    // keys before reaching it.
    EXPECT_EQ(lamps.create(int32_t{999}), element_of(lamps.objects.last));
    EXPECT_EQ(comparisons, 1);
}

TEST(Registry, TheIndexDoesNotGrowWithObjectsThatHaveGone)
{
    constexpr uint32_t living = 50;
    Lamps lamps(vspec_longframe);
    for (int32_t key = 0; key < 20'000; ++key) {
        // Emptying the logs each round keeps their growth out of the memory measured below.
        steps.clear();
        visited.clear();
        const HeapWatch heap;
        lamps.create(key);
        // From the 51st object on, each new one pushes out the oldest, so the keys keep changing
        // while 50 objects live.
        if (lamps.objects.count > living)
            objctreg_destroy_objct(&lamps, objctreg_first_n(&lamps));
        ASSERT_LT(heap.bytes(), 32'768U) << key;
    }
}

TEST(Registry, ATypedFrameIsAHandlerLikeAnyOther)
{
    objalloc pool;
    const Objctframe<Strpair> handler("lamp", &pool, &class_lamp, sizeof(lamp), 0, construct, destruct);
    EXPECT_STREQ(class_of(&handler)->name, "Objctframe<Strpair>");
    ASSERT_EQ(ops(&handler).init(&handler), 0);
    objctreg registry;
    objctreg_init(&registry, &handler);

    const Strpair key("hall", "left"), other("hall", "right");
    void* element = objctreg_create_objct(&registry, &key);
    // Both keys start with hall, so a handler that compared just the first member would return the
    // same element.
    EXPECT_NE(objctreg_create_objct(&registry, &other), element);
    EXPECT_EQ(objctreg_create_objct(&registry, &key), element);
    EXPECT_EQ(str_view(&handler.keyof(element)->second), "left");
    objctreg_term(&registry);
    ops(&handler).term(&handler);

    Lamps keyless(Objctframe<NullKey>::Vspec);
    // The empty key type still takes one byte behind the lamp.
    EXPECT_EQ(keyless.pool.size, sizeof(lamp) + 1);
    EXPECT_NE(keyless.create(NullKey{}), keyless.create(NullKey{}));
    // Unlike the untyped frame without keys, this one needs a key object, and null creates
    // nothing.
    EXPECT_EQ(objctreg_create_objct(&keyless, nullptr), nullptr);
}

TEST(Registry, AnObjectAtAnOffsetIsMadeAndEndedWhereItLies)
{
    // A header of 8 bytes before the object, the key after it.
    constexpr int32_t offset = 8;
    objalloc pool;
    const Objctframe<int32_t> handler("lamp", &pool, &class_lamp, offset + sizeof(lamp), offset, construct,
                                      destruct);
    ASSERT_EQ(ops(&handler).init(&handler), 0);
    EXPECT_EQ(pool.size, offset + sizeof(lamp) + sizeof(int32_t));
    objctreg registry;
    objctreg_init(&registry, &handler);

    steps.clear();
    visited.clear();
    const int32_t key = 7;
    char* element = static_cast<char*>(objctreg_create_objct(&registry, &key));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(*handler.keyof(element), 7);
    // The lamp begins 8 bytes into the element, so its class is read there and not at the address
    // the registry returns.
    EXPECT_EQ(class_of(reinterpret_cast<objct*>(element + offset)), &class_lamp);
    objctreg_term(&registry);
    ops(&handler).term(&handler);
    EXPECT_EQ(steps, "construct oninit onterm destruct ");
    // The four logged steps must each have received the lamp's own address, not the start of the
    // element.
    EXPECT_EQ(visited, std::vector<const void*>(4, element + offset));
}

} // namespace
} // namespace vek::test
