/*
 * Checks how an object initialises, opens and tears down the ports listed in its class table, and
 * how a multichannel port manages its channels. The ports' hooks note "+" and "-" with the port's
 * name and then do the normal work. Channels are made through the product registry, which the
 * fixture fills first, and come from a reserve that must be allocated before the first channel is
 * created.
 */
#include <vek/broker/client/mcltpspec.h>
#include <vek/objects/prodreg.h>

#include "probes.h"
#include <support/heap.h>
#include <support/output.h>

namespace vek::test {
namespace {

struct probeChn : cltpchn {
    cltpctxt context;
};

VEK_DECLARE_CLASS(probeChn, objct_ops);
VEK_CLASS(probeChn, cltpchn);
constinit const objct_ops vspec_probeChn = objct_table(
    class_probeChn, [](objct*) { journal.note("oninit"); }, [](objct*) { journal.note("onterm"); });
VEK_PRODUCT(probeChn, strframe);

// The port specs find these members by offset.
struct desk : commobjct {
    cltpctxt single;
    mspecctxt multi;
    svrpctxt first;
    svrpctxt second;
};

constexpr cltp_ops noting_class{
    .chnctxt_init =
        [](const cltp* port, cltpctxt* context) {
            journal.note(std::string("+") + port->name);
            cltpctxt_init(context, port);
        },
    .chnctxt_term =
        [](const cltp* port, cltpctxt* context) {
            journal.note(std::string("-") + port->name);
            cltpctxt_term(context);
        },
};

std::string failing_port;

// Failure is decided before the base function runs, so a port named in failing_port has nothing to
// undo. On the way out, the name is read from the context before the base function ends it.
constexpr svrpspec_ops noting_spec{
    .ctxt_init =
        [](const svrpspec* spec, void* server, const svrp* port) {
            journal.note(std::string("+") + port->name);
            return port->name == failing_port ? -1 : __svrpspec_ctxt_init(spec, server, port);
        },
    .ctxt_term =
        [](const svrpspec* spec, void* server) {
            journal.note(std::string("-") + at_offset<svrpctxt>(server, spec->offset)->port->name);
            __svrpspec_ctxt_term(spec, server);
        },
    .ctxt_open = [](const svrpspec*, void*) { journal.note("open"); },
    .ctxt_close = [](const svrpspec*, void*) { journal.note("close"); },
};

// Not const, because a test exchanges its class and product name for unsuitable ones.
constinit mcltpspec multi_spec = mcltpspec_for(VEK_OFFSETOF(desk, multi), class_cltpchn, "probeChn");
constexpr svrpspec first_spec{{&noting_spec}, VEK_OFFSETOF(desk, first)};
constexpr svrpspec second_spec{{&noting_spec}, VEK_OFFSETOF(desk, second)};

constexpr cltp Single = cltp_for(noting_class, "single", scltpspec_at<VEK_OFFSETOF(desk, single)>);
constexpr cltp Multi = cltp_for(noting_class, "multi", multi_spec, VEK_OFFSETOF(probeChn, context));
constexpr svrp First = svrp_for(probe_server_class, "first", first_spec);
constexpr svrp Second = svrp_for(probe_server_class, "second", second_spec);

VEK_DECLARE_CLASS(desk, commobjct_ops);
VEK_CLASS(desk, commobjct);
constinit const commobjct_ops vspec_desk = commobjct_table(
    class_desk, {.get_svrptbl = server_ports<&First, &Second>, .get_cltptbl = client_ports<&Single, &Multi>});

struct Ports : testing::Test {
    Ports()
    {
        // The product must be registered before build(), which looks up "probeChn" for the
        // multichannel port.
        prodreg_init();
        prodreg_add(&product);
        journal.take();
    }

    ~Ports() override { prodreg_term(); }

    bool build() { return construct(&class_desk, &owner, nullptr); }
    void* create(const Str& key) { return multi.channel_create(&multi_spec, &Multi, &owner, &key); }
    void* find(const Str& key) { return multi.channel_find(&multi_spec, &owner, &key); }

    std::string keys(const cltp& port)
    {
        std::string text;
        void* channel = nullptr;
        const cltpspec_ops& spec = ops(port.spec);
        for (spec.channel_first(port.spec, &owner, &channel); channel;
             spec.channel_next(port.spec, &owner, &channel)) {
            // Starts with a wrong value, so a channel_getkey() that writes nothing would be
            // noticed.
            Str key("stale");
            spec.channel_getkey(port.spec, &owner, channel, &key);
            text += std::string("[") + str_text(&key) + "]";
            EXPECT_EQ(cltpctxt_client(cltp_context(&port, channel)), &owner);
        }
        return text;
    }

