// A server and a client of the toy interface "iprobe", which write all that happens to them into a journal.
// The interface has one request, which carries nothing, and one event.
#pragma once

#include <vek/broker/client/commsrb.h>

#include <support/journal.h>
#include <support/queue.h>

namespace vek::test {

/// Entries such as "a.open", for the client "a", and "S.exec(a)", for the server.
inline Journal journal;

/// A client goes by the name in its context; a proxy, which has none, is "proxy".
inline std::string who(const cltpctxt* client)
{
    return str_empty(&client->name) ? "proxy" : str_text(&client->name);
}

template <const char* what>
void note_callback(void*, const cltp* port, void* channel)
{
    journal.note(who(cltp_context(port, channel)) + "." + what);
}

template <const char* what>
void note_slot(void*, cltpctxt* client)
{
    journal.note(std::string("S.") + what + "(" + who(client) + ")");
}

namespace word {
inline constexpr char connect[] = "connect", disconn[] = "disconn", refused[] = "refused", open[] = "open",
                      close[] = "close", respond[] = "respond", event[] = "event", ackn[] = "ackn",
                      detach[] = "detach", abort[] = "abort", exec[] = "exec";
}

struct ProbeCltp : cltp {
    cltp_callback cbEvent = note_callback<word::event>;
};

inline constexpr cltp_ops probe_client_class{};
inline constexpr cltp noting_callbacks{
    .cbConnect = note_callback<word::connect>,
    .cbDisconn = note_callback<word::disconn>,
    .cbAbort = note_callback<word::refused>,
    .cbOpen = note_callback<word::open>,
    .cbClose = note_callback<word::close>,
    .cbRespond = note_callback<word::respond>,
};

inline constexpr reqspec probe_request{
    .exec = adapt<note_slot<word::exec>>,
    .term = [](cltpctxt* client) { journal.note(who(client) + ".term"); },
    .oclear = [](cltpctxt* client) { journal.note(who(client) + ".oclear"); },
};

struct ProbeClient : CommCnctSrb {
    explicit ProbeClient(const std::string& name);
    void request() { cltpctxt_sendreq(&context, &probe_request); }
    void abort() { cltp_abort(context.port, this); }
    void detach() { cltp_detach(context.port, this); }

    cltpctxt context;
};

inline constexpr ProbeCltp probe_client_port =
    extend<ProbeCltp>(cltp_for(probe_client_class, "iprobe", scltpspec_at<VEK_OFFSETOF(ProbeClient, context)>,
                               noting_callbacks),
                      {});

inline ProbeClient::ProbeClient(const std::string& name) : CommCnctSrb(&context, &probe_client_port)
{
    setName(name);
}

struct ProbeServer : CommAcptSrb {
    explicit ProbeServer(commque& queue);
    void open() { svrp_open(context.port, this); }
    void close() { svrp_close(context.port, this); }

    svrpctxt context;
    bool accepting = true;
};

/// Send the server's state, which is the byte 2A.
void probe_proxy_init(const svrp* port, svrpctxt* server, uint32_t shndl_l, uint32_t shndl_n);
void probe_proxy_open(const svrp* port, svrpctxt* server);

inline constexpr svrp_ops probe_server_class{.proxy_init = probe_proxy_init, .proxy_open = probe_proxy_open};
inline constexpr svrp probe_server_port =
    svrp_for(probe_server_class, "iprobe", svrpspec_at<VEK_OFFSETOF(ProbeServer, context)>,
             {.attachreq = [](void* server, const svrp*, cltpctxt*) -> int {
                  return static_cast<ProbeServer*>(server)->accepting;
              },
              .attachackn = note_slot<word::ackn>,
              .detach = note_slot<word::detach>,
              .abort = note_slot<word::abort>});

inline ProbeServer::ProbeServer(commque& queue) : CommAcptSrb(queue, &context, &probe_server_port) {}

} // namespace vek::test
