#include <support/churn.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace vek::test {

namespace {

constexpr size_t stations_per_broker = 3;
constexpr size_t servers_per_broker = 3;
constexpr size_t clients_per_station = 4;

constexpr const char* steps[] = {"rspSrbRegister", "rspSrbAttach",     "reqSrbSinstall", "rspSrbSinstall",
                                 "reqSrbSinit",    "rspSrbSinit",      "reqSrbSoperate", "reqSrbCinstall",
                                 "rspSrbCinstall", "reqSrbConnect",    "reqSrbCwrite",   "reqSrbCuninstall",
                                 "reqSrbSterm",    "reqSrbSuninstall", "reqSrbSwrite"};

/// By "service:server@process", the processes of a connection point's clients. Beyond a peer they have no
/// name.
using Points = std::map<std::string, std::multiset<std::string>>;

Points parse_points(const std::string& text)
{
    Points points;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line + ' ');
        std::string point;
        std::getline(words, point, ' ');
        std::multiset<std::string>& clients = points[point];
        for (std::string client; std::getline(words, client, ' ');)
            clients.insert(client);
    }
    return points;
}

size_t clients_of(const std::string& server, const Station::Status& status)
{
    return std::ranges::count(status.clients, server, [](const auto& entry) { return entry.second.server; });
}

} // namespace

uint32_t run_seed()
{
    return GTEST_FLAG_GET(shuffle) ? testing::UnitTest::GetInstance()->random_seed() : 0;
}

Churn::Churn(std::vector<const Broker*> brokers, uint32_t seed) : brokers_(std::move(brokers)), random_(seed)
{
    for (size_t i = 0; i < brokers_.size() * stations_per_broker; ++i)
        restart(members_.emplace_back(Member{.home = i / stations_per_broker}));
}

// Stirring

void Churn::restart(Member& member)
{
    if (member.station) {
        member.station->kill();
        EXPECT_EQ(member.station->wait(), Process::killed_by(SIGKILL)) << member.station->output();
    }
    member.station = std::make_unique<Station>(*brokers_[member.home]);
    EXPECT_TRUE(member.station->status()) << member.station->output();
}

std::string Churn::new_value()
{
    return std::to_string(1 + below(INT16_MAX));
}

/// A name is offered on one broker only, so that it is clear which server a client should reach.
std::string Churn::server_name(size_t home)
{
    return "output" + std::to_string(home * servers_per_broker + below(servers_per_broker));
}

std::string Churn::random_command(size_t home)
{
    const std::string client = "dial" + std::to_string(below(clients_per_station));
    const std::string own = server_name(home);
    const std::string any = server_name(below(brokers_.size()));
    const std::string value = new_value();
    const std::string step = steps[below(std::size(steps))];
    const std::pair<size_t, std::string> weighted[] = {
        {50, "attach " + client + ' ' + any},
        {30, "detach " + client},
        {50, "set " + client + ' ' + value},
        {10, "abort " + client},
        {20, "provide " + own + ' ' + value},
        {15, "unregister " + own},
        {15, "open " + own},
        {8, "close " + own},
        {2, "die_at " + step},
    };

    std::vector<std::string> hat;
    for (const auto& [weight, command] : weighted)
        hat.insert(hat.end(), weight, command);
    return hat[below(hat.size())];
}

void Churn::stir(int commands)
{
    constexpr size_t commands_per_kill = 150, commands_per_pause = 12;
    for (int i = 0; i < commands; ++i) {
        Member& member = members_[below(members_.size())];
        // Without the pauses the stations would fall behind, and most commands be killed with them.
        const bool doomed = below(commands_per_kill) == 0, pause = below(commands_per_pause) == 0;
        if (doomed || (pause && !member.station->status()))
            restart(member);
        member.station->tell(random_command(member.home));
    }

    for (Member& member : members_) {
        member.station->tell("die_at");
        if (!member.station->status())
            restart(member);
    }
}

// Checking

const Churn::Member* Churn::owner_of(const std::string& server) const
{
    const auto owner = std::ranges::find_if(
        members_, [&](const Member& member) { return member.status.servers.contains(server); });
    return owner == members_.end() ? nullptr : &*owner;
}

