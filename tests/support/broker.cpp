#include <vek/data/mrcrd.h>

#include <support/broker.h>
#include <support/script.h>

#include <gtest/gtest.h>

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

std::string Broker::connections() const
{
    script::ScriptedProcess asker(name_);
    EXPECT_EQ(asker.exchange(hex("c800 0000 02000000 'x' 00")), hex("0000"));
    const script::Message result = asker.expect(script::QueryResult);
    EXPECT_EQ(result.fields, (std::vector<uint32_t>{0, uint32_t(result.data.size())}));
    asker.die();

    MemoryPort port(result.data);
    Mrcrd points, clients;
    EXPECT_EQ(mrcrd_pull(&points, &port), 0);
    std::string text;
    Str type, name, owner;
    for (uint32_t row = 0; row < points.size(); ++row) {
        mrcrd_read(&points, row,
                   {{"Type", &type}, {"Name", &name}, {"SOwner", &owner}, {"Clients", &clients}});
        text += std::string(str_text(&type)) + ":" + str_text(&name) + "@" + str_text(&owner);
        for (uint32_t client = 0; client < clients.size(); ++client)
            if (mrcrd_read(&clients, client, {{"COwner", &owner}}) == 0)
                text += std::string(" ") + str_text(&owner);
        text += '\n';
    }
    return text;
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
