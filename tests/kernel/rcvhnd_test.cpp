#include <vek/kernel/rcvhnd.h>

#include <gtest/gtest.h>

namespace vek::test {
namespace {

using Numbers = std::vector<int64_t>;

void note_pulse_and_leave(Numbers* heard, pulshnd* handler)
{
    *heard = {handler->code, handler->arg1, handler->arg2};
    pulshnd_unregister(handler);
}

void note_message(Numbers* heard, msghnd* handler)
{
    *heard = {handler->source, handler->type, handler->arg1, handler->arg2};
}

TEST(PulseHandlers, EachCodeLeadsToItsOwnHandler)
{
    constexpr int count = 2000;
    std::vector<pulshnd> handlers(count);
    std::vector<Numbers> heard(count);
    const auto code = [](int i) { return 64 * (i - count / 2); };
    for (int i = 0; i < count; ++i) {
        pulshnd_init(&handlers[i], &heard[i], adapt<note_pulse_and_leave>);
        ASSERT_EQ(pulshnd_register(&handlers[i], code(i)), 0);
    }

    pulshnd latecomer;
    pulshnd_init(&latecomer, nullptr, adapt<note_pulse_and_leave>);
    EXPECT_EQ(pulshnd_register(&latecomer, code(7)), -1);
    EXPECT_EQ(pulshnd_register(&latecomer, -1), -1);
    pulshnd_term(&latecomer);

    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(pulshnd_process(code(i), i, 9), 1);
        ASSERT_EQ(heard[i], (Numbers{code(i), i, 9}));
        ASSERT_EQ(pulshnd_process(code(i), i, 9), 0);
    }
}

TEST(MessageHandlers, TheDefaultTakesWhatNoOtherDoes)
{
    Numbers by_own, by_default;
    msghnd own, fallback, rival;
    msghnd_init(&own, &by_own, adapt<note_message>);
    msghnd_init(&fallback, &by_default, adapt<note_message>);
    msghnd_init(&rival, nullptr, adapt<note_message>);
    ASSERT_EQ(msghnd_register(&own, 5), 0);
    EXPECT_EQ(msghnd_process(1, 6, 2, 3), 0);

    ASSERT_EQ(msghnd_register(&fallback, 0), 0);
    EXPECT_EQ(msghnd_register(&rival, 0), -1);
    EXPECT_EQ(msghnd_process(1, 5, 2, 3), 1);
    EXPECT_EQ(msghnd_process(4, 6, 7, 8), 1);
    EXPECT_EQ(by_own, (Numbers{1, 5, 2, 3}));
    EXPECT_EQ(by_default, (Numbers{4, 6, 7, 8}));

    // The default handler still bears the type 6, which must not cost that type's new handler its place.
    msghnd_unregister(&own);
    ASSERT_EQ(msghnd_register(&own, 6), 0);
    msghnd_unregister(&fallback);
    EXPECT_EQ(msghnd_process(0, 6, 0, 0), 1);
    EXPECT_EQ(msghnd_process(0, 5, 0, 0), 0);
    EXPECT_EQ(msghnd_register(&rival, 0), 0);
    msghnd_term(&rival);
    msghnd_term(&own);
}

} // namespace
} // namespace vek::test
