// Real processes that attach, detach, register, unregister, ask and get killed at random, and the proof that
// all is in order once they stop.
//
// A seed decides the commands. They are given without waiting, so the scheduler decides how they fall between
// each other's messages. For other seeds than the suite's, set GTEST_RANDOM_SEED and add --gtest_shuffle.
#pragma once

#include <support/station.h>

#include <memory>
#include <random>

namespace vek::test {

class Churn {
public:
    /// Three stations on each broker.
    Churn(std::vector<const Broker*> brokers, uint32_t seed);

    void stir(int commands);

    /// Waits until a client is connected exactly if its server is registered and sees that server's state,
    /// every proxy is accounted for, and the connection query agrees. Then each open client must get a
    /// response. Gives what still is not so when the time has run out; else nothing.
    [[nodiscard]] std::string settle();

    /// Everybody detaches and unregisters; then the same, and the processes end in order.
    [[nodiscard]] std::string finish();

private:
    struct Member {
        size_t home; ///< the index of its broker
        std::unique_ptr<Station> station;
        Station::Status status;
    };

    size_t below(size_t count) { return random_() % count; }
    std::string new_value();
    std::string server_name(size_t home);
    std::string random_command(size_t home);
    void restart(Member& member);

    std::string await_order();
    std::string fault();
    std::string server_fault(const Member& owner, const std::string& name) const;
    std::string member_fault(const Member& member) const;
    std::string query_fault(size_t home) const;
    const Member* owner_of(const std::string& server) const;

    std::vector<const Broker*> brokers_;
    std::vector<Member> members_;
    std::mt19937 random_;
};

/// The seed to add to a test's own: 0, unless the run is shuffled.
uint32_t run_seed();

} // namespace vek::test
