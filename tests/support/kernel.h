// A kernel in the test's own process, and the ways to turn its loop.
#pragma once

#include <vek/kernel/kernel.h>

#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vek::test {

/// How long a test waits for what must happen. Only a failing test waits that long.
inline constexpr std::chrono::milliseconds patience = std::chrono::seconds(60);

/// `stem` and a suffix that no other call gives, in this process or another.
std::string unique_name(const std::string& stem = "test");

/// Turns the loop until the condition holds. False if it does not in time, or by when the kernel stops.
/// The condition is looked at after every turn, and every few milliseconds in any case.
[[nodiscard]] bool run_until(const std::function<bool()>& condition,
                             std::chrono::milliseconds timeout = patience);

/// The same, but where there is no kernel it sleeps in place of turning the loop: for waiting on other
/// processes.
[[nodiscard]] bool wait_until(const std::function<bool()>& condition,
                              std::chrono::milliseconds timeout = patience);

/// Turns the loop until it has nothing to deliver: whatever the process can do on its own is then done.
void run_pending();

/// Turns the loop for that long. Only for showing that something does not happen.
void run_for(std::chrono::milliseconds duration);

/// Fills the kernel's event queue, so that the next event to be triggered is dropped. Each event of the crowd
/// that runs queues two more until `dispersed` holds, which it asks first, so the queue stays full meanwhile
/// whatever else leaves it. From then on every event that the kernel takes prints the overflow line.
void crowd_the_queue(std::function<bool()> dispersed = [] { return true; });

/// A running kernel whose modules have been started. It prints nothing of its own and never exits the
/// process. If the kernel cannot start, the constructor throws.
class TestKernel {
public:
    explicit TestKernel(std::vector<sysmodule> modules = {}, std::string name = unique_name());
    ~TestKernel() { stop(); }
    TestKernel(const TestKernel&) = delete;
    TestKernel& operator=(const TestKernel&) = delete;

    /// The name by which other processes reach this one.
    const std::string& name() const { return name_; }

    /// Whether every module was constructed.
    bool started() const { return started_; }

    /// Stops the modules in reverse, and then the kernel. Events that are still queued do not run.
    void stop();

private:
    std::vector<sysmodule> modules_;
    std::string name_;
    bool started_ = false;
    cbrec on_startup_;
};

} // namespace vek::test
