// A networked broker with one process, and a scripted peer at another address of the same private network.
#pragma once

#include <support/broker.h>
#include <support/script.h>

#include <gtest/gtest.h>

namespace vek::test::script {

inline constexpr char broker_address[] = "127.0.0.2";
inline constexpr char peer_address[] = "127.0.0.3";
inline constexpr char everybody[] = "255.255.255.255";

inline Bytes beacon(const std::string& domain, uint8_t byte_order = 0)
{
    Bytes bytes = Bytes{byte_order} + Bytes(domain.begin(), domain.end());
    bytes.resize(34);
    return bytes;
}

inline void broadcast(const Bytes& datagram, const char* sender)
{
    RawSocket::datagrams(0, sender).send_to(Broker::domain_port, datagram, everybody);
}

class WithPeer : public testing::Test {
protected:
    void SetUp() override
    {
        VEK_ENTER_PRIVATE_NETWORK();
        broker.emplace(broker_address, "plant");
        process.emplace(broker->name(), "house");
    }

    /// The peer connects to the broker's name server.
    void peer_asks() { peer.emplace(RawSocket::connect_to(Broker::domain_port, broker_address)); }

    /// The peer announces itself, and takes the connection of the broker's name client.
    void peer_answers(uint8_t byte_order = 0)
    {
        RawSocket listener = RawSocket::listener(Broker::domain_port, peer_address);
        broadcast(beacon("plant", byte_order), peer_address);
        peer.emplace(listener.accept());
    }

    /// The next message at the party is exactly this one.
    static void expect(Party& party, const Message& message)
    {
        EXPECT_EQ(party.expect(message.code), message);
    }

    std::optional<Broker> broker;
    std::optional<ScriptedProcess> process;
    std::optional<ScriptedLink> peer;
};

} // namespace vek::test::script
