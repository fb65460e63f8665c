#include <vek/kernel/platform.h>
#include <vek/os/clock.h>
#include <vek/os/loop.h>

#include <support/kernel.h>
#include <support/output.h>

#include <algorithm>
#include <deque>
#include <random>
#include <thread>

namespace vek::test {
namespace {

/// A function that can be queued as an event or armed as a timer.
struct Job {
    explicit Job(std::function<void()> work) : work(std::move(work))
    {
        tmr_init(&timer, this, adapt<&Job::run>);
    }
    ~Job() { tmr_term(&timer); }

    void run() { work(); }
    void queue(void* key = nullptr) { kernel_event_trigger(key, &event); }

    void arm(uint32_t period)
    {
        timer.period = period;
        kernel_timer_arm(&timer);
    }

    std::function<void()> work;
    const cbrec event{this, adapt<&Job::run>};
    tmr timer;
};

class Scheduling : public testing::Test {
protected:
    /// A job that notes its name, and then does `more`.
    Job& job(
        char name, std::function<void()> more = [] {})
    {
        return jobs.emplace_back([=, this] {
            log += name;
            more();
        });
    }

    TestKernel kernel;
    std::deque<Job> jobs;
    std::string log;
};

using Events = Scheduling;
using Timers = Scheduling;

TEST_F(Events, APassRunsOnlyWhatWasQueuedBeforeIt)
{
    Job& later = job('c');
    job('a', [&] { later.queue(); }).queue();
    const cbrec without_context{nullptr, later.event.function};
    kernel_event_trigger(nullptr, &without_context);
    job('b').queue();

    loop_turn(0);
    EXPECT_EQ(log, "ab");
    loop_turn(0);
    EXPECT_EQ(log, "abc");
}

TEST_F(Events, KillingTakesEveryMatchFromAFullRing)
{
    Job& a = job('a');
    Job& b = job('b');
    int key;
    b.queue(&key);
    a.queue(nullptr);
    for (uint32_t i = 2; i < kernel_event_capacity; ++i)
        a.queue(&key);
    kernel_event_kill(&key, &a.event);
    EXPECT_EQ(printed_by(run_pending), "");
    EXPECT_EQ(log, "ba");
}

TEST_F(Events, OneTooManyIsDroppedAndReportedFromThenOn)
{
    const std::string overflow = "!!!!!! EVENT_QUEUE OVERFLOW !!!!!!\n";
    Job& a = job('a');
    for (int i = 0; i < 251; ++i)
        a.queue();
    EXPECT_EQ(printed_by(run_pending).size(), 250 * overflow.size());
    EXPECT_EQ(log.size(), 250U);

    a.queue();
    EXPECT_EQ(printed_by(run_pending), overflow);
    EXPECT_EQ(printed_by([&] { kernel.stop(); }), "evtque_term(): maxsize: 250\n");
}

TEST_F(Events, FromAnotherThreadEndTheSleep)
{
    constexpr int rounds = 2000;
    std::atomic<int> done = 0;
    Job count([&] {
        if (++done == rounds)
            kernel_abort();
        done.notify_one();
    });
    const std::jthread other([&] {
        for (int round = 0; round < rounds; ++round) {
            count.queue();
            done.wait(round);
        }
    });
    platform_mainloop();
    EXPECT_EQ(done, rounds);
}

TEST_F(Events, DoNotRunOnceTheKernelHasStopped)
{
    job('a', kernel_abort).queue();
    job('b').queue();
    EXPECT_EQ(platform_mainloop(), 0);
    EXPECT_EQ(log, "a");
}

TEST_F(Timers, RunByDueTimeAndThenByArmingAcrossTheWrap)
{
    clock_set(UINT32_MAX - 20);
    std::vector<const Job*> expected, ran;
    std::mt19937 random(1);
    for (size_t i = 0; i < 300; ++i)
        jobs.emplace_back([&, i] {
            EXPECT_GE(clock_difference(platform_getclock(), jobs[i].timer.due), 0);
            ran.push_back(&jobs[i]);
        });

    // Most are armed more than once, and some end up disarmed.
    for (int step = 0; step < 1000; ++step) {
        Job& chosen = jobs[random() % jobs.size()];
        std::erase(expected, &chosen);
        if (random() % 4 == 0) {
            kernel_timer_disarm(&chosen.timer);
        } else {
            chosen.arm(random() % 40);
            expected.push_back(&chosen);
        }
    }
    std::ranges::stable_sort(expected, {},
                             [](const Job* job) { return static_cast<int32_t>(job->timer.due); });

    ASSERT_TRUE(run_until([&] { return ran.size() >= expected.size(); }));
    EXPECT_EQ(ran, expected);
}

TEST_F(Timers, ACallbackMayRearmItselfAndDisarmOneThatIsDue)
{
    Job& victim = job('v');
    Job& first = job('a', [&] {
        kernel_timer_disarm(&victim.timer);
        if (log.size() == 1)
            jobs[1].arm(0);
    });
    first.arm(0);
    victim.arm(0);
    job('b').arm(0);
    tmr silent;
    tmr_init(&silent, nullptr, nullptr);
    kernel_timer_arm(&silent);

    ASSERT_TRUE(run_until([&] { return log.size() == 3; }));
    EXPECT_EQ(log, "aba");
    EXPECT_EQ(silent.state, TimerState::Idle);
}

TEST_F(Timers, ThoseThatExpireInANestedPassRunBeforeTheRestOfTheOuterOne)
{
    Job& inner = job('c');
    job('a', [&] {
        inner.arm(0);
        EXPECT_TRUE(run_until([&] { return log.find('c') != std::string::npos; }));
    }).arm(0);
    job('b').arm(0);
    ASSERT_TRUE(run_until([&] { return log.size() == 3; }));
    EXPECT_EQ(log, "acb");
}

TEST_F(Timers, AreNotStarvedByAnEventThatRequeuesItselfAndRearmsAnother)
{
    Job& never = job('n');
    Job busy([&] {
        never.arm(1'000'000);
        busy.queue();
    });
    busy.queue();
    job('t', kernel_abort).arm(5);
    platform_mainloop();
    EXPECT_EQ(log, "t");
}

TEST_F(Timers, AreForgottenWhenTheKernelStops)
{
    job('a', kernel_abort).arm(0);
    Job& expired = job('b');
    Job& armed = job('c');
    expired.arm(0);
    armed.arm(1'000'000);
    platform_mainloop();
    EXPECT_EQ(log, "a");

    // Their stale links must not reach into the lists of the next run.
    const TestKernel second;
    job('d').arm(0);
    kernel_timer_disarm(&armed.timer);
    expired.arm(0);
    ASSERT_TRUE(run_until([&] { return log.size() == 3; }));
    EXPECT_EQ(log, "adb");
}

} // namespace
} // namespace vek::test
