// The fourteen pairs of wrappers through a real broker, with the servers in another process.

#include <vek/interfaces/wrappers/iactivator.h>
#include <vek/interfaces/wrappers/ianain.h>
#include <vek/interfaces/wrappers/ianaout.h>
#include <vek/interfaces/wrappers/iapplctrl.h>
#include <vek/interfaces/wrappers/iconfig.h>
#include <vek/interfaces/wrappers/idigin.h>
#include <vek/interfaces/wrappers/idigout.h>
#include <vek/interfaces/wrappers/ilistbrowser.h>
#include <vek/interfaces/wrappers/imotor.h>
#include <vek/interfaces/wrappers/inotify.h>
#include <vek/interfaces/wrappers/ipointer.h>
#include <vek/interfaces/wrappers/istrdisplay.h>
#include <vek/interfaces/wrappers/istrfillin.h>
#include <vek/interfaces/wrappers/istrin.h>

#include "../tools/calls.h"
#include <support/broker.h>
#include <support/client_kernel.h>

#include <gtest/gtest.h>

namespace vek::test {

// The column name has to match the "Word" key under which `table_of` appends its row.
VEK_RECORD(Word, {"Word", "string"});

namespace {

// Nonzero, so that "cbRespond(-3)" shows the server's own value coming back and not a default
// zero.
constexpr int16_t response = -3;

// Builds a table with a single row. A query passes the definition its client wants, and the table
// takes its columns from that; without one it takes those of Word.
Mrcrd table_of(const Str& word, const rcrddscr* definition = nullptr)
{
    Mrcrd table;
    definition ? mrcrd_redef(&table, definition) : record_Word.shape(&table);
    mrcrd_append(&table, {{"Word", static_cast<const str&>(word)}});
    return table;
}

Mstrpair pairs(const Str& text)
{
    Mstrpair array;
    str_to_mstrpair(&text, &array);
    return array;
}

// The servers. Each prints the requests that reach it. Its getters answer differently once it has `changed`.

template <class Handler, class Wrapper>
struct Server : Handler {
    // Writes the request as text, such as "setValue(word)", to the output that `carries` reads on
    // the client's side, and then responds, which the client hears as cbRespond(-3).
    void answer(cltpctxt* client, const char* request, const auto&... arguments)
    {
        std::printf("%s\n", call(request, arguments...).c_str());
        cltpctxt_respond(client, response);
    }

    void serve()
    {
        EXPECT_EQ(wrapper.provide("server"), 0);
        svrp_open(wrapper.context.port, &wrapper);
    }

    // Sets `changed` before the first event goes out. The events are given no value here, so a
    // client hears what the getters answer after the change: "value" has become "value2" by then.
    // The events go out from left to right, and the tests compare their order. The null stands
    // where a single client could be named.
    void raise(auto port, auto... events)
    {
        changed = true;
        (events(port, &wrapper, nullptr), ...);
    }

    Str text(const std::string& stem) const { return changed ? stem + '2' : stem; }

