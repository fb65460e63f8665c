// One object at a time: its transactions, its readiness and its ports' attributes.

#include <vek/interfaces/wrappers/ianaout.h>

#include "application.h"
#include "fixtures/plant.h"
#include <support/heap.h>
#include <support/output.h>

#include <random>

namespace vek::test {

namespace {

using Settings = std::vector<std::pair<Str, Str>>;

// Drives single plant objects through the applobjct calls within the test process and compares the
// events, printed lines and port attributes that result. The plant has three tanks, each serving
// an outlet of its own name, and a panel that is their client. Values pass through a transaction:
// begin fills the fixture's staging buffer, set changes it, and commit installs it or abort drops
// it. New connections need messages to be run, so tests wait with run_until or run_pending before
// they look. The panel records its callbacks as digits, which heard() hands out and clears.
constexpr char plant[] = R"(
[tank]
Name  Outlet
x     x
y     y
z     z

[panel]
Name
desk
)";

class ApplObject : public testing::Test {
protected:
    ~ApplObject() override { buf_term(&staging); }

    // Gives -1 without an open transaction or for a refused value. The change lands in staging,
    // except that Verbose acts on the target at once.
    int set(applobjct* target, const Str& name, const Str& text)
    {
        const Mrcrd value = text_value(text);
        return applobjct_config_setattr(target, &name, &value, &staging);
    }

    // Runs a whole transaction, so none may be open on the target. If begin fails, the ASSERT
    // leaves only this helper and the calling test goes on.
    void commit(applobjct* target, const Settings& settings)
    {
        ASSERT_EQ(applobjct_config_begin(target, &staging), 0);
        for (const auto& [name, text] : settings)
            EXPECT_EQ(set(target, name, text), 0) << str_text(&name);
        EXPECT_EQ(applobjct_config_commit(target, &staging), 0);
    }

    /// The events since the last call.
    std::string heard()
    {
        std::string events(str_view(&desk->heard));
        str_clear(&desk->heard);
        return events;
    }

    void make_ready()
    {
        commit(desk, {{"Title", "hall"}, {"Needed", "x"}, {"Bank", "a:x,b:y"}});
        // The commit returns before the connections are open, so messages have to be run until the
        // last of them is.
        ASSERT_TRUE(run_until([&] { return applobjct_rsc_check(desk); }));
        heard();
    }

    Mrcrd describe(const Str& name)
    {
        Mrcrd value;
        EXPECT_EQ(applobjct_config_getattr2(desk, &name, &value, false), 0);
        return value;
    }

    std::string channels()
    {
        return columns(nested(describe("Bank"), 0, "Channel"), {"Key", "Name", "State"});
    }

    // Order matters: the application is built on the broker and desk is looked up in the
    // application. Destruction goes the opposite way.
    Broker broker;
    Application application{broker, plant};
    panel* desk = find<panel>("panel", "desk");
    buf staging{};
};

} // namespace

TEST_F(ApplObject, ReportsOnlyTheNetChangeOfACommit)
{
    make_ready();
    // Each step starts from the state the last one left. The digits 0 and 1 frame a commit;
    // between them 5 reports a change while ready, 3 becoming ready and 4 ceasing to be.
    // Reordering the bank is no change. In the seventh step the title returns, but Wanted now
    // names a server that does not exist, so the panel is unready before and after and nothing is
    // heard until Wanted is cleared.
    const std::pair<Settings, const char*> steps[] = {
        {{}, "01"},
        {{{"Title", "hall"}, {"Needed", "x"}}, "01"},
        {{{"Title", "porch"}}, "051"},
        {{{"Bank", "b:y,a:x"}}, "01"},
        {{{"Bank", "a:x"}}, "051"},
        {{{"Title", ""}}, "041"},
        {{{"Wanted", "nobody"}, {"Title", "hall"}}, "01"},
        {{{"Wanted", ""}}, "031"},
        {{{"Spares", "s:nobody"}}, "041"},
        {{{"Spares", ""}}, "031"},
        {{{"Bank", ""}}, "041"},
    };
    for (const auto& step : steps) {
        commit(desk, step.first);
        EXPECT_EQ(heard(), step.second) << "step " << &step - steps;
    }
}

