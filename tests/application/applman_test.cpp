// The manager: its file and its two ports.

#include <vek/interfaces/wrappers/ianaout.h>
#include <vek/interfaces/wrappers/iapplctrl.h>
#include <vek/interfaces/wrappers/iconfig.h>

#include "application.h"
#include "fixtures/plant.h"
#include <support/output.h>

namespace vek::test {

namespace {

// The second row for tank a sets Low to 20, and its NONE leaves the outlet at "water". Tests below
// depend on both: they expect 20 after an abort and attach to "water".
constexpr char plant[] = R"(
[tank]
Name  Low   Outlet
a     NONE  water
b     NONE  NONE
a     20    NONE    ; the same object again

[panel]
Name
a
)";

class Manager : public testing::Test {
protected:
    /// "class:name" of each object that is stopped.
    std::string stopped()
    {
        std::string names;
        for (const strpair& key : pairs("tank:a,tank:b,panel:a"))
            if (!find(key.first, key.second)->started)
                names.append(str_view(&key.first)).append(":").append(str_view(&key.second)).append(" ");
        return names;
    }

    // Declaration order matters: the application needs the broker, the clients need a started
    // application, and the lookups need its objects. Destruction runs the other way.
    Broker broker;
    Application application{broker, plant};
    Operator first{application.name()};
    Operator second{application.name()};
    tank* a = find<tank>("tank", "a");
    tank* b = find<tank>("tank", "b");
};

} // namespace

TEST(ConfigurationFile, EndsAtItsFirstFaultAndLeavesWhatCameBeforeWorking)
{
    const std::pair<const char*, const char*> faults[] = {
        {"[tank]\nname\nb\n", "applman.cbRecord(): missing objname in sect 'tank'\n"
                              "parser: user error in section 'tank', attribute 1\n"},
        {"[pump]\nName\nb\n", "applreg: unknown 'pump'\napplreg_objct_create(): unknown class 'pump'\n"
                              "applman.cbRecord(): create error 'pump:b'\n"
                              "parser: user error in section 'pump', attribute 1\n"},
        {"[tank]\nName Low Colour\na 30 red\n", "applman.cbRecord(): setup error 'tank:a'\n"
                                                "parser: user error in section 'tank', attribute 3\n"},
        {"[tank]\nName High Low\na 101 30\n", "a.config_setattr: (High, 101) error\n"
                                              "applman.cbRecord(): setup error 'tank:a'\n"
                                              "parser: user error in section 'tank', attribute 2\n"},
        {"[tank]\nName Low\na 95\n", "applman.cbRecord(): setup error 'tank:a'\n"
                                     "parser: user error in section 'tank', attribute 2\n"},
        {"[tank]\nName Low\na\n", "parser: syntax error in line 7, col 1\n"},
    };
    Broker broker;
    for (const auto& [fault, lines] : faults) {
        const std::string text =
            std::string("[tank]\nName Outlet Low\na water 20\n") + fault + "[tank]\nName\nlate\n";
        // Built inside the capture, so that the lines printed while the file is read are caught.
        // The end of the loop body destroys it before the next case starts on the same broker.
        std::optional<Application> application;
        EXPECT_EQ(steady_lines(printed_by([&] { application.emplace(broker, text); })), lines);

        const tank* a = find<tank>("tank", "a");
        ASSERT_TRUE(a);
        // Low is still 20 even where the faulty row had given 30 before its unknown Colour, so a
        // row that fails changes nothing.
        EXPECT_EQ(a->low, 20);
        EXPECT_TRUE(a->outlet.open);
        EXPECT_EQ(a->config_state, ConfigState::Idle);
        EXPECT_EQ(printed_by([] { find("tank", "late"); }),
                  "applreg_objct_find(): cannot find 'tank:late'\n");
    }
}

