// A real broker: the srbsvr program, under a name that no other has.
#pragma once

#include <support/network.h>

namespace vek::test {

/// Once constructed it is serving. If it does not start, the constructor throws.
class Broker : public Process {
public:
    /// The port of every networked broker here. Each test has its network to itself.
    static constexpr uint16_t domain_port = 4711;

    /// A local broker. Give the name of one that has gone to start that again.
    explicit Broker(const std::string& name = unique_name("broker"));

    /// A networked broker at an address of the test's private network, or on a machine of that network.
    Broker(const std::string& address, const std::string& domain,
           const std::string& name = unique_name("broker"));
    Broker(const Machine& machine, const std::string& domain,
           const std::string& name = unique_name("broker"));

    const std::string& name() const { return name_; }

    /// The answer to a connection query, for a broker that is not on a Machine. Each point is a line of
    /// "service:server@process" and then the process of each client, after a blank.
    std::string connections() const;

    /// Ends the broker in order. Gives what was amiss: the counts that it printed which are not 0, such as
    /// "srblocchn: 1\n" while a process is still connected, and a bad exit status. Empty for a clean end.
    [[nodiscard]] std::string stop();

private:
    Broker(const Arguments& command, std::string name, std::string_view ready_line);

    std::string name_;
};

} // namespace vek::test
