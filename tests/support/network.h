// Private networks, the only place where a networked broker may run, since it broadcasts.
//
// A test moves its own process into a network namespace, and its children are born there. Machines are then
// either loopback addresses (127.0.0.2, 127.0.0.3, ...), which is enough for most tests, or namespaces of
// their own on one Ethernet, whose cable can be pulled.
//
//     TEST(Peering, Works)
//     {
//         VEK_ENTER_PRIVATE_NETWORK();
//         Machine first, second;
//         Broker broker(first, "plant");
//         Process client(first.command(Process::command_for(client_main, {broker.name()})));
#pragma once

#include <support/process.h>

namespace vek::test {

/// Moves this process into a new network that has only a loopback interface, unless it is in one already.
/// To be called before any socket or thread is made. False if the system does not allow it.
[[nodiscard]] bool enter_private_network();

/// Whether this process, or an ancestor, has entered a private network.
bool in_private_network();

/// Skips the test, or with CI=true fails it.
void report_no_private_network();

/// A network namespace with one interface, on a switch that it shares with the other machines. The test's own
/// process is on that switch too, at `test_address`. Throws if the machine cannot be made.
class Machine {
public:
    static constexpr char test_address[] = "10.77.0.1";

    Machine();

    const std::string& address() const { return address_; }

    /// The command that runs `words` on this machine, in the same process.
    Arguments command(const Arguments& words) const;

    /// From then on every packet to or from the machine is lost, and nobody is told.
    void cut_off() const;
    void reconnect() const;

private:
    Process keeper_; ///< a namespace lasts as long as a process is in it
    std::string address_;
    std::string switch_port_;
};

} // namespace vek::test

/// The first statement of a networked test, or of its fixture's SetUp().
#define VEK_ENTER_PRIVATE_NETWORK()                                                                          \
    if (!::vek::test::enter_private_network())                                                               \
    return ::vek::test::report_no_private_network()