TEST_F(Manager, LetsOnlyTheOwnerAdvanceATransactionAndAnyoneCancelIt)
{
    // State 0 is idle, 1 begun and 2 prepared. The owner may repeat begin in state 1 and uses
    // recur to return from 2 to 1, while a second client is refused everything but cancel until
    // the state is 0 again.
    const struct {
        Operator& client;
        int (*request)(const iconfigCltp*, void*);
        int result;
        int state;
    } steps[] = {
        {first, iconfig_prepare, -1, 0}, {first, iconfig_commit, -1, 0},   {first, iconfig_recur, 0, 0},
        {first, iconfig_cancel, 0, 0},   {first, iconfig_begin, 0, 1},     {first, iconfig_begin, 0, 1},
        {second, iconfig_begin, -1, 1},  {second, iconfig_prepare, -1, 1}, {second, iconfig_recur, -1, 1},
        {first, iconfig_commit, -1, 1},  {first, iconfig_recur, 0, 1},     {first, iconfig_prepare, 0, 2},
        {first, iconfig_prepare, -1, 2}, {first, iconfig_begin, -1, 2},    {second, iconfig_commit, -1, 2},
        {first, iconfig_recur, 0, 1},    {second, iconfig_cancel, 0, 0},   {second, iconfig_begin, 0, 1},
        {second, iconfig_prepare, 0, 2}, {second, iconfig_commit, 0, 0},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(step.client.config(step.request), step.result) << "step " << &step - steps;
        EXPECT_EQ(first.state(), step.state) << "step " << &step - steps;
    }
    // Only changes are announced: begin 1, prepare 2, recur 1, the second client's cancel 0, then
    // its own begin 1, prepare 2 and commit 0. Repeated and refused requests add no digit.
    EXPECT_EQ(first.announced(), "1210120");
}

TEST_F(Manager, CommitsNoValueThatHasNotPassedItsCheck)
{
    // An update needs no ownership and is not refused for its value here: 95 is staged, and
    // prepare is what finds it unfit.
    EXPECT_EQ(second.update("tank:a", "Low", "95"), 0);
    EXPECT_EQ(first.config(iconfig_begin), 0);
    EXPECT_EQ(printed_by([&] { EXPECT_EQ(first.config(iconfig_prepare), -1); }), "a: prepare error\n");
    EXPECT_EQ(first.config(iconfig_commit), -1);

    EXPECT_EQ(first.config(iconfig_recur), 0);
    EXPECT_EQ(first.update("tank:a", "Low", "30"), 0);
    EXPECT_EQ(first.config(iconfig_prepare), 0);
    // Arrives after prepare has passed, so commit has to check again: 5 is refused there, and the
    // sound 30 for tank a is held back with it.
    EXPECT_EQ(second.update("tank:b", "High", "5"), 0);
    EXPECT_EQ(first.config(iconfig_commit), -1);
    // Replacing the bad value is not enough once a commit has failed; recur and prepare have to
    // pass first.
    EXPECT_EQ(second.update("tank:b", "High", "50"), 0);
    EXPECT_EQ(first.config(iconfig_commit), -1);
    EXPECT_EQ(a->low, 20);

    EXPECT_EQ(first.config(iconfig_recur), 0);
    EXPECT_EQ(first.config(iconfig_prepare), 0);
    // A late update is no obstacle in itself: 60 passes the check and is committed with the 30
    // staged earlier.
    EXPECT_EQ(second.update("tank:b", "High", "60"), 0);
    EXPECT_EQ(first.config(iconfig_commit), 0);
    EXPECT_EQ(a->low, 30);
    EXPECT_EQ(b->high, 60);
}

TEST_F(Manager, UpdatesRowByRowUpToTheFirstFault)
{
    Mrcrd rows;
    record_AttrSel.shape(&rows);
    mrcrd_append(&rows, {{"Objct", Strpair("tank", "a")}, {"Attr", Str("Low")}});
    mrcrd_append(&rows, {{"Objct", Strpair("tank", "")}, {"Attr", Str("Low")}});
    mrcrd_append(&rows, {{"Objct", Strpair("tank", "a")}, {"Attr", Str("High")}});
    EXPECT_EQ(first.update(rows, text_value("40")), 0);
    EXPECT_EQ(first.update(text_value("no selection"), text_value("40")), -1);
    // Tank b keeps its 15, tank c stops the run, and tank a is not reached, which is why its Low
    // commits as 40 below.
    EXPECT_EQ(printed_by([&] { EXPECT_EQ(first.update("tank:b,tank:c,tank:a", "Low", "15"), -1); }),
              "applreg_objct_find(): cannot find 'tank:c'\napplman.Config_update(): error 'tank:c'\n");

    for (auto request : {iconfig_begin, iconfig_prepare, iconfig_commit})
        EXPECT_EQ(first.config(request), 0);
    EXPECT_EQ(a->low, 40);
    EXPECT_EQ(a->high, 40);
    EXPECT_EQ(b->low, 15);
}

