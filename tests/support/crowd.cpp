#include <support/crowd.h>
#include <support/script.h>

#include <gtest/gtest.h>

#include <map>

namespace vek::test::script {

namespace {

constexpr size_t members_per_broker = 3;
constexpr size_t names_per_broker = 2;

/// Contexts are unique across the crowd, so one that turns up in the wrong process is never taken for good.
uint32_t new_context()
{
    static uint32_t last = 0x1000;
    return ++last;
}

template <class Map>
size_t count_where(const Map& map, auto member, uint32_t value)
{
    return std::ranges::count_if(map, [&](const auto& entry) { return entry.second.*member == value; });
}

} // namespace

/// Does to its tables what a process does to its contexts and proxies.
class Crowd::Member {
public:
    struct Server {
        std::string name;
        uint32_t handle;
        size_t remote_count = 0;
    };

    struct Client {
        std::string name;
        uint32_t handle;
        uint32_t connected_to = 0; ///< a server or a server proxy
        bool asked = false, answered = false;
    };

    struct ServerProxy {
        uint32_t relay;
        uint32_t server = 0; ///< travels as the open id
    };

    struct ClientProxy {
        uint32_t handle;
        uint32_t server;
    };

    explicit Member(const std::string& home) : broker(home), process_(home) {}

    void provide(const std::string& name)
    {
        const uint32_t sctxt = new_context();
        if (const uint32_t handle = process_.provide(sctxt, name))
            servers[sctxt] = {name, handle};
    }

    void unregister(uint32_t sctxt)
    {
        process_.send({Unregister, {servers.at(sctxt).handle, sctxt}});
        servers.erase(sctxt);
        std::erase_if(client_proxies, [&](const auto& proxy) { return proxy.second.server == sctxt; });
        disconnect_from(sctxt);
    }

    void attach(const std::string& name)
    {
        const uint32_t cctxt = new_context();
        clients[cctxt] = {name, process_.attach(cctxt, name)};
    }

    void detach(uint32_t cctxt)
    {
        process_.send({Detach, {clients.at(cctxt).handle, cctxt}});
        clients.erase(cctxt);
    }

    /// A request carries its client as the open id, and the response brings that back as the code.
    void ask()
    {
        for (auto& [cctxt, client] : clients)
            if (server_proxies.contains(client.connected_to) && !std::exchange(client.asked, true))
                process_.send(
                    {Cwrite, {server_proxies[client.connected_to].relay, client.handle, 1, 0, cctxt}});
    }

    bool take_message()
    {
        const std::optional<Message> message = process_.poll();
        if (message)
            take(*message);
        return message.has_value();
    }

    const std::string broker;
    std::map<uint32_t, Server> servers;
    std::map<uint32_t, Client> clients;
    std::map<uint32_t, ServerProxy> server_proxies;
    std::map<uint32_t, ClientProxy> client_proxies;

private:
    void disconnect_from(uint32_t sctxt)
    {
        for (auto& [cctxt, client] : clients)
            if (client.connected_to == sctxt)
                client = {client.name, client.handle};
    }

    void take(const Message& m)
    {
        const uint32_t fresh = new_context();
        switch (m.code) {
        case Sinstall: server_proxies[fresh] = {m[0]}; return process_.send({Sinstalled, {m[0], fresh}});
        case Suninstall:
            EXPECT_EQ(server_proxies.erase(m[0]), 1U) << m;
            disconnect_from(m[0]);
            return process_.send({Suninstalled, {m[1]}});
        case Sinit:
            if (!servers.contains(m[0]))
                return;
            ++servers[m[0]].remote_count;
            return process_.send({Sinited, {m[1], m[2], 0, 1, m[0], 0}});
        case Sterm:
            if (servers.contains(m[0]))
                --servers[m[0]].remote_count;
            return process_.send({Stermed, {m[1], m[2]}});
        case Soperate: server_proxies.at(m[0]).server = m[3]; return;
        case Cinstall:
            if (servers.contains(m[1]))
                client_proxies[fresh] = {m[0], m[1]};
            return process_.send({Cinstalled, {m[0], servers.contains(m[1]) ? fresh : 0}});
        case Cuninstall: client_proxies.erase(m[0]); return process_.send({Cuninstalled, {m[1]}});
        case Connect:
            if (clients.contains(m[0]) && (servers.contains(m[1]) || server_proxies.contains(m[1]))) {
                EXPECT_EQ(std::exchange(clients[m[0]].connected_to, m[1]), 0U) << m;
            }
            return;
        case Cwrite:
            if (client_proxies.contains(m[1]))
                process_.send(
                    {Swrite, {servers.at(m[0]).handle, client_proxies[m[1]].handle, m[4] & 0xFFFF, 0}});
            return;
        case Swrite:
            EXPECT_EQ(m[2], m[1] & 0xFFFF) << "a response went to the wrong client: " << m;
            if (clients.contains(m[1]))
                clients[m[1]].answered = true;
            return;
        default: ADD_FAILURE() << m;
        }
    }

