/*
 * Checks the registry of interface descriptors: adding them singly or as a table, refusing unsound
 * ones, and making proxies by interface name. The descriptors' hooks note "+" and "-" entries in
 * the journal, and the inicnt counters show whether the proxy classes are still in use, so a
 * failed or finished step can be seen to leave nothing behind.
 */
#include "probes.h"
#include "proxies.h"
#include <support/heap.h>
#include <support/output.h>

namespace vek::test {
namespace {

// The name is a template argument because the hooks capture nothing; they reach it through the
// static text.
template <char name, int result = 0>
ifacehnd noting_interface()
{
    static constexpr char text[] = {name, '\0'};
    ifacehnd iface = probe_interface(text);
    iface.init = [] {
        journal.note(std::string("+") + text);
        return result;
    };
    iface.term = [] { journal.note(std::string("-") + text); };
    return iface;
}

TEST(InterfaceRegistry, ATableIsRegisteredAsAWholeOrNotAtAll)
{
    journal.take();
    ifacehnd broken[] = {noting_interface<'a'>(), noting_interface<'b'>(), noting_interface<'c', -1>(), {}};
    EXPECT_EQ(printed_by([&] { EXPECT_FALSE(construct(&class_ifacetbl, &g_ifacetbl, broken)); }),
              "ifacereg_add(): c_init() failed\n");
    // c's init has run but failed, so c gets no "-c"; a and b are taken back, the newest first.
    EXPECT_EQ(journal.take(), "+a +b +c -b -a");
    EXPECT_EQ(inicnt_probeSproxy + inicnt_probeCproxy, 0);

    ifacehnd table[] = {noting_interface<'a'>(), noting_interface<'b'>(), {}};
    ASSERT_TRUE(construct(&class_ifacetbl, &g_ifacetbl, table));
    // Takes a second use of the registry, so destroying the table leaves its entries in place
    // until ifacereg_term() drops the last use.
    ifacereg_init();
    destruct(&g_ifacetbl);
    EXPECT_EQ(ifacereg_first(), &table[0]);
    EXPECT_EQ(ifacereg_next(&table[0]), &table[1]);
    EXPECT_EQ(ifacereg_next(&table[1]), nullptr);
    ifacereg_term();
    EXPECT_EQ(journal.take(), "+a +b -a -b");
    EXPECT_EQ(ifacereg_first(), nullptr);
}

TEST(InterfaceRegistry, AnUnsoundDescriptorIsRefused)
{
    static constexpr objcthnd_ops failing_frame =
        extend<objcthnd_ops>(prodhnd_ops{.init = [](const prodhnd*) { return -1; }}, {});
    // A copy of a sound handler, with only its frame exchanged for one whose init fails.
    objcthnd failing = prodhnd_probeSproxy;
    failing.vspec = &failing_frame;

    const auto* sproxies = &prodhnd_probeSproxy;
    const auto* cproxies = &prodhnd_probeCproxy;
    const std::tuple<const char*, const objcthnd*, const objcthnd*, std::string> cases[] = {
        {"", sproxies, cproxies, "invalid interface descriptor"},
        {"x", cproxies, cproxies, "'x' has invalid server proxy class"},
        {"x", sproxies, sproxies, "'x' has invalid client proxy class"},
        {"x", &failing, cproxies, "unable to initialize 'probeSproxy'"},
    };
    ifacereg_init();
    for (const auto& [name, sproxy_handler, cproxy_handler, message] : cases) {
        ifacehnd iface{name, nullptr, nullptr, sproxy_handler, cproxy_handler};
        EXPECT_EQ(printed_by([&] { EXPECT_EQ(ifacereg_add(&iface), -1); }),
                  "ifacereg_add(): " + message + "\n");
        EXPECT_EQ(ifacereg_first(), nullptr);
        // A refusal must not leave the client proxy class initialised.
        EXPECT_EQ(inicnt_probeCproxy, 0);
    }

    ifacehnd iface = probe_interface();
    ASSERT_EQ(ifacereg_add(&iface), 0);
    EXPECT_EQ(printed_by([&] { EXPECT_EQ(ifacereg_add(&iface), -1); }),
              "ifacereg_add(): 'iprobe' is registered already\n");
    EXPECT_EQ(ifacereg_first(), &iface);
    EXPECT_EQ(ifacereg_next(&iface), nullptr);
    // The refused second registration has not added a use.
    EXPECT_EQ(inicnt_probeCproxy, 1);
    ifacereg_term();
    EXPECT_EQ(inicnt_probeCproxy, 0);
}

TEST(InterfaceRegistry, ProxiesAreMadeByNameAndDieWithTheirInterface)
{
    ifacehnd iface = probe_interface();
    ifacereg_init();
    ASSERT_EQ(ifacereg_add(&iface), 0);
    EXPECT_EQ(printed_by([] { EXPECT_FALSE(ifacereg_sproxy_create("other")); }),
              "ifacereg: unknown 'other'\n");
    // With no heap to draw on, the name is found but the proxy cannot be allocated.
    EXPECT_EQ(printed_by(
                  [] { EXPECT_FALSE(with_scarce_heap(0, [] { return ifacereg_cproxy_create("iprobe"); })); }),
              "ifacereg_cproxy_create(): cannot create 'iprobe' proxy\n");

    svrproxy* first = ifacereg_sproxy_create("iprobe");
    svrproxy* second = ifacereg_sproxy_create("iprobe");
    EXPECT_TRUE(ifacereg_cproxy_create("iprobe"));
    ifacereg_sproxy_destroy(first);
    EXPECT_EQ(objctreg_first(&iface.sproxies), second);

    // The second server proxy and the client proxy still exist here; unless they are destroyed
    // with the interface, the counters stay above 0.
    ifacereg_term();
    EXPECT_EQ(inicnt_probeSproxy + inicnt_probeCproxy, 0);
}

} // namespace
} // namespace vek::test