std::string Churn::server_fault(const Member& owner, const std::string& name) const
{
    size_t clients = 0, remote_processes = 0;
    for (const Member& member : members_) {
        clients += clients_of(name, member.status);
        remote_processes += &member != &owner && clients_of(name, member.status) > 0;
    }
    const Station::Server& server = owner.status.servers.at(name);
    if (owner_of(name) != &owner)
        return name + " is registered twice";
    if (server.clients != clients)
        return name + " has a client too many or too few";
    return server.remote_processes == remote_processes ? "" : name + " miscounts its remote processes";
}

std::string Churn::member_fault(const Member& member) const
{
    std::set<std::string> remote_servers;
    for (const auto& [name, client] : member.status.clients) {
        const Member* owner = owner_of(client.server);
        const Station::Server server = owner ? owner->status.servers.at(client.server) : Station::Server{};
        if (client.connected != (owner != nullptr))
            return name + (owner ? " is not connected to " : " is still connected to ") + client.server;
        if (client.open != server.open || (client.open && client.value != server.value))
            return name + " does not see the state of " + client.server;
        if (client.busy)
            return name + " has no response from " + client.server;
        if (owner && owner != &member)
            remote_servers.insert(client.server);
    }

    size_t remote_clients = 0;
    for (const auto& [name, server] : member.status.servers) {
        if (std::string fault = server_fault(member, name); !fault.empty())
            return fault;
        remote_clients += server.clients - clients_of(name, member.status);
    }
    const bool proxies_fit = member.status.server_proxies == remote_servers.size() &&
                             member.status.client_proxies == remote_clients;
    return proxies_fit ? "" : "there is a proxy too many or too few";
}

std::string Churn::query_fault(size_t home) const
{
    const auto seen_as = [&](const Member* member) {
        return member && member->home == home ? member->status.process : "";
    };
    const auto point_of = [&](const std::string& server) {
        return "ianaout:" + server + '@' + seen_as(owner_of(server));
    };

    const std::string answer = brokers_[home]->connections();
    Points reported = parse_points(answer), expected;
    for (const Member& member : members_) {
        for (const auto& [name, client] : member.status.clients)
            if (member.home == home || !seen_as(owner_of(client.server)).empty())
                expected[point_of(client.server)].insert(seen_as(&member));
        // A peer's server stays known here if the client that searched for it left at once.
        for (const auto& [name, server] : member.status.servers)
            if (member.home == home || reported.contains(point_of(name)))
                expected.try_emplace(point_of(name));
    }
    return reported == expected ? "" : "the connection query disagrees:\n" + answer;
}

std::string Churn::fault()
{
    for (Member& member : members_) {
        const std::optional<Station::Status> status = member.station->status();
        if (!status)
            throw std::runtime_error("a station has failed:\n" + member.station->output());
        member.status = *status;
    }
    for (const Member& member : members_)
        if (const std::string fault = member_fault(member); !fault.empty())
            return fault + ", in:\n" + member.station->output();
    for (size_t home = 0; home < brokers_.size(); ++home)
        if (std::string fault = query_fault(home); !fault.empty())
            return fault;
    return {};
}

std::string Churn::await_order()
{
    std::string last;
    return wait_until([&] { return (last = fault()).empty(); }) ? "" : last;
}

std::string Churn::settle()
{
    if (std::string fault = await_order(); !fault.empty())
        return fault;
    const std::string value = new_value();
    for (Member& member : members_)
        for (const auto& [name, client] : member.status.clients)
            member.station->tell("set " + name + ' ' + value);
    if (std::string fault = await_order(); !fault.empty())
        return fault;

    for (const Member& member : members_)
        for (const auto& [name, client] : member.status.clients)
            if (client.open && client.result != std::stoi(value))
                return name + " cannot reach " + client.server + ", in:\n" + member.station->output();
    return {};
}

std::string Churn::finish()
{
    for (Member& member : members_) {
        for (const auto& [name, client] : member.status.clients)
            member.station->tell("detach " + name);
        for (const auto& [name, server] : member.status.servers)
            member.station->tell("unregister " + name);
    }
    if (std::string fault = await_order(); !fault.empty())
        return fault;
    for (Member& member : members_)
        if (member.station->finish() != 0)
            return "a station has ended badly:\n" + member.station->output();
    return {};
}

} // namespace vek::test