TEST_F(ApplObject, HearsOfStopsStartsAndConnections)
{
    make_ready();
    // Only the first stop and the first start are heard, as 4 and 3. The 5 between them is the
    // explicit change, passed on although the panel is stopped.
    applobjct_stop(desk);
    applobjct_stop(desk);
    applobjct_rsc_change(desk);
    applobjct_start(desk);
    applobjct_start(desk);
    EXPECT_EQ(heard(), "453");

    // The new server is not connected when the commit ends, so 4 falls inside the transaction and
    // 3 follows its closing 1.
    commit(desk, {{"Wanted", "z"}});
    ASSERT_TRUE(run_until([&] { return applobjct_rsc_check(desk); }));
    EXPECT_EQ(heard(), "0413");

    applobjct_stop(find("tank", "z"));
    applobjct_start(find("tank", "z"));
    EXPECT_EQ(heard(), "43");

    commit(desk, {{"Wanted", ""}});
    EXPECT_EQ(heard(), "051");
}

TEST_F(ApplObject, KeepsStagedValuesApartUntilTheCommit)
{
    const Str title = "Title";
    Mrcrd value;
    commit(desk, {{"Title", "old"}});
    EXPECT_EQ(set(desk, "Title", "new"), -1);
    EXPECT_EQ(applobjct_config_commit(desk, &staging), -1);
    heard();

    ASSERT_EQ(applobjct_config_begin(desk, &staging), 0);
    EXPECT_EQ(applobjct_config_begin(desk, &staging), -1);
    EXPECT_EQ(set(desk, "Title", "new"), 0);
    EXPECT_EQ(set(desk, "Bank", "a:x"), 0);
    EXPECT_EQ(applobjct_config_getattr(desk, &title, &value, true), -1);
    EXPECT_EQ(applobjct_config_getattr(desk, &title, &value, false), 0);
    EXPECT_EQ(columns(value, {"Value"}), "old");

    applobjct_config_abort(desk, &staging);
    EXPECT_EQ(heard(), "02");
    EXPECT_EQ(str_view(&desk->title), "old");
    EXPECT_EQ(channels(), "");
    // A channel set aside for the staged "a:x" and not released by the abort would show here.
    EXPECT_EQ(desk->bank.pool.count, 0U);
}

TEST_F(ApplObject, SpeaksWhenVerboseAndOfEveryRefusedValue)
{
    applobjct* x = find("tank", "x");
    const auto try_values = [&] {
        set(x, "Low", "20");
        set(x, "Low", "200");
        set(x, "Colour", "red");
        applobjct_config_prepare(x, &staging);
    };
    ASSERT_EQ(applobjct_config_begin(x, &staging), 0);
    EXPECT_EQ(printed_by(try_values), "x.config_setattr: (Low, 200) error\n");

    // Verbose takes effect during the transaction and outlives the abort below. Of 0x12, which is
    // 18, only the 2 remains.
    EXPECT_EQ(set(x, "Verbose", "0x12"), 0);
    EXPECT_EQ(printed_by(try_values), "x.config_setattr: (Low, 20) ok\nx.config_setattr: (Low, 200) error\n"
                                      "x.config_setattr: unknown attr 'Colour'\nx.config_prepare() 0\n");
    applobjct_config_abort(x, &staging);
    EXPECT_EQ(x->verbosity, 2);

    commit(desk, {{"Needed", "x"}, {"Verbose", "1"}});
    EXPECT_EQ(printed_by([&] {
                  ASSERT_TRUE(run_until([&] { return desk->needed.open; }));
                  applobjct_stop(x);
              }),
              "x.attachreq()\nx.attachackn()\ndesk.cbConnect(): x\ndesk.cbOpen(): x\ndesk.cbClose(): x\n");
}

