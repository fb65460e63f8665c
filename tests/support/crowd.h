// A crowd of scripted processes that keep to the protocol but take their turns at random.
//
// A real process answers at once. These let messages wait, so that a seed decides how attaching, detaching,
// registering, unregistering and dying fall between the steps of each other's installations.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vek::test::script {

class Crowd {
public:
    /// Three processes on each of the named brokers.
    Crowd(const std::vector<std::string>& brokers, uint32_t seed);
    ~Crowd();

    void churn(int steps);

    /// Everybody detaches and unregisters, and stays connected.
    void withdraw();

    /// Lets everybody answer until each client is connected exactly if its server is registered, each proxy
    /// is accounted for, and a request of every connected client comes back to it. Gives what still is not so
    /// when the time has run out; else nothing.
    [[nodiscard]] std::string settle();

private:
    class Member;

    size_t below(size_t count) { return random_() % count; }
    void act(std::unique_ptr<Member>& member);
    std::string fault() const;

    std::vector<std::unique_ptr<Member>> members_;
    std::mt19937 random_;
};

} // namespace vek::test::script
