// The nine tool contexts against one small model, with clients that are destroyed in hooks and callbacks.

#include <vek/broker/client/commsrb.h>
#include <vek/interfaces/tools/iactivator.h>
#include <vek/interfaces/tools/idataviewer.h>
#include <vek/interfaces/tools/idisplay.h>
#include <vek/interfaces/tools/ilistbrowser.h>
#include <vek/interfaces/tools/ipointer.h>
#include <vek/interfaces/tools/iseqviewer.h>
#include <vek/interfaces/tools/isheet.h>
#include <vek/interfaces/tools/istrdisplay.h>
#include <vek/interfaces/tools/istrfillin.h>

#include "calls.h"
#include <support/broker.h>
#include <support/client_kernel.h>
#include <support/output.h>

#include <random>

namespace vek::test {
namespace {

constexpr int seats = 5;
// Differs from 0, from the -1 of a refusal and from late_result, so the number in a cbRespond
// entry tells where the answer came from.
constexpr int16_t hook_result = -7;
constexpr int16_t late_result = 9;

/// What hooks and callbacks have run. Once it has grown by `countdown` entries, it springs its trap.
struct Journal {
    // The entry goes in before the trap runs, so what the trap causes is listed after it. A
    // countdown of 1 springs at the first entry, 2 at the second. With 0 the first entry takes it
    // to -1, past the test, and nothing springs. Entries made by the trap itself count on below
    // zero, so it does not spring twice.
    void note(std::string entry)
    {
        entries.push_back(std::move(entry));
        if (--countdown == 0)
            trap();
    }

    Calls entries;
    int countdown = 0;
    std::function<void()> trap;
};

// Global because the hooks are lambdas without captures and have no other way to reach it.
Journal journal;

struct Tool : CommAcptSrb {
    Tool(commque& queue, const svrp* port) : CommAcptSrb(queue, &context, port) {}
    ToolContext context;
};

struct Client : CommCnctSrb {
    Client(const cltp* port, int number) : CommCnctSrb(&context, port), seat(number) {}
    // May run inside one of this client's own hooks or callbacks, when the trap resets it.
    // Detaching comes first, while context is still alive, and must have cut the link to the
    // tool's record by the time it returns.
    ~Client()
    {
        cltp_detach(context.port, this);
        EXPECT_EQ(context.server_data, nullptr);
    }

    pfrep* record() const { return static_cast<pfrep*>(context.server_data); }

    int seat;
    // Client does not know which interface it will speak, so the bytes reserve space for the
    // larger context of an interface, which starts at the same address as the plain one. A context
    // above 512 bytes would need more room here.
    union {
        cltpctxt context;
        std::byte room_for_any_interface[512];
    };
};

/// A getter's output says nothing yet.
std::string shown_input(auto argument)
{
    using Target = std::remove_pointer_t<decltype(argument)>;
    // Constness tells input from output: a pointer to const is printed by what it points at, a
    // pointer to non-const as "out", as in getValue(0, out).
    return std::is_pointer_v<decltype(argument)> && !std::is_const_v<Target> ? "out" : shown(argument);
}

int seat_of(const void* client)
{
    return static_cast<const Client*>(client)->seat;
}

// A hook knows the client by its record; from there the way leads through the client context to
// the Client and its seat. The text is complete before note is called, since the trap in there may
// destroy that client, and nothing afterwards touches client or record.
int heard(const char* hook, void* tool, pfrep* record, auto... arguments)
{
    const void* client = cltpctxt_client(tool_client(&static_cast<Tool*>(tool)->context, record));
    journal.note(call(hook, seat_of(client), shown_input(arguments)...));
    return hook_result;
}

#define HOOK(name) .name = [](auto... arguments) { return heard(#name, arguments...); }
#define VOID_HOOK(name) .name = [](auto... arguments) { heard(#name, arguments...); }
#define HEAR(name) .name = [](void* self, const cltp*, void*) { journal.note(call(#name, seat_of(self))); }

/// The register argument is the handle to give.
uint32_t register_hook(void*, void* arg)
{
    // The number is packed into the pointer itself and nothing is dereferenced. Giving 0 refuses
    // the registration, for which the model expects -1.
    const auto handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(arg));
    journal.note(call("register", handle));
    return handle;
}

void responded(Client* self)
{
    journal.note(call("cbRespond", self->seat, self->context.result));
}

// What sets the nine apart.

using Step = std::function<int(const cltp* port, void* client)>;

/// A client function with its arguments.
template <auto function>
Step step(auto... arguments)
{
    using Port = typename Signature<decltype(function)>::template Param<0>;
    // The port is cast to the type of the function's first parameter, so functions of different
    // interfaces fit one Step. Arguments are captured by copy; where one is a pointer, its target
    // has to outlive the Step, as the sample values at namespace scope do.
    return [=](const cltp* port, void* client) {
        return function(static_cast<Port>(port), client, arguments...);
    };
}

enum Rule { Anybody, Registered, Enabled };

// The expected entry is glued together from hook, bracket, seat and arguments, which is why
// arguments begin with a comma: setValue, seat 0 and ", text" give setValue(0, text). Without
// further arguments the string is empty.
struct Operation {
    const char* hook;
    Step step;
    const char* arguments; ///< as the hook is to see them
    Rule rule = Anybody;
    int16_t result = hook_result;
    bool always_answered = false;
};

struct Event {
    const char* callback;
    ToolEvent<ToolContext>* raise;
};

// The own_ functions are called on the tool's context directly, their counterparts go through the
// client's port. A kind that lacks an ability leaves those members empty, and Scene::moves and the
// test look at them before use.
struct Kind {
    iactspec* spec;
    const svrp* server_port;
    const cltp* client_port;

