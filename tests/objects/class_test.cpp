#include <vek/objects/class.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

namespace vek::test {
namespace {

// Three levels below the root. Each step is logged, and the one named in `failing` fails.

std::string steps;
std::string failing;

bool step(const std::string& name)
{
    steps += name + ' ';
    return name != failing;
}

struct logged : objct {
    int* resource[3];
};

template <char level>
struct Level {
    static std::string name(const char* action) { return action + std::string(1, level); }
    static int init() { return step(name("init")) ? 0 : -1; }
    static void term() { step(name("term")); }

    static logged* build(logged* self)
    {
        if (!step(name("+")))
            return nullptr;
        self->resource[level - 'A'] = new int;
        return self;
    }

    static void demolish(logged* self)
    {
        step(name("-"));
        delete self->resource[level - 'A'];
    }
};

#define LOGGED_CLASS(name, base, level)                                                                      \
    VEK_DECLARE_CLASS(name, objct_ops);                                                                      \
    VEK_CLASS(name, base, .class_init = adapt<Level<level>::init>, .class_term = adapt<Level<level>::term>,  \
              .construct = adapt<Level<level>::build>, .destruct = adapt<Level<level>::demolish>);           \
    constinit const objct_ops vspec_##name = objct_table(class_##name)

LOGGED_CLASS(a, objct, 'A');
LOGGED_CLASS(b, a, 'B');
LOGGED_CLASS(c, b, 'C');

using Counts = std::array<int32_t, 4>;

Counts use_counts()
{
    return {inicnt_objct, inicnt_a, inicnt_b, inicnt_c};
}

TEST(Class, IsInitialisedWhileItHasObjectsOrSubclasses)
{
    logged first, second, middle;
    ASSERT_EQ(construct(&class_c, &first, nullptr), &first);
    EXPECT_EQ(std::exchange(steps, ""), "initA initB initC +A +B +C ");
    ASSERT_TRUE(construct(&class_c, &second, nullptr) && construct(&class_b, &middle, nullptr));
    EXPECT_EQ(std::exchange(steps, ""), "+A +B +C +A +B ");
    EXPECT_EQ(use_counts(), (Counts{1, 1, 2, 2}));

    destruct(&first);
    destruct(&second);
    EXPECT_EQ(std::exchange(steps, ""), "-C -B -A -C -B -A termC ");
    destruct(&middle);
    EXPECT_EQ(std::exchange(steps, ""), "-B -A termB termA ");
    EXPECT_EQ(use_counts(), Counts{});
}

TEST(Class, AFailureAtAnyLevelUndoesExactlyWhatWasDone)
{
    const std::pair<const char*, const char*> cases[] = {
        {"initA", "initA "},
        {"initB", "initA initB termA "},
        {"initC", "initA initB initC termB termA "},
        {"+A", "initA initB initC +A termC termB termA "},
        {"+B", "initA initB initC +A +B -A termC termB termA "},
        {"+C", "initA initB initC +A +B +C -B -A termC termB termA "},
    };
    for (const auto& [failure, expected] : cases) {
        failing = failure;
        logged object;
        EXPECT_EQ(construct(&class_c, &object, nullptr), nullptr);
        EXPECT_EQ(std::exchange(steps, ""), expected);
        EXPECT_EQ(use_counts(), Counts{});
    }
    failing.clear();
}

TEST(Class, KnowsItsAncestorsAndAnAbstractOneIsNotBuilt)
{
    EXPECT_TRUE(is_class(&class_c, &class_c) && is_class(&class_objct, &class_c));
    EXPECT_FALSE(is_class(&class_c, &class_a) || is_class(&class_a, nullptr));

    objct object{};
    EXPECT_EQ(construct(&class_objct, &object, nullptr), nullptr);
    EXPECT_EQ(object.vspec, nullptr);
    EXPECT_EQ(inicnt_objct, 0);
}

} // namespace
} // namespace vek::test
