// Serving and using an interface from an ordinary C++ class.
//
// A wrapper is one port as an object: `I<If>AcptSrb` serves, `I<If>CnctSrb` is a client. Whatever reaches the
// port goes to a virtual function of its handler, with the wrapper's cookie as the first argument. The other
// way round, the interface's plain functions take the wrapper's static port and the wrapper's own address.
//
//     struct Lamp : IAnaoutAcptHnd {
//         double getValue(void*, cltpctxt*) override { return level; }
//         void setValue(void*, cltpctxt* client, double value) override
//         {
//             level = value;
//             cltpctxt_respond(client, 0);
//             ianaout_cbValue(output.ianaoutPort, &output, nullptr);
//         }
//
//         double level = 0;
//         IAnaoutAcptSrb output{this};
//     } lamp;
//     lamp.output.provide("lamp");
//     svrp_open(lamp.output.ianaoutPort, &lamp.output);
//
//     struct Dial : IAnaoutCnctHnd {
//         void cbOpen(void*) override { ianaout_setValue(link.ianaoutPort, &link, 0.5); }
//         void cbValue(void*, double level) override { std::printf("%g\n", level); }
//         IAnaoutCnctSrb link{this};
//     } dial;
//     dial.link.attach("lamp");
//
// A server wrapper that ends tells its handler of each client's `detach`, so make it the handler's last
// member. It must not end inside one of its own requests.
#pragma once

#include <vek/broker/client/commsrb.h>
#include <vek/interfaces/port.h>

namespace vek {

/// What every client handler hears. See cltp for the meanings.
class ClientHandler {
public:
    virtual ~ClientHandler() = default;
    virtual void cbConnect(void* /*cookie*/) {}
    virtual void cbDisconn(void* /*cookie*/) {}
    virtual void cbAbort(void* /*cookie*/) {}
    virtual void cbOpen(void* /*cookie*/) {}
    virtual void cbClose(void* /*cookie*/) {}
    virtual void cbRespond(void* /*cookie*/, int16_t /*result*/) {}
};

/// What every server handler hears. It answers each request, at once or later, with cltpctxt_respond(); the
/// arguments last as long as the call. A getter's client is null when the question is asked for all.
class ServerHandler {
public:
    virtual ~ServerHandler() = default;
    virtual bool attachreq(void* /*cookie*/, cltpctxt* /*client*/) { return true; }
    virtual void attachackn(void* /*cookie*/, cltpctxt* /*client*/) {}
    virtual void detach(void* /*cookie*/, cltpctxt* /*client*/) {}
    virtual void abort(void* /*cookie*/, cltpctxt* /*client*/) {}
};

template <class Context, class Handler>
class ClientWrapper : public CommCnctSrb {
public:
    void* cookie;
    Handler* handler; ///< may be null, or changed, at any time
    Context context;

protected:
    ClientWrapper(const cltp* port, Handler* first_handler, void* first_cookie)
        : CommCnctSrb(&context, port), cookie(first_cookie), handler(first_handler)
    {}
};

template <class Handler>
class ServerWrapper : public CommAcptSrb {
public:
    void* cookie;
    Handler* handler; ///< must be there while the port is provided
    svrpctxt context;

protected:
    /// Without a `shared` queue the wrapper uses one of its own.
    ServerWrapper(const svrp* port, commque* shared, Handler* first_handler, void* first_cookie)
        : CommAcptSrb(shared ? *shared : own_queue_, &context, port), cookie(first_cookie),
          handler(first_handler)
    {
        commque_init(&own_queue_, this, adapt<CompBase::comm_event>);
    }

    ~ServerWrapper()
    {
        // The base would part with the clients too late, when the handler and the queue are no longer ours.
        svrp_unregister(context.port, this);
        svrpctxt_disconnect(&context);
        commque_term(&own_queue_);
    }

private:
    commque own_queue_;
};

} // namespace vek

/// Declares the two wrappers of an interface. Its `I<If>CnctHnd` and `I<If>AcptHnd` come first.
#define VEK_DECLARE_WRAPPERS(If, name)                                                                       \
    class I##If##CnctSrb : public ::vek::ClientWrapper<name##Cltpctxt, I##If##CnctHnd> {                     \
    public:                                                                                                  \
        static const name##Cltp* const name##Port;                                                           \
        explicit I##If##CnctSrb(I##If##CnctHnd* handler = nullptr, void* cookie = nullptr)                   \
            : ClientWrapper(name##Port, handler, cookie)                                                     \
        {}                                                                                                   \
    };                                                                                                       \
    class I##If##AcptSrb : public ::vek::ServerWrapper<I##If##AcptHnd> {                                     \
    public:                                                                                                  \
        static const name##Svrp* const name##Port;                                                           \
        explicit I##If##AcptSrb(I##If##AcptHnd* handler = nullptr, void* cookie = nullptr)                   \
            : ServerWrapper(name##Port, nullptr, handler, cookie)                                            \
        {}                                                                                                   \
        I##If##AcptSrb(::vek::commque& queue, I##If##AcptHnd* handler, void* cookie = nullptr)               \
            : ServerWrapper(name##Port, &queue, handler, cookie)                                             \
        {}                                                                                                   \
    }