    // A plain pointer and not a Step, because its last argument is chosen anew for each
    // registration.
    int (*register_)(const cltp*, void*, void*);
    Step unregister;
    int (*own_register)(ToolContext*, void*, pfrep*, void*);
    void (*own_unregister)(ToolContext*, void*, pfrep*);

    Step release, suppress;
    void (*own_release)(ToolContext*, pfrep*);
    void (*own_suppress)(ToolContext*, pfrep*);

    int (*getEnable)(const cltp*, void*, bool32*);
    void (*enable)(ToolContext*, pfrep*, uint32_t, bool32);

    std::vector<Event> events;
    std::vector<Operation> requests, getters;
    bool watches_activity;
    Step flagged_suppress;
};

template <class Spec, class Cltp>
Kind with_ports(const Spec& hooks, const Cltp& events, Kind kind)
{
    const iactspec common{
        .register_ = register_hook,
        .unregister = [](void*, uint32_t handle) { journal.note(call("unregister", handle)); },
        VOID_HOOK(abort),
        .enable = true};
    // Static, since Kind keeps bare pointers to these three. There is one set for each pair of
    // Spec and Cltp, built at the first call. A later call for the same pair gets the same spec,
    // with respond as it was last set, so a test that depends on respond sets it itself.
    static Spec spec = tool_spec(VEK_OFFSETOF(Tool, context), common, hooks);
    static const auto server = tool_port(spec);
    static const Cltp client =
        client_port(scltpspec_at<VEK_OFFSETOF(Client, context)>, events, {.cbRespond = adapt<responded>});
    kind.spec = &spec;
    kind.server_port = &server;
    kind.client_port = &client;
    return kind;
}

// These macros expand to designated initialisers, which must follow the member order of Kind:
// registration, activity, enabling, then events and the rest.
#define REGISTRATION(If, name)                                                                               \
    .register_ = adapt<name##_register>, .unregister = step<name##_unregister>(),                            \
    .own_register = adapt<if##If##Ctxt_register>, .own_unregister = adapt<if##If##Ctxt_unregister>
#define ACTIVITY(If, name, ...)                                                                              \
    .release = step<name##_release>(), .suppress = step<name##_suppress>(__VA_ARGS__),                       \
    .own_release = adapt<if##If##Ctxt_release>, .own_suppress = adapt<if##If##Ctxt_suppress>
#define ENABLING(If, name) .getEnable = adapt<name##_getEnable>, .enable = adapt<if##If##Ctxt_enable>

const Str text = "text";
const Mstr items = strings("a,b");
// Targets for output arguments, shown as "out" whatever they hold. some_table is also the input of
// updatevalue, where the empty table prints as nothing after the comma.
Str some_text;
Mstr some_items;
Mrcrd some_table;
dpair some_pair;
double some_number;

Kind strdisplay()
{
    return with_ports(
        ifStrDisplaySpec{HOOK(getInfo), HOOK(getValue)}, istrdisplayCltp{HEAR(cbEnable), HEAR(cbValue)},
        {REGISTRATION(StrDisplay, istrdisplay), ACTIVITY(StrDisplay, istrdisplay),
         ENABLING(StrDisplay, istrdisplay), .events = {{"cbValue", adapt<ifStrDisplayCtxt_update>}},
         .getters = {{"getInfo", step<istrdisplay_getInfo>(&some_text), ", out"},
                     {"getValue", step<istrdisplay_getValue>(&some_text), ", out"}}});
}

Kind strfillin()
{
    return with_ports(ifStrFillinSpec{HOOK(getInfo), HOOK(getValue), HOOK(setValue)},
                      istrfillinCltp{HEAR(cbEnable), HEAR(cbValue)},
                      {REGISTRATION(StrFillin, istrfillin), ACTIVITY(StrFillin, istrfillin),
                       ENABLING(StrFillin, istrfillin),
                       .events = {{"cbValue", adapt<ifStrFillinCtxt_update>}},
                       .requests = {{"setValue", step<istrfillin_setValue>(&text), ", text", Enabled}},
                       .getters = {{"getInfo", step<istrfillin_getInfo>(&some_text), ", out"},
                                   {"getValue", step<istrfillin_getValue>(&some_text), ", out"}}});
}

Kind display()
{
    return with_ports(ifDisplaySpec{VOID_HOOK(activeFirst), VOID_HOOK(activeLast), HOOK(getValue)},
                      idisplayCltp{HEAR(cbEnable), HEAR(cbUpdate)},
                      {REGISTRATION(Display, idisplay), ACTIVITY(Display, idisplay),
                       ENABLING(Display, idisplay), .events = {{"cbUpdate", adapt<ifDisplayCtxt_update>}},
                       .getters = {{"getValue", step<idisplay_getValue>(&some_number), ", out"}},
                       .watches_activity = true});
}

// Without activity functions, Scene::moves leaves out release, suppress, raise and get, so nobody
// picks from the empty lists of events and getters. Scene::below would divide by zero there.
Kind pointer()
{
    return with_ports(ifPointerSpec{VOID_HOOK(deliver)}, ipointerCltp{HEAR(cbEnable)},
                      {REGISTRATION(Pointer, ipointer), ENABLING(Pointer, ipointer),
                       .requests = {{"deliver", step<ipointer_deliver>(&text), ", text", Enabled, 0}}});
}

Kind activator()
{
    return with_ports(ifActivatorSpec{VOID_HOOK(activate)}, iactivatorCltp{HEAR(cbEnable)},
                      {REGISTRATION(Activator, iactivator), ENABLING(Activator, iactivator),
                       .requests = {{"activate", step<iactivator_activate>(), "", Enabled, 0}}});
}

Kind listbrowser()
{
    return with_ports(
        ifListBrowserSpec{VOID_HOOK(suppress), HOOK(querystate), HOOK(queryvalue), HOOK(select),
                          HOOK(selectall), HOOK(getItemlist), HOOK(getListdiff), HOOK(getStatediff),
                          HOOK(getValuediff), HOOK(setCursor), HOOK(getCursor)},
        ilistbrowserCltp{HEAR(cbEnable), HEAR(cbList), HEAR(cbState), HEAR(cbValue), HEAR(cbCursor)},
        {REGISTRATION(ListBrowser, ilistbrowser), ACTIVITY(ListBrowser, ilistbrowser, false),
         ENABLING(ListBrowser, ilistbrowser),
         .events = {{"cbList", adapt<ifListBrowserCtxt_list>},
                    {"cbState", adapt<ifListBrowserCtxt_state>},
                    {"cbValue", adapt<ifListBrowserCtxt_value>},
                    {"cbCursor", adapt<ifListBrowserCtxt_cursor>}},
         .requests = {{"querystate", step<ilistbrowser_querystate>(&items, &some_table), ", a,b, out",
                       Registered},
                      {"queryvalue", step<ilistbrowser_queryvalue>(&items, &text, &some_table),
                       ", a,b, text, out", Registered},
                      {"select", step<ilistbrowser_select>(&text), ", text", Enabled},
                      {"selectall", step<ilistbrowser_selectall>(true), ", 1", Enabled},
                      {"setCursor", step<ilistbrowser_setCursor>(&text), ", text", Enabled}},
         .getters = {{"getItemlist", step<ilistbrowser_getItemlist>(&some_items), ", out"},
                     {"getListdiff", step<ilistbrowser_getListdiff>(&some_items, &some_items), ", out, out"},
                     {"getStatediff", step<ilistbrowser_getStatediff>(&some_items), ", out"},
                     {"getValuediff", step<ilistbrowser_getValuediff>(&some_items), ", out"},
                     {"getCursor", step<ilistbrowser_getCursor>(&some_text), ", out"}},
         .flagged_suppress = step<ilistbrowser_suppress>(true)});
}

Kind sheet()
{
    return with_ports(
        ifSheetSpec{HOOK(querystate), HOOK(queryvalue), HOOK(updatevalue), HOOK(select), HOOK(selectall),
                    HOOK(getItemlist), HOOK(getStatediff), HOOK(getValuediff), HOOK(getSheetdim),
                    HOOK(getSheetoffs), HOOK(getCylwidth)},
        isheetCltp{HEAR(cbEnable), HEAR(cbList), HEAR(cbState), HEAR(cbValue), HEAR(cbSheetdim),
                   HEAR(cbSheetoffs)},
        {REGISTRATION(Sheet, isheet), ACTIVITY(Sheet, isheet), ENABLING(Sheet, isheet),
         .events = {{"cbList", adapt<ifSheetCtxt_list>},
                    {"cbState", adapt<ifSheetCtxt_state>},
                    {"cbValue", adapt<ifSheetCtxt_value>},
                    {"cbSheetdim", adapt<ifSheetCtxt_sheetdim>},
                    {"cbSheetoffs", adapt<ifSheetCtxt_sheetoffs>}},
         .requests = {{"querystate", step<isheet_querystate>(&items, &some_table), ", a,b, out", Registered},
                      {"queryvalue", step<isheet_queryvalue>(&items, &text, &some_table), ", a,b, text, out",
                       Registered},
                      {"updatevalue", step<isheet_updatevalue>(&some_table), ", ", Registered},
                      {"select", step<isheet_select>(&text), ", text", Enabled},
                      {"selectall", step<isheet_selectall>(true), ", 1", Enabled}},
         .getters = {{"getItemlist", step<isheet_getItemlist>(&some_items), ", out"},
                     {"getStatediff", step<isheet_getStatediff>(&some_items), ", out"},
                     {"getValuediff", step<isheet_getValuediff>(&some_items), ", out"},
                     {"getSheetdim", step<isheet_getSheetdim>(&some_pair), ", out"},
                     {"getSheetoffs", step<isheet_getSheetoffs>(&some_number), ", out"},
                     {"getCylwidth", step<isheet_getCylwidth>(&some_number), ", out"}}});
}

Kind seqviewer()
{
    return with_ports(
        ifSeqViewerSpec{HOOK(query), HOOK(getSeqlist), HOOK(getSeqdiff), HOOK(getSeqinfo), HOOK(getFirst),
                        HOOK(getLast)},
        iseqviewerCltp{HEAR(cbSequence), HEAR(cbSeqinfo), HEAR(cbData)},
        {REGISTRATION(SeqViewer, iseqviewer), ACTIVITY(SeqViewer, iseqviewer),
         .events = {{"cbSequence", adapt<ifSeqViewerCtxt_sequence>},
                    {"cbSeqinfo", adapt<ifSeqViewerCtxt_seqinfo>},
                    {"cbData", adapt<ifSeqViewerCtxt_data>}},
         .requests = {{"query", step<iseqviewer_query>(1, 2, 3), ", 1, 2, 3", Registered}},
         .getters = {{"getSeqlist", step<iseqviewer_getSeqlist>(&some_number), ", out", Registered},
                     {"getSeqdiff", step<iseqviewer_getSeqdiff>(&some_number), ", out", Registered},
                     {"getSeqinfo", step<iseqviewer_getSeqinfo>(&some_number), ", out", Registered},
                     {"getFirst", step<iseqviewer_getFirst>(&some_number), ", out", Registered},
                     {"getLast", step<iseqviewer_getLast>(&some_number), ", out", Registered}}});
}

Kind dataviewer()
{
    return with_ports(ifDataViewerSpec{HOOK(query), HOOK(getTablelist), HOOK(getDatadiff)},
                      idataviewerCltp{HEAR(cbData)},
                      {REGISTRATION(DataViewer, idataviewer), ACTIVITY(DataViewer, idataviewer),
                       .events = {{"cbData", adapt<ifDataViewerCtxt_data>}},
                       .requests = {{"query", step<idataviewer_query>(&text, 4), ", text, 4", Registered,
                                     hook_result, true}},
                       .getters = {{"getTablelist", step<idataviewer_getTablelist>(&some_number), ", out"},
                                   {"getDatadiff", step<idataviewer_getDatadiff>(&some_number), ", out"}}});
}

// The model. It writes the journal that the real thing should, and any entry may spring the trap.

struct Model {
    struct Seat {
        bool attached, has_requested, parting, enabled;
        uint32_t handle;
    };

