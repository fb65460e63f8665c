// One server and one client that can stand in for those of any interface.
//
// A Specimen describes an interface: its two ports, and an example of each getter, request and event, as text
// (notation.h) and as bytes. The server answers getters from a map of texts, and both sides write all that
// happens to them into their journals. So a test is written once and runs on every interface.
#pragma once

#include <vek/broker/client/commsrb.h>
#include <vek/interfaces/port.h>

#include "notation.h"
#include <support/broker.h>
#include <support/client_kernel.h>
#include <support/journal.h>
#include <support/queue.h>

#include <gtest/gtest.h>

namespace vek::test {

struct Specimen;
struct Request;
struct Event;

/// What getters say, by their names.
using Values = std::map<std::string, std::string>;

/// "{enable=1;value=on}"
std::string show(const Values& values);

struct Server : CommAcptSrb {
    /// Registers under that name, and stays closed.
    Server(commque& queue, const Specimen& specimen, const std::string& name = "desk");
    ~Server() { svrp_unregister(context.port, this); }

    void open() { svrp_open(context.port, this); }
    void close() { svrp_close(context.port, this); }
    void raise(const Event& event, cltpctxt* recipient = nullptr);

    /// The clients, in the order in which they were connected.
    cltpctxt* client(size_t index = 0) const;

    /// Notes a request, and unless it is to be kept, responds.
    void serve(cltpctxt* client, const std::string& call);
    void respond(cltpctxt* client);

    /// Sets the result of every kind of query. Only the one that is being executed may take it.
    void offer_table(cltpctxt* client) const;

    svrpctxt context;
    const Specimen& specimen;
    Journal journal;
    Values values;                             ///< a getter that is not here writes nothing
    std::map<cltpctxt*, Values> values_of_one; ///< these come first
    bool keeps_requests = false;
    int16_t result = 0;
    std::string table = "n:int16={5}{6}"; ///< the answer to every query
};

struct Client : CommCnctSrb {
    /// Attaches to the server of that name.
    explicit Client(const Specimen& specimen, const std::string& server = "desk");

    cltpctxt* context() { return context_; }
    int issue(const Request& request);
    void abort() { cltp_abort(context_->port, this); }
    void detach() { cltp_detach(context_->port, this); }

    /// Asks every getter. One that fails says "-".
    Values values();

    /// The result table of the last request, or nothing if it has none.
    std::string table();

    alignas(cltpctxt) std::byte room_for_context[512];
    const Specimen& specimen;
    Journal journal;
    const Request* last_request = nullptr;
    Mrcrd own_table; ///< for the queries that fill one of the caller's
};

/// An output that the interface leaves untyped is a std::string here.
template <class T>
using Output = std::conditional_t<std::is_void_v<T>, std::string, T>;

template <class Port>
const Port* port_of(Client& client)
{
    return static_cast<const Port*>(client.context()->port);
}

template <class Port>
using EventFunction = void (*)(const Port*, void*, cltpctxt*);

struct Getter {
    template <class Port, class... T>
    Getter(const char* label, int (*get)(const Port*, void*, T*...), const char* first_value)
        : name(label), value(first_value), ask([get](Client& client) {
              const auto call = [&](auto... outputs) {
                  return get(port_of<Port>(client), &client, &outputs...) < 0 ? "-"
                                                                              : join({show(outputs)...}, ';');
              };
              return call(Owned<Output<T>>{}...);
          })
    {}

    /// The getter of an event's data, and what it says outside the event.
    template <class Port, class T>
    Getter(const char* label, const T* (*get)(const Port*, void*), const char* nothing)
        : name(label), value(nothing),
          ask([get](Client& client) { return show_data(*get(port_of<Port>(client), &client)); })
    {}

    std::string name;
    std::string value;
    std::function<std::string(Client&)> ask;
};

/// An argument made from its text. It ends with the call, so a request that keeps no copy is found out.
template <class T>
struct Parsed {
    Parsed(Client&, const std::string& text) : value(parsed<T>(text)) {}
    operator T() const { return value; }
    T value;
};

template <class T>
struct Parsed<const T*> {
    Parsed(Client&, const std::string& text) : value(parsed<T>(text)) {}
    operator const T*() const { return &value; }
    Owned<T> value;
};

template <>
struct Parsed<const void*> {
    Parsed(Client&, std::string text) : block(std::move(text)) {}
    operator const void*() const { return block.data(); }
    std::string block;
};

template <>
struct Parsed<mrcrd*> {
    Parsed(Client& client, const std::string& text) : table(&client.own_table) { parse(text, table); }
    operator mrcrd*() const { return table; }
    mrcrd* table;
};

struct Request {
    using SetResult = void (*)(cltpctxt*, const mrcrd*);

    /// `text` is the call, as the server must see it: "gotoabs(1.5;2)".
    template <class Port, class... Arguments>
    Request(const char* text, int (*function)(const Port*, void*, Arguments...), std::string wire = {},
            SetResult setter = nullptr,
            std::type_identity_t<void (*)(const Port*, void*, mrcrd*)> reader = nullptr)
        : call(text), bytes(std::move(wire)), set_result(setter), fills_callers_table(setter && !reader)
    {
        issue = [function, texts = arguments()](Client& client) {
            return [&]<size_t... i>(std::index_sequence<i...>)
            {
                return function(port_of<Port>(client), &client, Parsed<Arguments>(client, texts.at(i))...);
            }
            (std::index_sequence_for<Arguments...>());
        };
        if (reader)
            read_result = [reader](Client& client, mrcrd* table) {
                reader(port_of<Port>(client), &client, table);
            };
    }

