// A list tool as an application would write it, with one client in its own process and two in others.

#include <vek/data/rcrddef.h>
#include <vek/interfaces/tools/ilistbrowser.h>
#include <vek/interfaces/tools/listbrowserclient.h>
#include <vek/interfaces/wrappers/ilistbrowser.h>

#include "calls.h"
#include <support/broker.h>
#include <support/client_kernel.h>

#include <gtest/gtest.h>

#include <map>

namespace vek::test {

// Drives one list tool with three browser clients at once and checks that each hears the same
// events in the same order. A request travels from Browser::obey through the port to a ListTool
// hook, which changes or reads the list, and comes back as a callback that Browser turns into one
// line of text. The fixture compares these lines one by one, so an event too many or too few shows
// up at the next line read. Queries stay open in the tool until the test has them answered, which
// lets clients wait together or die while waiting.
VEK_RECORD(ItemState, {"ItemName", "string"}, {"ItemState", "int16"});

namespace {

/// Answers selections at once, and queries only when it is told to.
struct ListTool : CommAcptSrb {
    explicit ListTool(const svrp* port) : CommAcptSrb(queue, &context, port)
    {
        commque_init(&queue, this, adapt<CompBase::comm_event>);
        listbrowserclient_init(&list);
    }

    ~ListTool()
    {
        // The port goes first, while the queue and the list that the hooks work on still exist.
        svrp_unregister(context.port, this);
        commque_term(&queue);
        listbrowserclient_term(&list);
    }

    void append(std::initializer_list<Str> ids)
    {
        const Str at_the_end;
        Str ref;
        auto* insert = listbrowserclient_Insert;
        // The exchange hands out Insert for the first id and InsertExtend for each later one. With
        // 101, 102 and 103 all three end up in one difference, which clients hear as a single
        // "+1,2,3".
        for (const Str& id : ids)
            std::exchange(insert, listbrowserclient_InsertExtend)(&list, &id, &at_the_end, &ref);
        ifListBrowserCtxt_list(&context, nullptr, 0);
    }

    void delete_selected()
    {
        listbrowserclient_DeleteSelected(&list);
        ifListBrowserCtxt_list(&context, nullptr, 0);
    }

    void answer_queries()
    {
        // Emptying the member before the loop means that an abort or a new query during the
        // answers cannot disturb the iteration.
        for (auto& [record, query] : std::exchange(queries, {})) {
            listbrowserclient_BuildStateCont(&list, &query.items, &query.table);
            // The table has to go out before the response, because the client prints its states as
            // soon as it hears the response.
            ifListBrowserCtxt_querystate_result(&context, record, &query.table);
            ifListBrowserCtxt_respond(&context, record, 0);
        }
    }

    // The hooks.

    uint32_t register_() { return ++registered; }
    void unregister() { --registered; }
    // Without this, answer_queries would later answer a record whose client has gone.
    void abort(pfrep* record) { queries.erase(record); }
    int getItemlist(pfrep*, mstr* refs) { return listbrowserclient_GetElementsString(&list, refs); }
    int getStatediff(pfrep*, mstr* refs) { return listbrowserclient_GetStateDiffString(&list, refs); }

    // Returns without responding, so the request stays open until answer_queries. A second query
    // on the same record replaces the first.
    int querystate(pfrep* record, const mstr* items, mrcrd* table)
    {
        queries[record] = {*items, *table};
        return 0;
    }

    int getListdiff(pfrep*, mstr* added, mstr* removed)
    {
        listbrowserclient_GetAddedString(&list, added);
        return listbrowserclient_GetRemovedString(&list, removed);
    }

    int select(pfrep* record, const str* ref)
    {
        const int result = listbrowserclient_ToggleSelection(&list, ref);
        // The event goes out ahead of the response, so the client that selects hears "state(1)"
        // first and "answer 0" after it.
        ifListBrowserCtxt_state(&context, nullptr, 0);
        ifListBrowserCtxt_respond(&context, record, static_cast<int16_t>(result));
        return result;
    }