    const cltpspec_ops& multi = vspec_mcltpspec;
    prodentry product{&prodhnd_probeChn};
    desk owner;
};

TEST_F(Ports, AnObjectLooksAfterAllItsPorts)
{
    ASSERT_TRUE(build());
    commobjct_svrp_open(&owner);
    commobjct_svrp_open(&owner);
    commobjct_svrp_close(&owner);
    commobjct_svrp_close(&owner);
    EXPECT_EQ(keys(Single), "[]");
    EXPECT_EQ(vspec_scltpspec.channel_alloc(Single.spec, &owner, 1), -1);
    destruct(&owner);
    // The two opens are one for each server port; the repeated calls add none. Client ports start
    // first and end last. The multichannel port is silent, having no channel.
    EXPECT_EQ(journal.take(), "+single +first +second open open close close -first -second -single");
}

TEST_F(Ports, APortThatFailsLeavesNoOtherInitialised)
{
    failing_port = "second";
    EXPECT_FALSE(build());
    EXPECT_EQ(journal.take(), "+single +first +second -first -single");
    // The name is global and would make the next test's build fail as well.
    failing_port = "";

    // Both variants, a class that is no channel class and an unknown product, fail at the
    // multichannel port. Just "single" was initialised by then and is taken back.
    const mcltpspec sound = multi_spec;
    multi_spec.channel_class = &class_commobjct;
    EXPECT_FALSE(build());
    multi_spec = mcltpspec_for(sound.offset, class_cltpchn, "nothing");
    EXPECT_EQ(printed_by([&] { EXPECT_FALSE(build()); }), "prodreg_find(): unknown 'nothing'\n");
    EXPECT_EQ(journal.take(), "+single -single +single -single");
    multi_spec = sound;
}

TEST_F(Ports, ChannelsComeOnlyFromTheReserve)
{
    ASSERT_TRUE(build());
    journal.take();
    // Nothing has been reserved yet.
    EXPECT_FALSE(create("x"));
    EXPECT_EQ(with_scarce_heap(0, [&] { return multi.channel_alloc(&multi_spec, &owner, 1000); }), -1);
    multi.channel_free(&multi_spec, &owner);
    // Room for two: x and y fit, the second x is refused as a duplicate, the null key is refused,
    // and z finds the reserve empty.
    ASSERT_EQ(multi.channel_alloc(&multi_spec, &owner, 2), 0);

    void* x = create("x");
    EXPECT_FALSE(create("x"));
    EXPECT_FALSE(multi.channel_create(&multi_spec, &Multi, &owner, nullptr));
    EXPECT_TRUE(create("y"));
    EXPECT_FALSE(create("z"));
    EXPECT_EQ(find("x"), x);

    multi.channel_destroy(&multi_spec, &Multi, &owner, x);
    EXPECT_FALSE(find("x"));
    // z gets the very place that x gave back, yet comes after y in the walk, which follows the
    // order of creation.
    EXPECT_EQ(create("z"), x);
    EXPECT_EQ(keys(Multi), "[y][z]");
    EXPECT_EQ(journal.take(), "oninit +multi oninit +multi -multi onterm oninit +multi");

    Queue queue;
    ProbeServer server{queue};
    // Connects z's channel, so the teardown has a live connection to detach. The entry says
    // "proxy" because the channel's context has no name.
    cltpctxt_conresp(cltp_context(&Multi, x), &server.context);
    destruct(&owner);
    EXPECT_EQ(journal.take(), "-first -second -single -multi onterm S.detach(proxy) -multi onterm");
    EXPECT_EQ(inicnt_probeChn, 1) << "only the handler's use is left";
}

TEST_F(Ports, ThousandsOfChannelsAreFoundByKeyAsTheyComeAndGo)
{
    constexpr uint32_t count = 10'000;
    ASSERT_TRUE(build());
    ASSERT_EQ(multi.channel_alloc(&multi_spec, &owner, count), 0);
    std::vector<void*> channels;
    for (uint32_t i = 0; i < count; ++i)
        channels.push_back(create(std::to_string(i)));
    // Every even key is replaced: "4" goes and "again4" takes over its channel, while "5" stays.
    // Both lookups are then checked for each number, so a stale or lost key is found.
    for (uint32_t i = 0; i < count; i += 2) {
        multi.channel_destroy(&multi_spec, &Multi, &owner, channels[i]);
        ASSERT_EQ(create("again" + std::to_string(i)), channels[i]);
    }
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT_EQ(find(std::to_string(i)), i % 2 ? channels[i] : nullptr);
        ASSERT_EQ(find("again" + std::to_string(i)), i % 2 ? nullptr : channels[i]);
    }
    EXPECT_EQ(multi.channel_size(&multi_spec, &owner), count);
    destruct(&owner);
}

// No srbclt has been constructed here, so both calls must fail and leave no handle behind.
TEST_F(Ports, WithoutABrokerClientNothingRegistersOrAttaches)
{
    Queue queue;
    ProbeServer server{queue};
    ProbeClient client{"lamp"};
    EXPECT_EQ(server.provide("lamp"), -1);
    EXPECT_EQ(client.attach(""), -1);
    EXPECT_EQ(client.context.connection, ConnectionState::Detached);
    EXPECT_EQ(handle_count(), 0U);
}

} // namespace
} // namespace vek::test
