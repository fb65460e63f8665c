#include <vek/broker/peering/srbncltchn.h>
#include <vek/broker/server/srbsvr.h>

#include <support/heap.h>
#include <support/kernel.h>

#include <gtest/gtest.h>

namespace vek::test {
namespace {

/// A broker server in the test's own process, with no channel but those made by hand.
class BrokerServer : public testing::Test {
protected:
    srbcrep* attach(const std::string& server)
    {
        const Strpair name("", server);
        srbcrep* client = srbsvr_crep_create(&broker, &broker.local.clients, &name);
        client->cctxt = 1;
        return client;
    }

    void detach(srbcrep* client) { srbsvr_crep_destroy(&broker, &broker.local.clients, client); }

    /// The server names of the peer's next search, run together.
    std::string search(srbncltchn* peer)
    {
        Owned<srbmsgcont> request;
        EXPECT_EQ(srbsvr_svr_searchreq(&broker, peer, &request), 0);
        std::string text(request.data->bytes(), request.data->size);
        std::erase(text, '\0');
        return text;
    }

    prodtbl products;
    srbsvr broker;
    srbsvr_config config{};
    TestKernel kernel{{{"prodtbl", &class_prodtbl, &products, srbsvr_products},
                       {"srbsvr", &class_srbsvr, &broker, &config}}};
};

TEST_F(BrokerServer, ASearchGoesOnBehindAPointThatHasLeftTheList)
{
    std::vector<srbcrep*> clients;
    for (const char letter : std::string("abcdefghijklm"))
        clients.push_back(attach({letter}));
    const int32_t address = 1;
    auto* peer = static_cast<srbncltchn*>(objctreg_create_objct(&broker.name_client.channels, &address));

    EXPECT_EQ(search(peer), "abcdefghij");
    detach(clients[9]);
    EXPECT_EQ(search(peer), "klm");
    EXPECT_EQ(search(peer), "");

    // The mark retreats with each point that goes, and falls off the front.
    EXPECT_EQ(search(peer), "abcdefghik");
    for (const int gone : {10, 8, 7, 6, 5, 4, 3, 2, 1, 0})
        detach(clients[gone]);
    EXPECT_EQ(search(peer), "lm");

    // A point that loses its server comes back at the end.
    const Strpair name("", "l");
    srbsrep* server = srbsvr_srep_register(&broker, &name);
    srbsrep_dead(server);
    srbsvr_srep_unregister(&broker, server);
    EXPECT_EQ(search(peer), "l");
}

TEST_F(BrokerServer, RunningOutOfMemoryLeavesNoServiceOrPointBehind)
{
    const Strpair name("lamp", "desk");
    const auto attach_client = [&] { return srbsvr_crep_create(&broker, &broker.local.clients, &name); };
    srbcrep* client = nullptr;
    for (size_t allowed = 0; !(client = with_scarce_heap(std::min<size_t>(allowed, 1), attach_client));
         ++allowed) {
        ASSERT_EQ(broker.services.objects.count, 0U);
        ASSERT_LT(allowed, 20U) << "each failure should have filled a pool";
    }
    detach(client);
    EXPECT_FALSE(with_scarce_heap(0, [&] { return srbsvr_srep_register(&broker, &name); }));
    EXPECT_EQ(broker.services.objects.count, 0U);
}

} // namespace
} // namespace vek::test
