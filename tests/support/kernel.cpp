#include <vek/os/loop.h>

#include <support/kernel.h>

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <thread>

#include <unistd.h>

namespace vek::test {

namespace {

using Clock = std::chrono::steady_clock;

/// The longest time between two looks at a condition.
constexpr std::chrono::milliseconds glance{2};

constinit const cbrec do_nothing{nullptr, [](void*, void*) {}};

/// Repeats `step` until the condition holds, the time is up, or a step gives false.
bool repeat_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout, bool (*step)())
{
    const auto deadline = Clock::now() + timeout;
    while (!condition())
        if (Clock::now() >= deadline || !step())
            return false;
    return true;
}

bool turn()
{
    return loop_turn(glance.count()) >= 0;
}

bool turn_or_sleep()
{
    if (!turn())
        std::this_thread::sleep_for(glance);
    return true;
}

std::function<bool()> crowd_dispersed;
char crowd_keys[kernel_event_capacity];

void crowd_event(void*, void* key);
constinit const cbrec crowd{crowd_keys, crowd_event};

/// Two, so that the queue stays full while other events leave it. The second is mostly dropped.
void crowd_event(void*, void* key)
{
    if (!crowd_dispersed()) {
        kernel_event_trigger(key, &crowd);
        kernel_event_trigger(key, &crowd);
    }
}

} // namespace

void crowd_the_queue(std::function<bool()> dispersed)
{
    crowd_dispersed = std::move(dispersed);
    for (char& key : crowd_keys)
        kernel_event_trigger(&key, &crowd);
}

std::string unique_name(const std::string& stem)
{
    // Process ids alone repeat from one container to the next, while names may be shared.
    return stem + '-' + std::to_string(getpid()) + '-' + std::to_string(std::random_device{}());
}

bool run_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    return repeat_until(condition, timeout, turn);
}

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    return repeat_until(condition, timeout, turn_or_sleep);
}

void run_pending()
{
    const auto is_idle = [] { return loop_turn(0) <= 0; };
    EXPECT_TRUE(repeat_until(is_idle, patience, [] { return true; })) << "the loop never falls idle";
}

void run_for(std::chrono::milliseconds duration)
{
    repeat_until([] { return false; }, duration, turn_or_sleep);
}

TestKernel::TestKernel(std::vector<sysmodule> modules, std::string name)
    : modules_(std::move(modules)),
      name_(std::move(name)), on_startup_{&started_,
                                          [](void* started, void*) { *static_cast<bool*>(started) = true; }}
{
    if (!kernel_init(name_.c_str(), modules_.data(), modules_.data() + modules_.size()))
        throw std::runtime_error("the kernel '" + name_ + "' did not start");
    kernel_cbstartup_attach(&on_startup_);
    kernel_cbshutdown_attach(&do_nothing);
    kernel_cbexit_attach(&do_nothing);
    loop_turn(0);
}

void TestKernel::stop()
{
    kernel_abort();
}

} // namespace vek::test