TEST_F(ApplObject, ReplacesOnlyTheChannelsThatHaveChanged)
{
    make_ready();
    // Only b keeps both its key and its server, so it stays open and comes first. The channel a
    // now leads to z and is made anew, like c, and both are placed behind b. The Value attribute
    // still shows the list in the order given.
    commit(desk, {{"Bank", "a:z,b:y,c:nobody"}});
    EXPECT_EQ(channels(), "b y Open|a z Attached|c nobody Attached");
    EXPECT_TRUE(run_until([&] { return channels() == "b y Open|a z Open|c nobody Attached"; }));
    EXPECT_EQ(columns(describe("Bank"), {"Value", "Type"}), "a:z,b:y,c:nobody ianaout");
    EXPECT_EQ(desk->bank.pool.count, 0U);
}

TEST_F(ApplObject, KeepsItsChannelsWhenAListIsRefused)
{
    make_ready();
    ASSERT_EQ(applobjct_config_begin(desk, &staging), 0);
    EXPECT_EQ(set(desk, "Bank", "a:x,b"), -1);
    EXPECT_EQ(set(desk, "Bank", "a:x,a:y"), -1);

    // Memory runs out at each point in turn, the reservation of the channels among them.
    const Str bank = "Bank";
    std::string many = "k:x";
    for (int key = 0; key < 100; ++key)
        many += ",k" + std::to_string(key) + ":x";
    const Mrcrd value = text_value(many);
    const attr* attribute = applobjct_attr_find(desk, &bank);
    const auto* staged = reinterpret_cast<const panel*>(staging.data);
    // Each round raises the allowance by one until the call succeeds. A failure must leave the two
    // entries staged by begin; a half-built list would have another size. Success gives k and k0
    // to k99, 101 entries.
    for (size_t allowed = 0;; ++allowed) {
        const int result = with_scarce_heap(
            allowed, [&] { return ops(attribute).tmp_set(attribute, desk, staging.data, &value); });
        ASSERT_EQ(staged->bank_list.size(), result == 0 ? 101U : 2U) << allowed;
        if (result == 0)
            break;
    }

    EXPECT_EQ(set(desk, "Bank", "a:x,b:y"), 0);
    EXPECT_EQ(set(desk, "Bank", "a:x,b"), -1);
    EXPECT_EQ(applobjct_config_commit(desk, &staging), 0);
    EXPECT_EQ(channels(), "a x Open|b y Open");
}

TEST_F(ApplObject, StaysClosedWhenItsOwnHookStopsIt)
{
    tank* x = find<tank>("tank", "x");
    // A level of 100 lies above the High of 90 that a tank reports by default; 50 lies below it.
    commit(x, {{"Level", "100"}});
    EXPECT_FALSE(x->outlet.open);
    applobjct_start(x);
    EXPECT_FALSE(x->outlet.open);

    commit(x, {{"Level", "50"}});
    applobjct_start(x);
    EXPECT_TRUE(x->outlet.open);
}

TEST_F(ApplObject, KeepsItsCountWhenAnEarlierClientClosesTheServerThatIsOpening)
{
    // Stops x from within the callback that reports its opening, so the server closes again before
    // the panel's port has opened. It looks x up itself because a local class cannot use the
    // function's automatic variables.
    struct Spoiler : IAnaoutCnctHnd {
        void cbOpen(void*) override { applobjct_stop(find("tank", "x")); }

        IAnaoutCnctSrb level{this};
    } spoiler;
    applobjct* x = find("tank", "x");
    applobjct_stop(x);
    spoiler.level.attach("x");
    commit(desk, {{"Title", "hall"}, {"Needed", "x"}, {"Bank", "b:y"}});
    ASSERT_TRUE(run_until([&] { return channels() == "b y Open" && desk->needed.server; }));

    applobjct_start(x);
    ASSERT_STREQ(x->machine.current->name, "stWaiting");
    // Title and bank are in place, so one resource, the Needed port, is outstanding. Counting a
    // close for a port that never opened would shift this difference.
    EXPECT_EQ(desk->resources - desk->ready_resources, 1U);
}

