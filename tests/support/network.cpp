/*
 * Moves the test process into a user and network namespace of its own, then builds machines there
 * by running `ip` scripts as child processes. An environment variable, set only once entering has
 * succeeded, tells later calls and children that the work is done. Machines need that namespace
 * first; the first one also makes the bridge that the later ones join.
 */
#include <support/network.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sched.h>
#include <unistd.h>

namespace vek::test {

namespace {

/// Holds the identity of the private namespace, so that it proves nothing if inherited outside of it.
constexpr char marker[] = "VEK_PRIVATE_NETWORK";

std::string current_network()
{
    return std::filesystem::read_symlink("/proc/self/ns/net");
}

bool write_file(const char* path, const std::string& text)
{
    // Flushed here so that a refusal by the kernel shows in the stream's state, which is the
    // result.
    return static_cast<bool>(std::ofstream(path) << text << std::flush);
}

Arguments shell(const std::string& script)
{
    // With -e the first failing command ends the script, so `run` notices it. The longer PATH
    // finds `ip` where users do not have the sbin directories.
    return {"sh", "-ec", "PATH=$PATH:/usr/sbin:/sbin; " + script};
}

void run(const Arguments& command)
{
    Process process(command);
    if (process.wait() != 0)
        throw std::runtime_error(command.back() + ": " + process.output());
}

} // namespace

bool in_private_network()
{
    const char* entered = std::getenv(marker);
    return entered && entered == current_network();
}

bool enter_private_network()
{
    if (in_private_network())
        return true;
    // Read before `unshare`, because afterwards the ids are unmapped and would read as the
    // overflow id.
    const std::string user = std::to_string(getuid()), group = std::to_string(getgid());
    // The order matters: an unprivileged process may write gid_map only after setgroups is denied.
    // For user 1000 the map "0 1000 1" makes that one user root inside.
    const bool entered = unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0 &&
                         write_file("/proc/self/setgroups", "deny") &&
                         write_file("/proc/self/uid_map", "0 " + user + " 1") &&
                         write_file("/proc/self/gid_map", "0 " + group + " 1") &&
                         Process(shell("ip link set lo up")).wait() == 0;
    return entered && setenv(marker, current_network().c_str(), true) == 0;
}

void report_no_private_network()
{
    constexpr char reason[] = "This system does not let a user make a private network (unshare -Urn, ip).";
    const char* ci = std::getenv("CI");
    if (ci && std::string_view(ci) == "true")
        FAIL() << reason;
    GTEST_SKIP() << reason;
}

Machine::Machine() : keeper_({"unshare", "--net", "sh", "-c", "echo ready; exec cat"})
{
    // Before "ready" the keeper may still be in our own network, and its pid would lead `ip` and
    // `nsenter` to the wrong namespace.
    if (!in_private_network() || !keeper_.wait_for_line("ready"))
        throw std::runtime_error("a machine needs a private network: " + keeper_.output());

    static int hosts = 1;
    if (hosts == 1)
        run(shell("ip link add name switch type bridge; ip link set switch up; ip address add " +
                  std::string(test_address) + "/24 dev switch"));
    const std::string host = std::to_string(++hosts);
    address_ = "10.77.0." + host;
    switch_port_ = "port" + host;

    run(shell("ip link add name " + switch_port_ + " up master switch type veth peer name eth0 netns " +
              std::to_string(keeper_.pid())));
    run(command(
        shell("ip link set lo up; ip address add " + address_ + "/24 dev eth0; ip link set eth0 up")));
}

Arguments Machine::command(const Arguments& words) const
{
    Arguments whole{"nsenter", "--net=/proc/" + std::to_string(keeper_.pid()) + "/ns/net"};
    whole.insert(whole.end(), words.begin(), words.end());
    return whole;
}

void Machine::cut_off() const
{
    // Only the bridge lets go of the port. Both ends of the cable stay up, so the machine sees no
    // lost link.
    run(shell("ip link set " + switch_port_ + " nomaster"));
}

void Machine::reconnect() const
{
    run(shell("ip link set " + switch_port_ + " master switch"));
}

} // namespace vek::test