    void attach(int who)
    {
        seat[who] = {.attached = true, .enabled = enabled_at_first};
        passive.push_back(who);
    }

    void detach(int who)
    {
        // The exchange makes a nested detach of the same seat do nothing, as when the abort entry
        // further down springs a trap on the client that is already leaving.
        if (!std::exchange(seat[who].attached, false))
            return;
        deactivate(who);
        unregister(who);
        std::erase(passive, who);
    }

    static void move(int who, std::vector<int>& from, std::vector<int>& to)
    {
        if (std::erase(from, who))
            to.push_back(who);
    }

    void activate(int who)
    {
        // The list is checked before the move and the entry written after it, so a trap in
        // activeFirst finds the client active and adds activeLast on its way out. Releasing again
        // while active changes nothing.
        const bool first = active.empty();
        move(who, passive, active);
        if (watches_activity && first)
            expected.note(call("activeFirst", who));
    }

    void deactivate(int who)
    {
        // activeLast is noted while the client is still in the active list. If that springs a trap
        // on the same client, the nested detach comes through here with the list unchanged, and
        // parting keeps it from noting activeLast again. The nested call then does the move, and
        // the outer one finds nothing left to move.
        if (watches_activity && active == std::vector{who} && !std::exchange(seat[who].parting, true))
            expected.note(call("activeLast", who));
        seat[who].parting = false;
        move(who, active, passive);
    }

