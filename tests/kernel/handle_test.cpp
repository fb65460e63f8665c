#include <vek/kernel/handle.h>

#include <support/heap.h>

#include <gtest/gtest.h>

#include <random>
#include <unordered_set>

namespace vek::test {
namespace {

constinit const HandleKind<int> apple{"apple"};
constinit const HandleKind<int> pear{"pear"};

TEST(Handles, AreFoundOnlyWithTheirKindAndHolder)
{
    int object, alice, bob;
    EXPECT_EQ(handle_find(apple, 0), nullptr);
    Handle handle = handle_issue(apple, &object, &alice);
    const Handle id = handle;

    EXPECT_EQ(handle_find(apple, id), &object);
    EXPECT_EQ(handle_find(pear, id), nullptr);
    for (Handle forged : {0U, id + 1, id ^ 0x10000, UINT32_MAX})
        EXPECT_EQ(handle_find(apple, forged), nullptr);

    EXPECT_EQ(handle_find_held(apple, id, &alice), &object);
    EXPECT_EQ(handle_find_held(apple, id, &bob), nullptr);
    handle_set_holder(id, &bob);
    EXPECT_EQ(handle_find_held(apple, id, &alice), nullptr);
    EXPECT_EQ(handle_find_held(apple, id, &bob), &object);

    handle_revoke(&handle);
    EXPECT_EQ(handle, 0U);
    EXPECT_EQ(handle_find(apple, id), nullptr);
}

TEST(Handles, StayDistinctThroughGrowthAndChurn)
{
    std::vector<int> objects(200'000);
    std::vector<Handle> handles(objects.size());
    std::unordered_set<Handle> ever_issued;
    const uint32_t count_before = handle_count();

    std::mt19937 random(1);
    for (size_t step = 0; step < 3 * objects.size(); ++step) {
        const size_t i = random() % objects.size();
        const Handle old = handles[i];
        handle_revoke(&handles[i]);
        handles[i] = handle_issue(apple, &objects[i]);
        ASSERT_TRUE(ever_issued.insert(handles[i]).second);
        ASSERT_EQ(handle_find(apple, old), nullptr);
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        ASSERT_EQ(handle_find(apple, handles[i]), handles[i] ? &objects[i] : nullptr);
        handle_revoke(&handles[i]);
    }
    EXPECT_EQ(handle_count(), count_before);
}

TEST(Handles, SurviveATableThatCannotGrow)
{
    int object;
    const uint32_t count_before = handle_count();
    std::vector<Handle> issued{handle_issue(apple, &object)};
    issued.reserve(1'000'000);
    const bool refused = with_scarce_heap(0, [&] {
        for (int i = 0; i < 1'000'000; ++i)
            if (!issued.emplace_back(handle_issue(pear, &object)))
                return true;
        return false;
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(handle_find(apple, issued.front()), &object);
    EXPECT_NE(issued.emplace_back(handle_issue(pear, &object)), 0U);

    for (Handle& handle : issued)
        handle_revoke(&handle);
    EXPECT_EQ(handle_count(), count_before);
}

} // namespace
} // namespace vek::test
