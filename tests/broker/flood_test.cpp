// Clients that ask again from every response keep their process's channel to the broker busy for good. The
// process must still serve its timers, its other descriptors and its signals meanwhile.

#include <vek/interfaces/wrappers/ianaout.h>
#include <vek/kernel/platform.h>

#include <support/broker.h>
#include <support/client_kernel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

namespace vek::test {
namespace {

/// Answers every request at once, inside the request.
struct Output : IAnaoutAcptHnd {
    double getValue(void*, cltpctxt*) override { return 0; }
    void setValue(void*, cltpctxt* client, double) override { cltpctxt_respond(client, 0); }

    IAnaoutAcptSrb port{this};
};

const ChildMain output_main("flood_output", [](const Arguments& arguments) {
    const ClientKernel kernel(arguments[0]);
    Output output;
    output.port.provide("output");
    svrp_open(output.port.ianaoutPort, &output.port);
    return platform_mainloop();
});

using Clock = std::chrono::steady_clock;

/// A flood that never ended would keep a failing test waiting for good.
Clock::time_point flood_ends;

/// Works a while on every response and asks again, until the flood ends. Since the server answers quicker
/// than its clients take the answers, some always wait in the broker.
struct Asker : IAnaoutCnctHnd {
    void ask() { ianaout_setValue(port.ianaoutPort, &port, 1); }

    void cbRespond(void*, int16_t) override
    {
        if (++responses == 300)
            std::puts("flooding");
        const auto worked = Clock::now() + std::chrono::microseconds(500);
        while (Clock::now() < worked) {
        }
        if (worked < flood_ends)
            ask();
    }

    static inline int responses = 0;
    IAnaoutCnctSrb port{this};
};

/// Floods the output with several clients until its kernel stops, or for 10 s at most, and echoes what it
/// reads meanwhile. A timer ticks all the while, and at the end the process says how late a tick came at
/// most.
const ChildMain flood_main("flood", [](const Arguments& arguments) {
    const ClientKernel kernel(arguments[0]);
    std::deque<Asker> askers(std::stoul(arguments[1]));
    for (Asker& asker : askers)
        asker.port.attach("output");
    if (!run_until([&] { return std::ranges::all_of(askers, [](Asker& a) { return a.port.context.open; }); }))
        return 2;

    struct Ticker {
        tmr timer;
        Clock::time_point due;
        Clock::duration longest{};
    } ticker;
    tmr_init(&ticker.timer, &ticker, [](void* context, tmr* timer) {
        auto* self = static_cast<Ticker*>(context);
        self->longest = std::max(self->longest, Clock::now() - self->due);
        self->due = Clock::now() + std::chrono::milliseconds(timer->period);
        kernel_timer_arm(timer);
    });
    ticker.timer.period = 10;
    ticker.due = Clock::now() + std::chrono::milliseconds(ticker.timer.period);
    kernel_timer_arm(&ticker.timer);

    flood_ends = Clock::now() + std::chrono::seconds(10);
    for (Asker& asker : askers)
        asker.ask();

    while (const std::optional<std::string> line = read_input_line())
        std::printf("read %s\n", line->c_str());
    std::printf(
        "ticks waited %lld ms at most, the flood %s\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(ticker.longest).count()),
        Clock::now() < flood_ends ? "going on" : "over");
    tmr_term(&ticker.timer);
    return 0;
});

TEST(Flood, AProcessWhoseClientsAskAgainFromEveryResponseServesItsLoop)
{
    constexpr auto soon = std::chrono::seconds(2);
    Broker broker;
    Process output(output_main, {broker.name()});
    Process flood(flood_main, {broker.name(), "32"});
    ASSERT_TRUE(flood.wait_for_line("flooding")) << flood.output();

    flood.write_line("hello");
    EXPECT_TRUE(flood.wait_for_line("read hello", soon)) << "its standard input waited";
    flood.signal(SIGTERM);
    EXPECT_EQ(flood.wait(soon), 0) << "it did not end";

    const std::string text = flood.output();
    long long waited = -1;
    char state[16] = {};
    const size_t at = text.find("ticks waited");
    ASSERT_NE(at, std::string::npos) << text;
    ASSERT_EQ(std::sscanf(text.c_str() + at, "ticks waited %lld ms at most, the flood %15s", &waited, state),
              2);
    EXPECT_STREQ(state, "going") << "the flood ended before the process heard the signal";
    EXPECT_LT(waited, 1000) << "the timer waited";
}

} // namespace
} // namespace vek::test