    ScriptedProcess process_;
};

Crowd::Crowd(const std::vector<std::string>& brokers, uint32_t seed) : random_(seed)
{
    for (const std::string& broker : brokers)
        for (size_t i = 0; i < members_per_broker; ++i)
            members_.push_back(std::make_unique<Member>(broker));
}

Crowd::~Crowd() = default;

void Crowd::act(std::unique_ptr<Member>& member)
{
    // A name is offered on one machine only, so that it is clear which server a client should reach.
    const auto name_on = [&](const std::string& broker) {
        return broker + std::to_string(below(names_per_broker));
    };
    const auto any_of = [&](const auto& map) { return std::next(map.begin(), below(map.size()))->first; };

    const size_t percent = below(100);
    if (percent < 1)
        member = std::make_unique<Member>(member->broker);
    else if (percent < 7)
        member->provide(name_on(member->broker));
    else if (percent < 10 && !member->servers.empty())
        member->unregister(any_of(member->servers));
    else if (percent >= 10 && percent < 20)
        member->attach(name_on(members_[below(members_.size())]->broker));
    else if (percent >= 20 && percent < 31 && !member->clients.empty())
        member->detach(any_of(member->clients));
    else if (percent < 36)
        member->ask();
    else
        member->take_message();
}

void Crowd::churn(int steps)
{
    for (int step = 0; step < steps; ++step)
        act(members_[below(members_.size())]);
}

void Crowd::withdraw()
{
    for (const auto& member : members_) {
        while (!member->clients.empty())
            member->detach(member->clients.begin()->first);
        while (!member->servers.empty())
            member->unregister(member->servers.begin()->first);
    }
}

std::string Crowd::fault() const
{
    std::map<std::string, uint32_t> registered;
    std::map<uint32_t, size_t> server_proxies, remote_clients;
    for (const auto& member : members_)
        for (const auto& [sctxt, server] : member->servers)
            registered[server.name] = sctxt;

    for (const auto& member : members_) {
        for (const auto& [cctxt, client] : member->clients) {
            const auto proxy = member->server_proxies.find(client.connected_to);
            const bool remote = proxy != member->server_proxies.end();
            if ((remote ? proxy->second.server : client.connected_to) != registered[client.name])
                return "a client of " + client.name + " is not with its server";
            if (remote && !client.answered)
                return "a client of " + client.name + " has no response";
            remote_clients[registered[client.name]] += remote;
        }
        for (const auto& [sctxt, proxy] : member->server_proxies) {
            if (count_where(member->clients, &Member::Client::connected_to, sctxt) == 0)
                return "a server proxy has no client";
            ++server_proxies[proxy.server];
        }
    }

    for (const auto& member : members_)
        for (const auto& [sctxt, server] : member->servers) {
            if (server.remote_count != server_proxies[sctxt])
                return server.name + " miscounts its server proxies";
            if (count_where(member->client_proxies, &Member::ClientProxy::server, sctxt) !=
                remote_clients[sctxt])
                return server.name + " has a client proxy too many or too few";
        }
    return {};
}

std::string Crowd::settle()
{
    const bool settled = wait_until([&] {
        for (bool busy = true; std::exchange(busy, false);)
            for (const auto& member : members_) {
                member->ask();
                busy |= member->take_message();
            }
        return fault().empty();
    });
    return settled ? "" : fault();
}

} // namespace vek::test::script
