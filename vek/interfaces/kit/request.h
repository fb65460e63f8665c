// The rows of a protocol's Requests, and the fields of the client context that carry their arguments.
//
// Fields are valid for as long as the context is. The end of a request only empties them, so a server that
// still looks at the arguments of an aborted request finds empty values and not freed ones.
#pragma once

#include <vek/data/types.h>
#include <vek/interfaces/kit/table.h>
#include <vek/interfaces/port.h>

namespace vek::kit {

/// A member of the client context, which travels as `Form`.
template <auto member, class Form = TypeOf<member>>
struct Field {
    using Type = TypeOf<member>;

    static Type* in(cltpctxt* client) { return &member_of<member>(client); }
    static void init(cltpctxt* client) { Value<Type>::init(in(client)); }
    static void store(cltpctxt* client, Argument<Type> value)
    {
        Value<Type>::copy(in(client), argument_address<Type>(value));
    }
    static void swap(cltpctxt* a, cltpctxt* b) { Value<Type>::swap(in(a), in(b)); }
    static msgitem item(cltpctxt* client) { return item_as<Form>(in(client)); }

    static Argument<Type> load(cltpctxt* client)
    {
        if constexpr (std::is_scalar_v<Type>)
            return *in(client);
        else
            return in(client);
    }

    /// Leaves the field holding nothing, and valid: several requests may share it.
    static void release(cltpctxt* client)
    {
        Value<Type>::term(in(client));
        init(client);
    }
};

template <auto member>
using Flag = Field<member, Bool>;

/// A request: the server port's operation, and the fields that hold its arguments.
template <auto operation, class... Fields>
struct Request {
    static constexpr auto key = operation;
    using Reply = void;

    static void init([[maybe_unused]] cltpctxt* client) { (Fields::init(client), ...); }
    static void release([[maybe_unused]] cltpctxt* client) { (Fields::release(client), ...); }
    static void term(cltpctxt* client) { release(client); }
    static void store([[maybe_unused]] cltpctxt* client, auto... arguments)
    {
        (Fields::store(client, arguments), ...);
    }
    static void swap([[maybe_unused]] cltpctxt* a, [[maybe_unused]] cltpctxt* b)
    {
        (Fields::swap(a, b), ...);
    }
    static Items<sizeof...(Fields)> items([[maybe_unused]] cltpctxt* client)
    {
        return {Fields::item(client)...};
    }

    static void exec(svrpctxt* server, cltpctxt* client)
    {
        member_of<operation>(server->port)(svrpctxt_server(server), client, Fields::load(client)...);
    }

    static constexpr reqspec spec{exec, release};
};

/// A request whose response carries a table. `Table` is a ResultTable or a CallersTable.
template <auto operation, class Table, class... Fields>
struct Query : Request<operation, Fields...> {
    using Base = Request<operation, Fields...>;
    using Reply = Table;

    static void init(cltpctxt* client)
    {
        Base::init(client);
        Table::init(client);
    }

    static void term(cltpctxt* client)
    {
        Base::term(client);
        Table::term(client);
    }

    /// A query that is cut off while it executes has no response, so its table must not wait for one.
    static void end(cltpctxt* client)
    {
        Base::release(client);
        if (client->request == RequestState::Executing)
            Table::clear(client);
    }

    /// Hands the table to a client, if this is the request that it is waiting for.
    static void set_result(cltpctxt* client, const mrcrd* table)
    {
        if (client && client->request == RequestState::Executing && client->spec == &spec)
            mrcrd_copy(Table::destination(client), table);
    }

    static constexpr reqspec spec{Base::exec, end, Table::clear};
};

/// A result that lies in the client context while `cbRespond` runs. It travels only after a success.
template <auto member>
struct ResultTable {
    static constexpr bool accompanies_failure = false;

    static mrcrd* own(cltpctxt* client) { return Field<member>::in(client); }
    static mrcrd* destination(cltpctxt* client) { return own(client); }
    static void init(cltpctxt* client) { Field<member>::init(client); }
    static void term(cltpctxt* client) { Field<member>::release(client); }
    static void clear(cltpctxt* client) { mrcrd_clear(own(client)); }
};

/// A result that goes to a table of the caller's, whose address is also the request's last field. The table's
/// definition travels out and its records come back. In the server's process `stand_in` takes its place.
template <auto address, auto stand_in>
struct CallersTable : ResultTable<stand_in> {
    using StandIn = ResultTable<stand_in>;
    static constexpr bool accompanies_failure = true;

    static mrcrd* destination(cltpctxt* client) { return member_of<address>(client); }

    static void init(cltpctxt* client)
    {
        StandIn::init(client);
        release(client);
    }

    static void release(cltpctxt* client) { store(client, StandIn::own(client)); }
    static void store(cltpctxt* client, mrcrd* table) { member_of<address>(client) = table; }
    static mrcrd* load(cltpctxt* client) { return destination(client); }
    static void swap(cltpctxt* a, cltpctxt* b) { Field<stand_in>::swap(a, b); }
    static msgitem item(cltpctxt* client) { return item_of(&destination(client)->dscr); }
};

} // namespace vek::kit