    struct Query {
        Mstr items;
        Mrcrd table;
    };

    ifListBrowserCtxt context;
    commque queue;
    void* list;
    std::map<pfrep*, Query> queries;
    uint32_t registered = 0;
};

// The offset leads from a tool to its context. Clients see the initial enable as the 1 in "open(1,
// ...)".
constexpr auto spec = tool_spec<ifListBrowserSpec>(VEK_OFFSETOF(ListTool, context),
                                                   {.register_ = adapt<&ListTool::register_>,
                                                    .unregister = adapt<&ListTool::unregister>,
                                                    .abort = adapt<&ListTool::abort>,
                                                    .enable = true},
                                                   {.querystate = adapt<&ListTool::querystate>,
                                                    .select = adapt<&ListTool::select>,
                                                    .getItemlist = adapt<&ListTool::getItemlist>,
                                                    .getListdiff = adapt<&ListTool::getListdiff>,
                                                    .getStatediff = adapt<&ListTool::getStatediff>});
constexpr ilistbrowserSvrp List = tool_port(spec);

/// Makes the request that a line names, and reports all that it hears.
struct Browser : IListbrowserCnctHnd {
    explicit Browser(std::function<void(const std::string&)> listener) : report(std::move(listener))
    {
        link.attach("list");
    }

    void obey(const std::string& line)
    {
        // "query 3,2,1" gives "3,2,1". Without a space, find returns npos, adding 1 wraps to 0 and
        // the argument is the whole line, which register and release ignore.
        const Str argument = line.substr(line.find(' ') + 1);
        const Mstr refs = strings(argument);
        // Clears the rows of an earlier query, which would otherwise be printed again behind the
        // answer to a select.
        record_ItemState.shape(&states);
        if (line == "register")
            ilistbrowser_register(port, &link, nullptr);
        else if (line == "release")
            ilistbrowser_release(port, &link);
        else if (line.starts_with("select"))
            ilistbrowser_select(port, &link, &argument);
        else
            ilistbrowser_querystate(port, &link, &refs, &states);
    }

    Mstr items()
    {
        Mstr refs;
        ilistbrowser_getItemlist(port, &link, &refs);
        return refs;
    }

    void cbOpen(void*) override
    {
        bool32 enabled = false;
        ilistbrowser_getEnable(port, &link, &enabled);
        report(call("open", enabled, items()));
    }

    void cbRespond(void*, int16_t result) override { report("answer " + shown(result) + shown(states)); }
    void cbEnable(void*, bool enabled) override { report(call("enable", enabled)); }
    void cbState(void*, const mstr& diff) override { report(call("state", diff)); }
    void cbList(void*, const ilistbrowser_diff& diff) override
    {
        report("list " + shown(items()) + " +" + shown(diff.first) + " -" + shown(diff.second));
    }

    std::function<void(const std::string&)> report;
    // Filled after obey has returned, so it must outlive the request.
    Mrcrd states;
    const ilistbrowserCltp* port = IListbrowserCnctSrb::ilistbrowserPort;
    // Declared last and so destroyed first, before the report and states that its callbacks use.
    IListbrowserCnctSrb link{this};
};

const ChildMain remote_browser("browser", [](const Arguments& arguments) {
    const ClientKernel kernel(arguments[0]);
    Browser browser([](const std::string& line) { std::printf("%s\n", line.c_str()); });
    // End of input ends the loop, and the process then leaves normally with 0.
    while (const auto line = read_input_line())
        browser.obey(*line);
    return 0;
});

struct ListWithThreeClients : testing::Test {
    static constexpr int local = 2;

    void tell(int who, const std::string& line)
    {
        who == local ? browser->obey(line) : remote[who]->write_line(line);
    }

    // Takes the next unread line of one client, or "nothing" if none comes. For the local client,
    // read is the index of that line in heard.
    std::string hear(int who)
    {
        if (who != local)
            return remote[who]->read_line().value_or("nothing");
        return run_until([&] { return heard.size() > read; }) ? heard[read++] : "nothing";
    }