    int register_(int who, uint32_t handle)
    {
        // A client with a handle keeps it, with no new hook call and 0 as the answer. If the
        // register entry destroys the client, detach sees no handle yet, so it is given back
        // afterwards: for client 0 and handle 2 the entries are register(2), abort(0),
        // unregister(2), and the result is -1.
        if (!seat[who].handle) {
            expected.note(call("register", handle));
            seat[who].handle = handle;
            if (!seat[who].attached)
                give_back(who);
        }
        return seat[who].handle ? 0 : -1;
    }

    void unregister(int who)
    {
        // No activeLast from here; a caller that expects it runs deactivate first. The abort entry
        // comes even if the client has requested nothing, unlike in Scene::abort.
        move(who, active, passive);
        expected.note(call("abort", who));
        give_back(who);
    }

    void give_back(int who)
    {
        // Zeroing the handle before the entry is written keeps a trap from giving it back twice. A
        // seat without a handle notes nothing.
        if (const uint32_t handle = std::exchange(seat[who].handle, 0))
            expected.note(call("unregister", handle));
    }

    void respond(int who, int result)
    {
        if (seat[who].attached)
            expected.note(call("cbRespond", who, result));
    }

    void enable(int who, bool on)
    {
        if (std::exchange(seat[who].enabled, on) != on)
            expected.note(call("cbEnable", who));
    }