TEST_F(Manager, AbortsWhenTheOwnerAbortsButNotForAnotherClient)
{
    EXPECT_EQ(first.config(iconfig_begin), 0);
    // Staged by a client that does not own the transaction. That client's abort leaves the
    // transaction open; after the owner's abort this value is gone too.
    EXPECT_EQ(second.update("tank:a", "Low", "30"), 0);
    second.abort();
    run_pending();
    EXPECT_EQ(first.state(), 1);

    first.abort();
    run_pending();
    EXPECT_EQ(first.state(), 0);
    EXPECT_EQ(a->config_state, ConfigState::Idle);
    EXPECT_EQ(a->low, 20);
}

TEST_F(Manager, ForgetsAnObjectThatIsDestroyed)
{
    const Str tank_class = "tank", name = "a";
    // The object dies once with values staged in an open transaction and once after a cancel. Both
    // times a new object of the same name must start without the old outlet.
    for (const bool while_staged : {true, false}) {
        EXPECT_EQ(first.config(iconfig_begin), 0);
        EXPECT_EQ(first.update("tank:a,tank:b", "Outlet", "a name that owns memory"), 0);
        if (!while_staged) {
            EXPECT_EQ(first.config(iconfig_cancel), 0);
        }
        applreg_objct_destroy(a);
        EXPECT_EQ(first.update("tank:a", "Low", "30"), -1);

        a = static_cast<tank*>(applreg_objct_create(&tank_class, &name));
        EXPECT_EQ(first.update("tank:a", "Low", "30"), 0);
        // In the first pass the transaction is still open, and begin succeeds because its owner
        // may repeat it.
        for (auto request : {iconfig_begin, iconfig_prepare, iconfig_commit})
            EXPECT_EQ(first.config(request), 0);
        EXPECT_EQ(a->low, 30);
        EXPECT_TRUE(str_empty(&a->outlet.name));
    }
}

TEST_F(Manager, DoesNotAnswerAClientThatItsRequestHasDestroyed)
{
    // The callbacks destroy the client whose request is being handled: the state announced by
    // begin resets config, and the closing of "water" by the stop resets control. The server is
    // left with an answer and nobody to give it to.
    struct Clients : IConfigCnctHnd, IAnaoutCnctHnd {
        void cbState(void*, int16_t) override { config.reset(); }
        void cbClose(void*) override { control.reset(); }

        std::unique_ptr<IConfigCnctSrb> config = std::make_unique<IConfigCnctSrb>(this);
        std::unique_ptr<IApplctrlCnctSrb> control = std::make_unique<IApplctrlCnctSrb>();
        IAnaoutCnctSrb level{this};
    } clients;
    clients.config->attach(application.name());
    clients.control->attach(application.name());
    clients.level.attach("water");
    ASSERT_TRUE(run_until([&] {
        return clients.config->context.open && clients.control->context.open && clients.level.context.open;
    }));

    ASSERT_EQ(iconfig_begin(IConfigCnctSrb::iconfigPort, clients.config.get()), 0);
    ASSERT_TRUE(run_until([&] { return !clients.config; }));
    EXPECT_EQ(first.state(), 0);

    const Mstrpair tanks = pairs("tank:a,tank:b");
    ASSERT_EQ(iapplctrl_stop(IApplctrlCnctSrb::iapplctrlPort, clients.control.get(), &tanks), 0);
    ASSERT_TRUE(run_until([&] { return !clients.control; }));
    // The stop of tank a closes "water" and so destroys the client, yet b has to be stopped as
    // well.
    EXPECT_EQ(stopped(), "tank:a tank:b ");
}