    std::string name() const { return call.substr(0, call.find('(')); }
    Texts arguments() const;

    std::string call;
    std::string bytes;
    SetResult set_result; ///< null unless it is a query
    bool fills_callers_table;
    std::function<int(Client&)> issue;
    std::function<void(Client&, mrcrd*)> read_result;
};

struct Event {
    /// How an event for all clients travels.
    enum class Kind {
        Shared,  ///< in one message
        Fetched, ///< in a message to each
        Private, ///< likewise, and its data is there only during the callback
    };

    template <class Port>
    Event(const char* label, EventFunction<Port> function, Values changes = {}, std::string wire = {},
          Kind how = Kind::Shared)
        : name(label), news(std::move(changes)), bytes(std::move(wire)), kind(how),
          raise([function](Server& server, cltpctxt* client) {
              function(static_cast<const Port*>(server.context.port), &server, client);
          })
    {}

    template <class Port, class T>
    Event(const char* label, void (*setter)(const Port*, void*, cltpctxt*, const T*),
          EventFunction<Port> function, Values data, std::string wire)
        : Event(label, function, std::move(data), std::move(wire), Kind::Private)
    {
        set = [setter](Server& server, cltpctxt* client, const std::string& text) {
            const Owned<T> value = parsed<T>(text);
            setter(static_cast<const Port*>(server.context.port), &server, client, &value);
        };
    }

    /// What a client that knew these values must note, and from then on know.
    std::string heard(Values& known) const;

    std::string name;
    Values news;
    std::string bytes;
    Kind kind;
    std::function<void(Server&, cltpctxt*)> raise;
    std::function<void(Server&, cltpctxt*, const std::string&)> set;
};

struct Specimen {
    enum class Form {
        Local,
        Device,  ///< a response names its request, and a closed server sends no state
        Element, ///< neither
        Browser, ///< a response names its request, and a closed server does send its state
    };

    Form form;
    const svrp* server_port;
    const cltp* client_port;
    std::vector<Getter> getters;
    std::string state;             ///< the bytes of the getters' first values
    std::vector<Request> requests; ///< from code 1
    std::vector<Event> events;     ///< from code 13

    Values first_values() const;
    const Request& request(const std::string& name) const;
    const Event& event(const std::string& name) const;
};

const Specimen& specimen_of(const std::string& interface);

/// The names of the interfaces that cross processes, and of those that do not.
Texts proxied_interfaces();
Texts local_interfaces();

// What the specimens' ports are made of.

template <size_t size>
struct Name {
    constexpr Name(const char (&name)[size]) { std::copy_n(name, size, text); }
    char text[size];
};

/// The texts that a getter is to give this client, if any.
Texts answers(Server& server, cltpctxt* client, const char* getter);

template <Name getter, class... T>
int answer(void* server, cltpctxt* client, T*... outputs)
{
    const Texts texts = answers(*static_cast<Server*>(server), client, getter.text);
    if (size_t next = 0; !texts.empty())
        (parse(texts.at(next++), static_cast<Output<T>*>(outputs)), ...);
    return 0;
}

template <class T>
std::string show_argument(T argument)
{
    constexpr size_t query_block_size = 32;
    if constexpr (std::is_same_v<T, const void*>)
        return {static_cast<const char*>(argument), query_block_size};
    else if constexpr (std::is_class_v<std::remove_pointer_t<T>>)
        return show(*argument);
    else
        return show(argument);
}

template <Name request, class... Arguments>
void serve(void* server, cltpctxt* client, Arguments... arguments)
{
    const std::string call = request.text + ("(" + join({show_argument(arguments)...}, ';') + ")");
    static_cast<Server*>(server)->serve(client, call);
}

/// Notes the callback's name and all that the getters say in it.
template <Name callback>
void hear(void* object, const cltp*, void*)
{
    Client& client = *static_cast<Client*>(object);
    client.journal.note(callback.text + show(client.values()));
}

svrp noting_slots();
cltp noting_callbacks();

template <class Port>
const svrp* serving(const Port& operations)
{
    static const Port port =
        server_port(svrpspec_at<VEK_OFFSETOF(Server, context)>, operations, noting_slots());
    return &port;
}

template <class Port>
const cltp* hearing(const Port& events)
{
    static const Port port =
        client_port(scltpspec_at<VEK_OFFSETOF(Client, room_for_context)>, events, noting_callbacks());
    return &port;
}

/// A process that is a broker's client, and knows the thermostat besides the library's interfaces.
class Site {
public:
    explicit Site(const std::string& broker);

    /// Returns once this process has dealt with all that the broker had for it.
    void settle();

    ClientKernel kernel;
    Queue queue;
};

/// A test with a broker, to which its own process is linked.
struct Stage : testing::Test {
    Broker broker;
    Site site{broker.name()};
};

/// The same for one interface after another.
struct EachInterface : Stage, testing::WithParamInterface<std::string> {
    const Specimen& specimen = specimen_of(GetParam());
    Values known = specimen.first_values();
};

inline std::string interface_name(const testing::TestParamInfo<std::string>& info)
{
    return info.param;
}

} // namespace vek::test