    /// Visits those of a copy of the list who are still there at their turn, and have the handle.
    void each(std::vector<int> list, uint32_t handle, const std::function<void(int)>& visit)
    {
        // A visit may spring the trap and change the lists, hence the copy and the check at each
        // turn. With 0 and 1 in the list, and the callback of 0 destroying 1, client 1 is skipped.
        // Handle 0 matches everyone.
        for (const int who : list)
            if (seat[who].attached && (!handle || seat[who].handle == handle))
                visit(who);
    }

    bool allows(int who, Rule rule) const
    {
        return rule == Anybody || (seat[who].handle && (rule == Registered || seat[who].enabled));
    }

    bool watches_activity;
    // What a client starts with when it attaches. Enabling for the whole tool changes it, even if
    // the handle matches nobody.
    bool enabled_at_first = true;
    Seat seat[seats] = {};
    std::vector<int> active, passive;
    Journal expected;
};

/// A tool with its clients. Each move is made on both, the model and the real thing.
struct Scene {
    explicit Scene(Kind of) : kind(std::move(of))
    {
        commque_init(&queue, this, adapt<CompBase::comm_event>);
        tool.emplace(queue, kind.server_port);
        EXPECT_EQ(tool->provide("tool"), 0);
        svrp_open(kind.server_port, &*tool);
    }