TEST_F(Manager, FinishesACommitThatDestroysItsOwner)
{
    struct Clients : IAnaoutCnctHnd {
        void cbClose(void*) override { owner.reset(); }

        std::unique_ptr<IConfigCnctSrb> owner = std::make_unique<IConfigCnctSrb>();
        IAnaoutCnctSrb level{this};
    } clients;
    clients.owner->attach(application.name());
    clients.level.attach("water");
    ASSERT_TRUE(run_until([&] { return clients.owner->context.open && clients.level.context.open; }));

    // The first object's commit closes "water"; the second's is still to come.
    EXPECT_EQ(first.update("tank:a", "Outlet", "oil"), 0);
    EXPECT_EQ(first.update("tank:b", "Low", "30"), 0);
    for (auto request : {iconfig_begin, iconfig_prepare, iconfig_commit}) {
        ASSERT_EQ(request(IConfigCnctSrb::iconfigPort, clients.owner.get()), 0);
        // The owner is tested first, since the commit destroys it and its context with it.
        ASSERT_TRUE(run_until([&] { return !clients.owner || !clients.owner->context.held; }));
    }
    EXPECT_FALSE(clients.owner);
    EXPECT_EQ(b->low, 30);
    EXPECT_EQ(first.announced(), "120");
}

TEST_F(Manager, ActsOnASelectionUpToAnUnknownClass)
{
    // An unknown object is ignored, but an unknown class ends the run with -1 after the pairs
    // before it have been handled. After "*:*" even an unknown class goes unreported.
    const struct {
        const char* selection;
        int result;
        const char* stopped;
    } cases[] = {
        {"", 0, ""},
        {"tank:b,tank:nobody", 0, "tank:b "},
        {"*:a", 0, "tank:a panel:a "},
        {"tank:*", 0, "tank:a tank:b "},
        {"*:*,pump:a", 0, "tank:a tank:b panel:a "},
        {"tank:b,pump:a,tank:a", -1, "tank:b "},
    };
    for (const auto& tried : cases) {
        const std::string lines = printed_by(
            [&] { EXPECT_EQ(first.control(iapplctrl_stop, pairs(tried.selection)), tried.result); });
        EXPECT_EQ(lines, tried.result < 0 ? "applreg: unknown 'pump'\n" : "");
        EXPECT_EQ(stopped(), tried.stopped) << tried.selection;
        // Restarting by the same selection undoes what the stop did, even for the failing one, so
        // each case begins with everything running.
        EXPECT_EQ(first.control(iapplctrl_restart, pairs(tried.selection)), tried.result);
        EXPECT_EQ(stopped(), "");
        EXPECT_EQ(first.control(iapplctrl_query_objct, pairs(tried.selection)), tried.result);
    }
}

TEST_F(Manager, ListsEachSelectedObjectOnceInTheOrderOfTheRegistry)
{
    // control() passes the address of each argument, whereas the flag has to go by value, so a
    // wrapper supplies it.
    const auto set_verbose = [](auto port, void* client, auto selection) {
        return iapplctrl_set_verbose(port, client, selection, 1);
    };
    EXPECT_EQ(first.control(set_verbose, pairs("tank:b")), 0);
    applobjct_halt(a);

    // Both tanks are selected twice here, yet each is listed once, and panel a comes last although
    // "*:a" stands first.
    ASSERT_EQ(first.control(iapplctrl_query_objct, pairs("*:a,tank:b,tank:*")), 0);
    EXPECT_EQ(columns(first.table(), {"Class", "Objct", "Running", "Verbose"}),
              "tank a 0 0|tank b 1 1|panel a 1 0");

    Mstr classes;
    // Classes, unlike objects, are listed as asked, duplicates included.
    for (const Str name : {"gauge", "gauge"})
        mstr_add_elm(&classes, &name);
    ASSERT_EQ(first.control(iapplctrl_query_class, classes), 0);
    EXPECT_EQ(columns(first.table(), {"Class"}), "gauge|gauge");

    const Str unknown = "pump";
    mstr_add_elm(&classes, &unknown);
    EXPECT_EQ(first.control(iapplctrl_query_class, classes), -1);
}

} // namespace vek::test