    bool changed = false;
    // The handler is a base class, so it is constructed before the wrapper receives `this`.
    Wrapper wrapper{this};
};

// `#name` makes the printed text from the method's own name, so renaming a method changes what the
// tests must expect. `this->` is needed where the base class depends on template parameters, as
// `answer` would not be found otherwise. The closing static_assert takes up the semicolon written
// after each use.
#define REQUEST(name)                                                                                        \
    void name(void*, cltpctxt* client) override                                                              \
    {                                                                                                        \
        this->answer(client, #name);                                                                         \
    }                                                                                                        \
    static_assert(true)
#define REQUEST_WITH(name, T)                                                                                \
    void name(void*, cltpctxt* client, T value) override                                                     \
    {                                                                                                        \
        this->answer(client, #name, value);                                                                  \
    }                                                                                                        \
    static_assert(true)
// The expression is evaluated at each call, so it can depend on `changed`. One with commas inside
// braces needs parentheses of its own, as for dpair, or the preprocessor would split it into
// several arguments.
#define GETTER(T, name, value)                                                                               \
    T name(void*, cltpctxt*) override                                                                        \
    {                                                                                                        \
        return value;                                                                                        \
    }                                                                                                        \
    static_assert(true)

template <class Handler, class Wrapper>
struct Element : Server<Handler, Wrapper> {
    // The pointer comes from another process, so it is printed as a number and must not be
    // followed.
    REQUEST_WITH(register_, void*);
    REQUEST(unregister);
    // True until the change and false after it: a client that asks early gets "1" and later hears
    // cbEnable(0).
    GETTER(bool, getEnable, !this->changed);
};

template <class Handler, class Wrapper>
struct TextElement : Element<Handler, Wrapper> {
    REQUEST(release);
    REQUEST(suppress);
    GETTER(Str, getInfo, "info");
    GETTER(Str, getValue, this->text("value"));
};

struct Strdisplay : TextElement<IStrdisplayAcptHnd, IStrdisplayAcptSrb> {
    void change() { raise(wrapper.istrdisplayPort, istrdisplay_cbEnable, istrdisplay_cbValue); }
};

struct Strfillin : TextElement<IStrfillinAcptHnd, IStrfillinAcptSrb> {
    REQUEST_WITH(setValue, const str&);
    void change() { raise(wrapper.istrfillinPort, istrfillin_cbEnable, istrfillin_cbValue); }
};

struct Pointer : Element<IPointerAcptHnd, IPointerAcptSrb> {
    REQUEST_WITH(deliver, const str&);
    void change() { raise(wrapper.ipointerPort, ipointer_cbEnable); }
};

struct Activator : Element<IActivatorAcptHnd, IActivatorAcptSrb> {
    REQUEST(activate);
    void change() { raise(wrapper.iactivatorPort, iactivator_cbEnable); }
};

struct Listbrowser : Element<IListbrowserAcptHnd, IListbrowserAcptSrb> {
    REQUEST(release);
    REQUEST_WITH(suppress, bool);
    REQUEST_WITH(select, const str&);
    REQUEST_WITH(selectall, bool);
    REQUEST_WITH(setCursor, const str&);
    GETTER(Mstrpair, getValuedef, pairs("Word:string"));
    GETTER(Mstr, getItemlist, strings("x,y"));
    GETTER(Mstr, getStatediff, strings(text("state")));
    GETTER(Mstr, getValuediff, strings(text("value")));
    // Just the first list follows the change, so that the two halves can be told apart in
    // "cbList(first2, second)".
    GETTER(ilistbrowser_diff, getListdiff, (ilistbrowser_diff{strings(text("first")), strings("second")}));
    GETTER(Str, getCursor, text("cursor"));

    // Sends the table before `answer` responds. The test reads its result as soon as cbRespond has
    // been heard, so the table has to be there by then.
    void querystate(void*, cltpctxt* client, const mstr& items, const rcrddscr& wanted) override
    {
        const Mrcrd result = table_of("state", &wanted);
        ilistbrowser_querystate_result(client, &result);
        answer(client, "querystate", items);
    }

    // The word asked for becomes the row of the result, so "{word}" on the client's side shows
    // that the argument made the whole round trip.
    void queryvalue(void*, cltpctxt* client, const mstr& items, const str& word,
                    const rcrddscr& wanted) override
    {
        const Mrcrd result = table_of(word, &wanted);
        ilistbrowser_queryvalue_result(client, &result);
        answer(client, "queryvalue", items, word);
    }

    void change()
    {
        // This order is the one the list browser test expects of the callbacks.
        raise(wrapper.ilistbrowserPort, ilistbrowser_cbEnable, ilistbrowser_cbList, ilistbrowser_cbState,
              ilistbrowser_cbValue, ilistbrowser_cbCursor);
    }
};

struct Anain : Server<IAnainAcptHnd, IAnainAcptSrb> {
    // The bool counts as 0 or 1, so the value goes from 0.25 to 1.25. Both are exact in binary and
    // print without rounding.
    GETTER(double, getValue, changed + 0.25);
    void change() { raise(wrapper.ianainPort, ianain_cbValue); }
};

struct Anaout : Server<IAnaoutAcptHnd, IAnaoutAcptSrb> {
    GETTER(double, getValue, changed + 0.5);
    REQUEST_WITH(setValue, double);
    void change() { raise(wrapper.ianaoutPort, ianaout_cbValue); }
};

struct Digin : Server<IDiginAcptHnd, IDiginAcptSrb> {
    GETTER(bool, getState, changed);
    void change() { raise(wrapper.idiginPort, idigin_cbState); }
};

struct Digout : Server<IDigoutAcptHnd, IDigoutAcptSrb> {
    GETTER(bool, getState, changed);
    REQUEST_WITH(setState, bool);
    void change() { raise(wrapper.idigoutPort, idigout_cbState); }
};

struct Strin : Server<IStrinAcptHnd, IStrinAcptSrb> {
    GETTER(Str, getValue, text("value"));
    void change() { raise(wrapper.istrinPort, istrin_cbValue); }
};

struct Motor : Server<IMotorAcptHnd, IMotorAcptSrb> {
    GETTER(uint32_t, getConstraints, 6);
    GETTER(dpair, getPosRange, (dpair{-1, 1}));
    GETTER(double, getSpeedMax, 90);
    GETTER(int16_t, getState, changed ? -2 : 1);
    GETTER(bool, getMove, changed);
    GETTER(double, getPosition, changed + 0.75);
    GETTER(double, getSpeed, 30);
    REQUEST_WITH(run, double);
    REQUEST(stop);
    // The two moves are written out because REQUEST_WITH takes a single value.
    void gotoabs(void*, cltpctxt* client, double a, double b) override { answer(client, "gotoabs", a, b); }
    void gotorel(void*, cltpctxt* client, double a, double b) override { answer(client, "gotorel", a, b); }

    void change()
    {
        raise(wrapper.imotorPort, imotor_cbState, imotor_cbMove, imotor_cbPosition, imotor_cbDone,
              imotor_cbFault);
    }
};

struct Notify : Server<INotifyAcptHnd, INotifyAcptSrb> {
    REQUEST_WITH(enable, bool);

    void change()
    {
        const Mrcrd info = table_of("news");
        // The table is set on the port before the event announces it. Setting it is not heard by
        // itself: the test expects cbInfo() alone.
        inotify_setInfo(wrapper.inotifyPort, &wrapper, nullptr, &info);
        raise(wrapper.inotifyPort, inotify_cbInfo);
    }
};

struct Config : Server<IConfigAcptHnd, IConfigAcptSrb> {
    GETTER(int16_t, getState, changed ? -2 : 1);
    REQUEST(begin);
    REQUEST(prepare);
    REQUEST(recur);
    REQUEST(commit);
    REQUEST(cancel);
    REQUEST_WITH(query, const mrcrd&);
    void update(void*, cltpctxt* client, const mrcrd& a, const mrcrd& b) override
    {
        answer(client, "update", a, b);
    }
    void change() { raise(wrapper.iconfigPort, iconfig_cbState); }
};

struct Applctrl : Server<IApplctrlAcptHnd, IApplctrlAcptSrb> {
    REQUEST(shutdown);
    REQUEST_WITH(start, const mstrpair&);
    REQUEST_WITH(stop, const mstrpair&);
    REQUEST_WITH(restart, const mstrpair&);
    REQUEST_WITH(query_class, const mstr&);
    REQUEST_WITH(query_objct, const mstrpair&);

    void set_verbose(void*, cltpctxt* client, const mstrpair& selection, bool verbose) override
    {
        answer(client, "set_verbose", selection, verbose);
    }

    void query_attr(void*, cltpctxt* client, const strpair& objct, const mstrpair& attributes) override
    {
        answer(client, "query_attr", objct, attributes);
    }

    // Has nothing to raise, but the loop over the servers calls `change` on each of them, so it
    // must exist.
    void change() {}
};

// The main function of the server process; its argument is the name of the broker. The kernel is
// declared before the servers and so is destroyed after them, which lets them shut down while it
// still exists. All fourteen are provided under the same name, "server", and are told apart by
// their interfaces.
const ChildMain all_servers("servers", [](const Arguments& arguments) {
    const ClientKernel kernel(arguments[0]);
    std::tuple<Strdisplay, Strfillin, Pointer, Activator, Listbrowser, Anain, Anaout, Digin, Digout, Strin,
               Motor, Notify, Config, Applctrl>
        servers;
    std::apply([](auto&... each) { (each.serve(), ...); }, servers);
    // What the line says does not matter: each one changes all servers once. The end of the input
    // ends the loop, and destroying the servers is what the clients hear as cbClose() and
    // cbDisconn().
    while (read_input_line())
        std::apply([](auto&... each) { (each.change(), ...); }, servers);
    return 0;
});

// The clients. Their cookie is where they write what they hear.

void note(void* cookie, const char* callback, const auto&... arguments)
{
    // The cast is unchecked, so the cookie given to a wrapper must be a pointer to Calls, as
    // `&heard` is.
    static_cast<Calls*>(cookie)->push_back(call(callback, arguments...));
}

#define HEAR(name)                                                                                           \
    void name(void* cookie) override                                                                         \
    {                                                                                                        \
        note(cookie, #name);                                                                                 \
    }                                                                                                        \
    static_assert(true)
// The counterpart of REQUEST_WITH for the client: it records the callback in the same notation,
// "cbValue(1.5)", instead of printing it.
#define HEAR_WITH(name, T)                                                                                   \
    void name(void* cookie, T value) override                                                                \
    {                                                                                                        \
        note(cookie, #name, value);                                                                          \
    }                                                                                                        \
    static_assert(true)

template <class Handler>
struct Listener : Handler {
    HEAR(cbConnect);
    HEAR(cbDisconn);
    HEAR(cbAbort);
    HEAR(cbOpen);
    HEAR(cbClose);
    HEAR_WITH(cbRespond, int16_t);
};

template <class Handler>
struct EnableListener : Listener<Handler> {
    HEAR_WITH(cbEnable, bool);
};

// `Base` chooses what lies beneath cbValue: Listener for plain inputs and outputs, or
// EnableListener for elements that can also be disabled. The handler interface is passed on to it.
template <class Handler, class T, template <class> class Base = Listener>
struct ValueListener : Base<Handler> {
    HEAR_WITH(cbValue, T);
};

template <class Handler, class T>
struct StateListener : Listener<Handler> {
    HEAR_WITH(cbState, T);
};

struct ListListener : ValueListener<IListbrowserCnctHnd, const mstr&, EnableListener> {
    void cbList(void* cookie, const ilistbrowser_diff& diff) override
    {
        // Records the two lists as separate arguments, which `call` joins with a comma.
        note(cookie, "cbList", diff.first, diff.second);
    }
    HEAR_WITH(cbState, const mstr&);
    HEAR_WITH(cbCursor, const str&);
};

struct MotorListener : StateListener<IMotorCnctHnd, int16_t> {
    HEAR_WITH(cbMove, bool);
    HEAR_WITH(cbPosition, double);
    HEAR(cbDone);
    HEAR(cbFault);
};

struct InfoListener : Listener<INotifyCnctHnd> {
    HEAR(cbInfo);
};

struct Wrappers : testing::Test {
    // Waits until as many calls have come as are expected, then compares them all and empties the
    // record for the next step. A call too many fails here if it has already arrived, or else in
    // the next comparison. An empty expectation is met at once without waiting, so pending work
    // has to be run first, as ASharedQueueHoldsRequestsBack does.
    void expect_heard(const Calls& expected)
    {
        EXPECT_TRUE(run_until([&] { return heard.size() >= expected.size(); }));
        EXPECT_EQ(std::exchange(heard, {}), expected);
    }

    // The broker must come before the kernel, which needs its name and is destroyed before it.
    Broker broker;
    ClientKernel kernel{broker.name()};
    Calls heard;
};

struct RemoteWrappers : Wrappers {
    // Attaches a new client wrapper to the server of the same interface and returns once the
    // connection is open. The other methods depend on the `port` and `client` set here, so each
    // test calls this before any of them.
    template <class Wrapper, class Handler>
    void connect()
    {
        auto handler = std::make_shared<Handler>();
        auto wrapper = std::make_shared<Wrapper>(handler.get(), &heard);
        EXPECT_EQ(wrapper->attach("server"), 0);
        expect_heard({"cbConnect()", "cbOpen()"});
        port = wrapper->context.port;
        // Both are stored as `shared_ptr<void>`, which keeps the deleter of the real type, so one
        // fixture can hold the wrapper and listener of any interface.
        listener = handler;
        client = wrapper;
    }

    /// The request arrives as `expected`, and the response comes back.
    template <class Port, class... Parameters>
    void carries(const char* expected, int (*request)(const Port*, void*, Parameters...), auto... arguments)
    {
        // The arguments are deduced apart from the parameters of the request and converted in this
        // call, so an int 5 can be passed where the motor takes a double. ASSERT_EQ leaves the
        // method if the request fails, as reading on would wait for a line that the server has no
        // reason to print.
        ASSERT_EQ(request(static_cast<const Port*>(port), client.get(), arguments...), 0);
        EXPECT_EQ(servers.read_line(), expected);
        expect_heard({call("cbRespond", response)});
    }

    // Asks for a value from the client's side and returns it as text. `Owned` frees what the
    // getter has stored, and the braces give plain numbers a defined start.
    template <class Port, class T>
    std::string get(int (*getter)(const Port*, void*, T*))
    {
        Owned<T> value{};
        EXPECT_EQ(getter(static_cast<const Port*>(port), client.get(), &value), 0);
        return shown(value);
    }

    /// A change raises these events and no others, and the servers end in order.
    void raises(Calls events)
    {
        // One line makes the servers change once, and closing their input then lets them finish.
        // The servers are gone afterwards, so this has to be the last step of a test.
        servers.write_line("change");
        servers.close_input();
        events.insert(events.end(), {"cbClose()", "cbDisconn()"});
        // The end of the connection is appended to the events, so an unexpected event before it
        // makes the comparison fail.
        expect_heard(events);
        EXPECT_EQ(servers.wait(), 0) << servers.output();
    }

    // Starts the server process with the name of the broker, which exists already because it
    // belongs to the base class.
    Process servers{all_servers, {broker.name()}};
    const cltp* port = nullptr;
    // Members are destroyed in reverse order: the client wrapper goes first, while the listener it
    // points to is still there.
    std::shared_ptr<void> listener, client;

    // An arbitrary address that is only compared as text and never followed.
    void* const token = reinterpret_cast<void*>(0x1234);
    const Str word = "word";
    const Mstr items = strings("a,b");
};

TEST_F(RemoteWrappers, CarryTheStringDisplay)
{
    connect<IStrdisplayCnctSrb, ValueListener<IStrdisplayCnctHnd, const str&, EnableListener>>();
    carries("register_(0x1234)", istrdisplay_register, token);
    carries("release()", istrdisplay_release);
    carries("suppress()", istrdisplay_suppress);
    carries("unregister()", istrdisplay_unregister);
    EXPECT_EQ(get(istrdisplay_getInfo), "info");
    // Both values are read after the change: `!changed` gives 0, and "value" has its 2 appended.
    raises({"cbEnable(0)", "cbValue(value2)"});
}

TEST_F(RemoteWrappers, CarryTheTextField)
{
    connect<IStrfillinCnctSrb, ValueListener<IStrfillinCnctHnd, const str&, EnableListener>>();
    carries("register_(0x1234)", istrfillin_register, token);
    carries("release()", istrfillin_release);
    carries("setValue(word)", istrfillin_setValue, &word);
    carries("suppress()", istrfillin_suppress);
    carries("unregister()", istrfillin_unregister);
    EXPECT_EQ(get(istrfillin_getInfo), "info");
    raises({"cbEnable(0)", "cbValue(value2)"});
}

TEST_F(RemoteWrappers, CarryThePointer)
{
    connect<IPointerCnctSrb, EnableListener<IPointerCnctHnd>>();
    carries("register_(0x1234)", ipointer_register, token);
    carries("deliver(word)", ipointer_deliver, &word);
    carries("unregister()", ipointer_unregister);
    // Asked before the change, so the pointer is still enabled; `raises` then brings the 0.
    EXPECT_EQ(get(ipointer_getEnable), "1");
    raises({"cbEnable(0)"});
}

TEST_F(RemoteWrappers, CarryTheActivator)
{
    connect<IActivatorCnctSrb, EnableListener<IActivatorCnctHnd>>();
    carries("register_(0x1234)", iactivator_register, token);
    carries("activate()", iactivator_activate);
    carries("unregister()", iactivator_unregister);
    EXPECT_EQ(get(iactivator_getEnable), "1");
    raises({"cbEnable(0)"});
}

TEST_F(RemoteWrappers, CarryTheListBrowser)
{
    connect<IListbrowserCnctSrb, ListListener>();
    carries("register_(0x1234)", ilistbrowser_register, token);
    carries("release()", ilistbrowser_release);
    carries("select(word)", ilistbrowser_select, &word);
    // The 2 reaches the handler as a bool and prints as 1.
    carries("selectall(1)", ilistbrowser_selectall, 2);
    carries("setCursor(word)", ilistbrowser_setCursor, &word);
    carries("suppress(0)", ilistbrowser_suppress, 0);
    carries("unregister()", ilistbrowser_unregister);

    // The table starts with a row of its own, so "{state}" shows that the result replaces the old
    // content and is not added to it. The same table then serves the second query, where "{state}"
    // gives way to "{word}".
    Mrcrd result = table_of("stale");
    carries("querystate(a,b)", ilistbrowser_querystate, &items, &result);
    EXPECT_EQ(shown(result), "{state}");
    carries("queryvalue(a,b, word)", ilistbrowser_queryvalue, &items, &word, &result);
    EXPECT_EQ(shown(result), "{word}");

    EXPECT_EQ(get(ilistbrowser_getValuedef), "Word:string");
    EXPECT_EQ(get(ilistbrowser_getItemlist), "x,y");
    raises(
        {"cbEnable(0)", "cbList(first2, second)", "cbState(state2)", "cbValue(value2)", "cbCursor(cursor2)"});
}

TEST_F(RemoteWrappers, CarryTheAnalogInput)
{
    connect<IAnainCnctSrb, ValueListener<IAnainCnctHnd, double>>();
    raises({"cbValue(1.25)"});
}

TEST_F(RemoteWrappers, CarryTheAnalogOutput)
{
    connect<IAnaoutCnctSrb, ValueListener<IAnaoutCnctHnd, double>>();
    carries("setValue(-2.5)", ianaout_setValue, -2.5);
    // `changed + 0.5` is 1.5 after the change. The -2.5 set before has no influence, because the
    // server prints it without storing it.
    raises({"cbValue(1.5)"});
}

TEST_F(RemoteWrappers, CarryTheDigitalInput)
{
    connect<IDiginCnctSrb, StateListener<IDiginCnctHnd, bool>>();
    raises({"cbState(1)"});
}

TEST_F(RemoteWrappers, CarryTheDigitalOutput)
{
    connect<IDigoutCnctSrb, StateListener<IDigoutCnctHnd, bool>>();
    carries("setState(1)", idigout_setState, 2);
    raises({"cbState(1)"});
}

TEST_F(RemoteWrappers, CarryTheStringInput)
{
    connect<IStrinCnctSrb, ValueListener<IStrinCnctHnd, const str&>>();
    raises({"cbValue(value2)"});
}

TEST_F(RemoteWrappers, CarryTheMotor)
{
    connect<IMotorCnctSrb, MotorListener>();
    carries("run(5)", imotor_run, 5);
    carries("gotoabs(1, 2)", imotor_gotoabs, 1, 2);
    carries("gotorel(3, 4)", imotor_gotorel, 3, 4);
    carries("stop()", imotor_stop);
    // These four do not depend on the change and have no event in this test, so they are asked for
    // directly. The range prints as its two ends joined by a colon.
    EXPECT_EQ((Calls{get(imotor_getConstraints), get(imotor_getPosRange), get(imotor_getSpeedMax),
                     get(imotor_getSpeed)}),
              (Calls{"6", "-1:1", "90", "30"}));
    // State, move and position come from getters that follow the change, as in 1 + 0.75 = 1.75;
    // the last two callbacks carry no value.
    raises({"cbState(-2)", "cbMove(1)", "cbPosition(1.75)", "cbDone()", "cbFault()"});
}

TEST_F(RemoteWrappers, CarryNotifications)
{
    connect<INotifyCnctSrb, InfoListener>();
    carries("enable(1)", inotify_enable, 2);
    raises({"cbInfo()"});
}

TEST_F(RemoteWrappers, CarryTheConfiguration)
{
    const Mrcrd selection = table_of("which");
    const Mrcrd value = table_of("what");
    connect<IConfigCnctSrb, StateListener<IConfigCnctHnd, int16_t>>();
    // The server prints these requests and keeps nothing of them, so no step depends on the one
    // before it.
    carries("begin()", iconfig_begin);
    carries("update({which}, {what})", iconfig_update, &selection, &value);
    carries("prepare()", iconfig_prepare);
    carries("recur()", iconfig_recur);
    carries("commit()", iconfig_commit);
    carries("cancel()", iconfig_cancel);
    carries("query({which})", iconfig_query, &selection);
    raises({"cbState(-2)"});
}

TEST_F(RemoteWrappers, CarryApplicationControl)
{
    const Mstrpair selection = pairs("a:b,c:d");
    connect<IApplctrlCnctSrb, Listener<IApplctrlCnctHnd>>();
    carries("start(a:b,c:d)", iapplctrl_start, &selection);
    carries("stop(a:b,c:d)", iapplctrl_stop, &selection);
    carries("restart(a:b,c:d)", iapplctrl_restart, &selection);
    carries("set_verbose(a:b,c:d, 1)", iapplctrl_set_verbose, &selection, 2);
    carries("query_class(a,b)", iapplctrl_query_class, &items);
    carries("query_objct(a:b,c:d)", iapplctrl_query_objct, &selection);
    // `selection[1]` is the second pair, "c:d", passed as a single object; the whole selection
    // follows as the attributes.
    carries("query_attr(c:d, a:b,c:d)", iapplctrl_query_attr, &selection[1], &selection);
    // The server merely prints this request and goes on running; it is `raises` that ends it.
    carries("shutdown()", iapplctrl_shutdown);
    raises({});
}

// What all wrappers have in common, within one process.

/// Uses its argument after it has responded.
struct Echo : Strfillin {
    void setValue(void* cookie, cltpctxt* client, const str& value) override
    {
        // The response comes first, so `value` must stay valid until the handler returns and not
        // just until the request is answered. In the record, cbRespond(0) therefore stands before
        // setValue(word).
        cltpctxt_respond(client, 0);
        note(cookie, "setValue", value);
    }

    // The answer decides about the connection: false makes the client hear cbAbort(), and true
    // leads to attachackn().
    bool attachreq(void*, cltpctxt*) override { return accepts; }
    void attachackn(void* cookie, cltpctxt*) override { note(cookie, "attachackn"); }
    void detach(void* cookie, cltpctxt*) override { note(cookie, "detach"); }
    void abort(void* cookie, cltpctxt*) override { note(cookie, "abort"); }

    bool accepts = true;
};

struct LocalWrappers : Wrappers {
    // The string is gone when this returns, while the handler may run later.
    // ASharedQueueHoldsRequestsBack depends on that: the held request still delivers "word".
    int set_value()
    {
        const Str value = "word";
        return istrfillin_setValue(client.istrfillinPort, &client, &value);
    }

    Echo handler;
    // Optional, so that a test can destroy the server or put another in its place while the client
    // stays. Server and client share `heard` as their cookie, which puts the calls of both sides
    // into one order.
    std::optional<IStrfillinAcptSrb> server{std::in_place, &handler, &heard};
    Listener<IStrfillinCnctHnd> listener;
    IStrfillinCnctSrb client{&listener, &heard};
};

TEST_F(LocalWrappers, TheHandlersHearOfAConnectionFromItsRefusalToItsEnd)
{
    handler.accepts = false;
    server->provide("server");
    svrp_open(server->istrfillinPort, &*server);
    client.attach("server");
    expect_heard({"cbAbort()"});

    handler.accepts = true;
    client.attach("server");
    expect_heard({"attachackn()", "cbConnect()", "cbOpen()"});
    set_value();
    expect_heard({"cbRespond(0)", "setValue(word)"});
    // Heard by the server's handler alone; the connection stays up, as the next requests show.
    cltp_abort(client.istrfillinPort, &client);
    expect_heard({"abort()"});

    // A client without a handler can still send. The server receives the request, but neither the
    // response nor the cbValue event is recorded.
    client.handler = nullptr;
    set_value();
    istrfillin_cbValue(server->istrfillinPort, &*server, nullptr);
    expect_heard({"setValue(word)"});

    client.handler = &listener;
    set_value();
    // The server goes before the kernel has delivered the request, which is dropped: neither
    // setValue nor cbRespond appears below. Running what is pending first gives a stray call the
    // chance to show up.
    server.reset();
    run_pending();
    expect_heard({"cbClose()", "detach()", "cbDisconn()"});
}

TEST_F(LocalWrappers, ASharedQueueHoldsRequestsBack)
{
    commque queue;
    commque_init(&queue, this, adapt<CompBase::comm_event>);
    // Destroys the server made by the fixture before it constructs the one that uses the shared
    // queue.
    server.emplace(queue, &handler, &heard);
    svrp_open(server->istrfillinPort, &*server);
    // Connects the two contexts directly, without provide and attach. The callbacks this causes
    // are not of interest here and are cleared.
    cltpctxt_connect(&client.context, &server->context);
    heard.clear();

    commque_halt(&queue);
    set_value();
    run_pending();
    expect_heard({});
    commque_run(&queue);
    expect_heard({"cbRespond(0)", "setValue(word)"});

    set_value();
    // The queue outlives the server and could go on to serve others, so the server must take its
    // waiting request with it; the count of 0 shows this. The reset also has to come before the
    // queue is terminated, because the queue is local and the server belongs to the fixture.
    server.reset();
    EXPECT_EQ(queue.requests.count, 0U);
    commque_term(&queue);
}

} // namespace
} // namespace vek::test