    ~Scene()
    {
        // Should a hook run while the tool goes, it must not find an old trap, which holds
        // references to locals of the test. The queue ends after the tool that refers to it.
        // Remaining clients are destroyed after this body, when the tool is already gone.
        journal = {};
        tool.reset();
        commque_term(&queue);
    }

    ToolContext* context() { return &tool->context; }
    // The counter is not tied to a scene, so its value from before this tool was made is taken
    // off.
    int records() const { return inicnt_pfrep - uses_without_records; }
    uint32_t below(size_t count) { return random() % count; }

    void attach(int who)
    {
        model.attach(who);
        client[who] = std::make_unique<Client>(kind.client_port, who);
        ASSERT_EQ(client[who]->attach("tool"), 0);
        ASSERT_TRUE(run_until([&] { return client[who]->context.open; }));
    }

    void detach(int who)
    {
        model.detach(who);
        // A unique_ptr clears itself before it deletes, so a trap that resets the same client
        // during its destructor does nothing, like the exchange in Model::detach.
        client[who].reset();
    }

    void issue(int who, const Step& request)
    {
        model.seat[who].has_requested = true;
        // 0 means no more than that the request went out. A refusal arrives as -1 through
        // cbRespond, which run_pending delivers.
        EXPECT_EQ(request(kind.client_port, client[who].get()), 0);
        run_pending();
    }

    void register_(int who)
    {
        // Handles run from 0 to 2: some registrations are refused, and clients come to share
        // handles, which gives the filters in enable and raise something to tell apart.
        const uint32_t handle = below(3);
        void* arg = reinterpret_cast<void*>(uintptr_t{handle});
        const int result = model.register_(who, handle);
        if (below(4) == 0) {
            EXPECT_EQ(kind.own_register(context(), &*tool, client[who]->record(), arg), result);
        } else {
            model.respond(who, result);
            issue(who, [&](const cltp* port, void* self) { return kind.register_(port, self, arg); });
        }
    }

    void unregister(int who)
    {
        if (below(4) == 0) {
            model.unregister(who);
            return kind.own_unregister(context(), &*tool, client[who]->record());
        }
        // If activeLast destroys the client, its detach has already noted abort and given back the
        // handle, so the check below keeps the model from doing both again.
        model.deactivate(who);
        if (model.seat[who].attached)
            model.unregister(who);
        model.respond(who, 0);
        issue(who, kind.unregister);
    }

    void release(int who)
    {
        if (below(4) == 0) {
            // The tool's own release changes the list but calls no activeFirst, so the model moves
            // the client without going through activate.
            Model::move(who, model.passive, model.active);
            return kind.own_release(context(), client[who]->record());
        }
        model.activate(who);
        model.respond(who, 0);
        issue(who, kind.release);
    }

    void suppress(int who)
    {
        if (below(4) == 0) {
            Model::move(who, model.active, model.passive);
            return kind.own_suppress(context(), client[who]->record());
        }
        const bool flagged = kind.flagged_suppress && below(2);
        // The suppress hook comes after the client has turned passive. Nothing can have destroyed
        // the client by then: the kind with a flagged suppress does not watch activity, so
        // deactivate writes no entry.
        model.deactivate(who);
        if (flagged)
            model.expected.note(call("suppress", who));
        model.respond(who, 0);
        issue(who, flagged ? kind.flagged_suppress : kind.suppress);
    }

    void enable(int who)
    {
        const bool on = below(3);
        if (below(2)) {
            model.enable(who, on);
            return kind.enable(context(), client[who]->record(), 0, on);
        }
        const uint32_t handle = below(3);
        model.enabled_at_first = on;
        model.each(model.active, handle, [&](int each) { model.enable(each, on); });
        model.each(model.passive, handle, [&](int each) { model.enable(each, on); });
        kind.enable(context(), nullptr, handle, on);
    }

