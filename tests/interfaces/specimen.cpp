/*
 * Runs a server and a client whose behaviour comes from a Specimen, and turns what happens to them
 * into journal lines. A request goes from Client::issue() through the port to Server::serve(),
 * which notes it and normally responds; the client then notes the result with its table. An event
 * goes the other way, from Server::raise() to the client's callback, which asks the getters, and
 * answers() feeds these from the server's maps.
 */
#include "specimen.h"

#include "thermostat.h"

namespace vek::test {

namespace {

// After a query the table follows the result, as in "respond(0)n:int16={5}{6}"; after other
// requests table() adds nothing.
void note_response(Client* client)
{
    client->journal.note("respond(" + show(client->context()->result) + ")" + client->table());
}

template <Name callback>
void note_callback(Client* client)
{
    client->journal.note(callback.text);
}

template <Name slot>
void note_slot(Server* server)
{
    server->journal.note(slot.text);
}

} // namespace

std::string show(const Values& values)
{
    Texts entries;
    // The map is sorted by name, so the text does not depend on the order of the getters.
    for (const auto& [getter, value] : values)
        entries.push_back(getter + "=" + value);
    return "{" + join(entries, ';') + "}";
}

// The server.

Server::Server(commque& queue, const Specimen& described, const std::string& name)
    : CommAcptSrb(queue, &context, described.server_port), specimen(described),
      values(described.first_values())
{
    EXPECT_EQ(provide(name), 0);
}

void Server::raise(const Event& event, cltpctxt* recipient)
{
    // The news must be in place before the event is raised, because the callbacks ask for them.
    for (const auto& [getter, value] : event.news) {
        if (event.set)
            event.set(*this, recipient, value);
        else
            values[getter] = value;
    }
    event.raise(*this, recipient);
}

cltpctxt* Server::client(size_t index) const
{
    for (cltpctxt* each : members(context.clients, &cltpctxt::link))
        if (index-- == 0)
            return each;
    throw std::out_of_range("no such client");
}

void Server::serve(cltpctxt* client, const std::string& call)
{
    journal.note(call);
    if (!keeps_requests)
        respond(client);
}

void Server::respond(cltpctxt* client)
{
    // The client reads the table when it hears the response, so the table has to be set first.
    offer_table(client);
    cltpctxt_respond(client, result);
}

void Server::offer_table(cltpctxt* client) const
{
    const Mrcrd answer = parsed<mrcrd>(table);
    for (const Request& request : specimen.requests)
        if (request.set_result)
            request.set_result(client, &answer);
}

Texts answers(Server& server, cltpctxt* client, const char* getter)
{
    // The index makes an empty map for a client that has none, and the search goes on in the
    // common values.
    for (const Values* values : {&server.values_of_one[client], &server.values})
        if (values->contains(getter))
            return split(values->at(getter), ';');
    return {};
}

svrp noting_slots()
{
    return {.detach = adapt<note_slot<"detach">>, .abort = adapt<note_slot<"abort">>};
}

// The client.

Client::Client(const Specimen& described, const std::string& server)
    : CommCnctSrb(at_offset<cltpctxt>(this, described.client_port->offset), described.client_port),
      specimen(described)
{
    EXPECT_EQ(attach(server), 0);
}

int Client::issue(const Request& request)
{
    // Set before the call, so that a response during it finds its request. A negative status puts
    // back the table too, since parsing the arguments may have overwritten it.
    const Request* earlier = std::exchange(last_request, &request);
    const Mrcrd earlier_table = own_table;
    const int status = request.issue(*this);
    if (status < 0) {
        last_request = earlier;
        own_table = earlier_table;
    }
    return status;
}

Values Client::values()
{
    Values all;
    for (const Getter& getter : specimen.getters)
        all[getter.name] = getter.ask(*this);
    return all;
}

std::string Client::table()
{
    if (!last_request || !last_request->set_result)
        return {};
    // Without a reader, own_table itself holds the answer.
    Mrcrd result = own_table;
    if (last_request->read_result)
        last_request->read_result(*this, &result);
    return show_data(result);
}

cltp noting_callbacks()
{
    return {.cbConnect = adapt<note_callback<"connect">>,
            .cbDisconn = adapt<note_callback<"disconnect">>,
            .cbOpen = hear<"open">,
            .cbClose = adapt<note_callback<"close">>,
            .cbRespond = adapt<note_response>};
}

// The description.

Texts Request::arguments() const
{
    // "gotoabs(1.5;2)" has 14 characters and first is 8, so 14 - 8 - 1 = 5 remain: "1.5;2".
    const size_t first = name().size() + 1;
    return split(call.substr(first, call.size() - first - 1), ';');
}

std::string Event::heard(Values& known) const
{
    Values during = news;
    // insert() leaves existing keys alone, so the news win over what was known.
    during.insert(known.begin(), known.end());
    if (kind != Kind::Private)
        known = during;
    return name + show(during);
}

Values Specimen::first_values() const
{
    Values values;
    for (const Getter& getter : getters)
        values[getter.name] = getter.value;
    return values;
}

const Request& Specimen::request(const std::string& name) const
{
    // An unknown name gives the index size(), and at() throws.
    return requests.at(std::ranges::find(requests, name, &Request::name) - requests.begin());
}

const Event& Specimen::event(const std::string& name) const
{
    return events.at(std::ranges::find(events, name, &Event::name) - events.begin());
}

// The surroundings.

Site::Site(const std::string& broker) : kernel(broker)
{
    EXPECT_EQ(ifacereg_add(&plant::thermostat_interface), 0);
}

void Site::settle()
{
    // The broker's messages come in order, so this connection comes after all the others.
    const std::string name = unique_name();
    Server server(queue, specimen_of("idigin"), name);
    Client client(server.specimen, name);
    EXPECT_EQ(client.journal.await(), "connect");
    run_pending();
}

} // namespace vek::test
