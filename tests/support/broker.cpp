#include <support/broker.h>

#include <sstream>
#include <stdexcept>

namespace vek::test {

namespace {

Arguments local_command(const std::string& name)
{
    return {built("bin/srbsvr"), "--name", name};
}

Arguments networked_command(const std::string& name, const std::string& address, const std::string& domain)
{
    if (!in_private_network())
        throw std::logic_error("a networked broker broadcasts: enter a private network first");
    Arguments command = local_command(name);
    command.insert(command.end(),
                   {"--domain", domain, "--port", std::to_string(Broker::domain_port), "--address", address});
    return command;
}

} // namespace

Broker::Broker(const std::string& name) : Broker(local_command(name), name, "srbsvr: local") {}

Broker::Broker(const std::string& address, const std::string& domain, const std::string& name)
    : Broker(networked_command(name, address, domain), name, ", domain ")
{}

Broker::Broker(const Machine& machine, const std::string& domain, const std::string& name)
    : Broker(machine.command(networked_command(name, machine.address(), domain)), name, ", domain ")
{}

Broker::Broker(const Arguments& command, std::string name, std::string_view ready_line)
    : Process(command), name_(std::move(name))
{
    if (!wait_for_line(ready_line))
        throw std::runtime_error("the broker did not start: " + output());
}

std::string Broker::stop()
{
    signal(SIGINT);
    if (const int status = wait(); status != 0)
        return "exit status " + std::to_string(status) + "\n" + output();

    const std::string text = output();
    const size_t farewell = text.rfind("srbcnct: ");
    if (farewell == std::string::npos)
        return "no counts\n" + text;

    std::string amiss;
    std::istringstream lines(text.substr(farewell));
    for (std::string line; std::getline(lines, line);) {
        const std::string label = line.substr(0, line.find(' '));
        if (label.starts_with("srb") && label.ends_with(':') && !label.ends_with("():") &&
            line != label + " 0")
            amiss += line + '\n';
    }
    return amiss;
}

} // namespace vek::test