    void raise(int who)
    {
        const Event& event = kind.events[below(kind.events.size())];
        const bool for_one = below(3) == 0;
        const uint32_t handle = below(3);
        // Passive clients hear no events. When a record is given, the handle is still passed to
        // the tool but does not filter, so the model uses 0: client 1 with handle 2 hears an event
        // raised for it alone even if the handle passed is 1.
        model.each(model.active, for_one ? 0 : handle, [&](int each) {
            if (!for_one || each == who)
                model.expected.note(call(event.callback, each));
        });
        event.raise(context(), for_one ? client[who]->record() : nullptr, handle);
    }

    /// Expects the hook, if the client may reach it.
    bool reaches(int who, const Operation& operation)
    {
        // Decided before the entry is written, because the trap may detach the client and clear
        // its handle, which would turn the answer round.
        const bool allowed = model.allows(who, operation.rule);
        if (allowed)
            model.expected.note(operation.hook + ('(' + shown(who)) + operation.arguments + ')');
        return allowed;
    }

    void request(int who)
    {
        const Operation& operation = kind.requests[below(kind.requests.size())];
        const bool allowed = reaches(who, operation);
        // With respond set, an allowed setValue is answered with the hook's -7. With it off, that
        // result is not sent, and the test answers below with 9, provided the hook has not
        // destroyed the client. A client that may not reach the hook gets -1 in both cases.
        const bool late = allowed && !kind.spec->respond && !operation.always_answered;
        model.respond(who, late ? late_result : allowed ? operation.result : -1);
        issue(who, operation.step);
        if (late && client[who])
            cltpctxt_respond(tool_client(context(), client[who]->record()), late_result);
    }

    void get(int who)
    {
        const Operation& operation = kind.getters[below(kind.getters.size())];
        const int result = reaches(who, operation) ? hook_result : -1;
        EXPECT_EQ(operation.step(kind.client_port, client[who].get()), result);
    }

    void abort(int who)
    {
        if (std::exchange(model.seat[who].has_requested, false))
            model.expected.note(call("abort", who));
        cltp_abort(kind.client_port, client[who].get());
        run_pending();
    }

    void reopen(int)
    {
        // Closing turns everyone passive and gives back the handles, with no activeLast, abort or
        // cbEnable. Clients stay attached and keep their records, but have to register again.
        model.each(model.active, 0, [&](int each) { Model::move(each, model.active, model.passive); });
        model.each(model.passive, 0, [&](int each) { model.give_back(each); });
        for (Model::Seat& seat : model.seat)
            seat.has_requested = false;
        svrp_close(kind.server_port, &*tool);
        svrp_open(kind.server_port, &*tool);
    }

    /// The moves that this kind of tool knows, some more likely than others.
    std::vector<void (Scene::*)(int)> moves() const
    {
        // Duplicates are weights. A pointer tool gets these 7, then 2 for enabling and 3 for
        // requests, so it draws a request in 3 of 12 turns on average.
        std::vector known{&Scene::detach,     &Scene::register_, &Scene::register_, &Scene::register_,
                          &Scene::unregister, &Scene::abort,     &Scene::reopen};
        if (kind.release)
            known.insert(known.end(), {&Scene::release, &Scene::release, &Scene::release, &Scene::suppress,
                                       &Scene::raise, &Scene::raise, &Scene::get});
        if (kind.enable)
            known.insert(known.end(), 2, &Scene::enable);
        if (!kind.requests.empty())
            known.insert(known.end(), 3, &Scene::request);
        return known;
    }