TEST_F(ApplObject, HoldsRequestsBackWhileHalted)
{
    make_ready();
    const auto* port = static_cast<const ianaoutCltp*>(desk->needed.port);
    auto* x = find<tank>("tank", "x");

    applobjct_halt(x);
    ASSERT_EQ(ianaout_setValue(port, desk, 7), 0);
    run_pending();
    EXPECT_EQ(columns(describe("Needed"), {"Value", "Type", "State"}), "x ianaout Busy");

    applobjct_run(x);
    run_pending();
    EXPECT_EQ(x->level, 7);
    EXPECT_EQ(columns(describe("Needed"), {"State"}), "Open");
}

TEST_F(ApplObject, IsReadyExactlyWhenAllThatItNeedsIsThere)
{
    // The fixed seed repeats the same rounds in every run, so a reported round can be found again.
    // Braced lists are evaluated from left to right, which keeps the draws inside them in order
    // too.
    std::mt19937 dice(7);
    const auto pick = [&](std::initializer_list<const char*> choices) {
        return choices.begin()[dice() % choices.size()];
    };
    const auto server = [&] { return pick({"x", "y", "z", "x", "y", "z", ""}); };
    const auto list = [&] { return pick({"", "a:x", "a:y", "a:x,b:y", "b:y,a:x", "b:z,c:z"}); };
    const auto all_open = [](const mspecctxt& port) {
        for (const ianaoutChn* channel : elements<ianaoutChn>(port.channels.objects))
            if (!channel->context.open)
                return false;
        return true;
    };
    // Works readiness out from the panel's fields, without its resource counters, so a slip in the
    // counting shows as a difference. An empty Wanted or empty Spares is satisfied; an empty bank
    // is not.
    const auto from_scratch = [&] {
        return desk->started && !str_empty(&desk->title) && desk->needed.open &&
               (str_empty(&desk->wanted.name) || desk->wanted.open) && !desk->bank_list.empty() &&
               all_open(desk->bank) && all_open(desk->spares);
    };

    bool told_ready = false;
    int times_ready = 0;
    for (int round = 0; round < 3000; ++round) {
        applobjct* someone = dice() % 4 ? find("tank", pick({"x", "y", "z"})) : desk;
        const Str name = applobjct_name(someone);
        switch (dice() % 12) {
        case 0: commit(desk, {{"Title", server()}, {"Needed", server()}}); break;
        case 1: commit(desk, {{"Wanted", server()}, {"Spares", list()}}); break;
        case 2: commit(desk, {{"Bank", list()}}); break;
        case 3: applobjct_stop(someone); break;
        case 4: commit(someone, {{someone == desk ? "Title" : "Outlet", dice() % 6 ? name : Str()}}); break;
        default: applobjct_start(someone); break;
        }
        // Leaving messages pending in about half of the rounds lets later changes meet connections
        // that are still being made or broken.
        if (dice() % 2)
            run_pending();

        for (const char event : heard()) {
            if (event == '3' || event == '4') {
                // The exchange yields the previous report, which must differ from the new one: 3
                // and 4 have to alternate, beginning with 3.
                ASSERT_NE(std::exchange(told_ready, event == '3'), event == '3')
                    << "twice in round " << round;
            }
        }
        ASSERT_EQ(applobjct_rsc_check(desk) != 0, from_scratch()) << "round " << round;
        ASSERT_EQ(told_ready, from_scratch()) << "round " << round;
        times_ready += told_ready;
    }
    // Without this, a panel that never became ready would pass all the comparisons above.
    EXPECT_GT(times_ready, 10);
}

} // namespace vek::test