    void ask(int who, const std::string& line, const std::string& answer = "answer 0")
    {
        tell(who, line);
        EXPECT_EQ(hear(who), answer) << line;
    }

    void all_hear(const std::string& line)
    {
        for (const int who : present)
            EXPECT_EQ(hear(who), line) << "client " << who;
    }

    void select(int who, const std::string& ref, const std::string& event)
    {
        tell(who, "select " + ref);
        all_hear(event);
        EXPECT_EQ(hear(who), "answer 0");
    }

    /// Everybody asks before anybody is answered.
    void all_query(const std::string& refs)
    {
        for (const int who : present)
            tell(who, "query " + refs);
        // Counting works because the tool keeps one query per record and starts with none open.
        EXPECT_TRUE(run_until([&] { return tool->queries.size() == present.size(); }));
    }

    // Both lists count, since a client still has its record after it has registered and released.
    uint32_t records() const { return tool->context.active.count + tool->context.passive.count; }

    Broker broker;
    ClientKernel kernel{broker.name()};
    std::optional<ListTool> tool{&List};
    Calls heard;
    size_t read = 0;
    std::optional<Browser> browser;
    std::optional<Process> remote[2];
    std::vector<int> present{0, 1, local};
};

TEST_F(ListWithThreeClients, KeepsThemInStepAndCleansUpAfterOneThatIsKilled)
{
    tool->append({"100"});
    ASSERT_EQ(tool->provide("list"), 0);
    svrp_open(&List, &*tool);
    browser.emplace([&](const std::string& line) { heard.push_back(line); });
    for (auto& process : remote)
        process.emplace(remote_browser, Arguments{broker.name()});

    // A remote client's full state is the same for all, and so has no items.
    for (const int who : present) {
        ASSERT_EQ(hear(who), who == local ? "open(1, 0)" : "open(1, )");
        // Selecting is refused before registration, although the tool is enabled.
        ask(who, "select 0", "answer -1");
        ask(who, "register");
        ask(who, "release");
    }
    tool->append({"101", "102", "103"});
    all_hear("list 0,1,2,3 +1,2,3 -");
    select(0, "1", "state(1)");
    select(local, "3", "state(1,3)");
    all_query("3,2,1");
    tool->answer_queries();
    // Rows follow the order of the query, not of the list; the unselected item 2 has state 0.
    all_hear("answer 0{3,5}{2,0}{1,1}");

    ifListBrowserCtxt_enable(&tool->context, nullptr, 2, false);
    // The local client gets no such event: the next line expected from it is the answer to its
    // query.
    EXPECT_EQ(hear(1), "enable(0)");
    ask(1, "select 0", "answer -1");

    // Client 1 can still query, although its select was just refused.
    all_query("1");
    remote[0]->kill();
    // From here on the helpers must neither write to the dead client nor wait for it.
    std::erase(present, 0);
    // The loss is noticed only after a while, so the checks of what was cleaned up wait for it.
    ASSERT_TRUE(run_until([&] { return records() == 2; }));
    EXPECT_EQ(tool->queries.size(), 2U);
    // Two are left of three, so release did not call the unregister hook; only the death of the
    // client did.
    EXPECT_EQ(tool->registered, 2U);
    tool->answer_queries();
    all_hear("answer 0{1,1}");
    tool->delete_selected();
    // Items 1 and 3 were the selected ones, and the others keep their refs.
    all_hear("list 0,2 + -1,3");

    remote[1]->close_input();
    EXPECT_EQ(remote[1]->wait(), 0);
    browser.reset();
    EXPECT_TRUE(run_until([&] { return records() == 0; }));
    EXPECT_EQ(tool->registered, 0U);
    // The tool unregisters from its port on destruction, so it goes before the kernel and the
    // broker stop.
    tool.reset();
    kernel.stop();
    EXPECT_EQ(broker.stop(), "");
}

} // namespace
} // namespace vek::test