    Broker broker;
    ClientKernel kernel{broker.name()};
    const int uses_without_records = inicnt_pfrep;
    // Has to stay above model, whose initialiser reads it.
    Kind kind;
    Model model{kind.watches_activity};
    std::mt19937 random{1};
    commque queue;
    std::optional<Tool> tool;
    std::unique_ptr<Client> client[seats];
};

struct EveryToolContext : testing::TestWithParam<Kind (*)()> {};

TEST_P(EveryToolContext, MatchesTheModelAndLeavesNoRecord)
{
    Scene scene(GetParam()());
    Model& model = scene.model;
    const auto moves = scene.moves();

    for (int turn = 0; turn < 5000 && !HasFailure(); ++turn) {
        SCOPED_TRACE(turn);
        const int who = scene.below(seats);
        if (!scene.client[who])
            scene.attach(who);

        const int victim = scene.below(2) ? who : scene.below(seats);
        // In about one turn of six the trap is armed, for the first or second entry; 0 leaves it
        // idle. Both journals get the same countdown, so the model detaches the victim at the
        // point where the real client is destroyed. If the victim's seat is free, both traps do
        // nothing.
        const int countdown = scene.below(6) == 0 ? 1 + scene.below(2) : 0;
        journal = {.countdown = countdown, .trap = [&] { scene.client[victim].reset(); }};
        model.expected = {.countdown = countdown, .trap = [&] { model.detach(victim); }};
        scene.kind.spec->respond = scene.below(2);

        (scene.*moves[scene.below(moves.size())])(who);
        EXPECT_EQ(journal.entries, model.expected.entries);
        // One record for each attached client, whether registered or not.
        EXPECT_EQ(scene.records(), model.active.size() + model.passive.size());
        // Starting at 2, which is neither true nor false, exposes a getEnable that leaves its
        // output unwritten.
        if (bool32 enabled = 2; scene.kind.getEnable && scene.client[who]) {
            scene.kind.getEnable(scene.kind.client_port, scene.client[who].get(), &enabled);
            EXPECT_EQ(enabled, model.seat[who].enabled);
        }
    }

    // Drops the last trap before the tool goes. Clients are still attached here, so the tool has
    // to free their records by itself.
    journal = {};
    scene.tool.reset();
    EXPECT_EQ(scene.records(), 0);
}

INSTANTIATE_TEST_SUITE_P(, EveryToolContext,
                         testing::Values(strdisplay, strfillin, display, pointer, activator, listbrowser,
                                         sheet, seqviewer, dataviewer),
                         [](const auto& each) { return std::string(each.param().server_port->name); });

TEST(ToolContext, AClientWhoseRecordIsDestroyedUnderItsRequestIsAnswered)
{
    Scene scene(strfillin());
    scene.attach(0);
    Client& client = *scene.client[0];
    // The client's address, cut to 32 bits, serves as the handle, without which setValue would be
    // refused before its hook. The journal is set up afterwards, so this registration neither
    // shows in it nor uses up the countdown.
    scene.kind.own_register(scene.context(), &*scene.tool, client.record(), &client);
    scene.kind.spec->respond = true;
    journal = {.countdown = 1, .trap = [&] {
                   ifStrFillinCtxt_pfrep_destroy(static_cast<ifStrFillinCtxt*>(scene.context()),
                                                 client.record());
               }};

    // The hook returns -7 with respond set, but its record is gone by then and the client is
    // answered -1. The release that follows comes from a client without a record and gets -1 as
    // well.
    scene.issue(0, scene.kind.requests[0].step);
    scene.issue(0, scene.kind.release);
    EXPECT_EQ(journal.entries, (Calls{"setValue(0, text)", "cbRespond(0, -1)", "cbRespond(0, -1)"}));
    EXPECT_EQ(scene.records(), 0);
}

TEST(ToolContext, APointerToolKeepsOneRecordToAKey)
{
    Scene scene(pointer());
    auto* context = static_cast<ifPointerCtxt*>(scene.context());
    scene.attach(0);
    const cltpctxt* key = &scene.client[0]->context;
    // The key is the address of the client's context. Creating a second record for it must return
    // the existing one, so the count stays at 1.
    EXPECT_EQ(ifPointerCtxt_pfrep_create(context, &key), scene.client[0]->record());
    EXPECT_EQ(scene.records(), 1);
}

TEST(ToolContext, ASpecMustNameAProductThatMakesRecords)
{
    Scene scene(strdisplay());
    for (const char* product : {"nothing", "ianaoutChn"}) {
        // Either name must make svrp_ctxt_init give -1; the name is added to the failure message
        // to tell which one did not.
        const auto spec = tool_spec<ifStrDisplaySpec>(0, {.product = product}, {});
        const istrdisplaySvrp port = tool_port(spec);
        ifStrDisplayCtxt context;
        printed_by([&] { EXPECT_EQ(svrp_ctxt_init(&port, &context), -1) << product; });
    }
}

} // namespace
} // namespace vek::test
