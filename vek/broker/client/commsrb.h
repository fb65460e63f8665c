// The bases of the wrapper classes, which give a class-style program one port each.
//
// The derived class holds the context as a member without an initialiser, and hands it to the base together
// with a port whose offset counts from the start of the base. The base sets the context up and releases it.
#pragma once

#include <vek/broker/client/commobjct.h>
#include <vek/broker/client/commque.h>

namespace vek {

VEK_DECLARE_CLASS(CommAcptSrb, commobjct_ops);

/// A server. Its requests run from a queue that may be shared with others and must outlive it.
class CommAcptSrb : public commobjct {
public:
    CommAcptSrb(commque& queue, svrpctxt* context, const svrp* port);
    ~CommAcptSrb();
    CommAcptSrb(const CommAcptSrb&) = delete;
    CommAcptSrb& operator=(const CommAcptSrb&) = delete;

    /// 0, or -1 while the server is registered.
    int setName(const Str& name);

    /// Registers under `name`, or if that is empty under the name set before. 0 or -1; -1 while registered.
    int provide(const Str& name);

    static void sendreq(CommAcptSrb* self, cltpctxt* client);
    static void cancelreq(CommAcptSrb* self, cltpctxt* client);

protected:
    commque* queue_;
    svrpctxt* context_;
};

/// A client with a single connection.
class CommCnctSrb {
public:
    CommCnctSrb(cltpctxt* context, const cltp* port);
    ~CommCnctSrb();
    CommCnctSrb(const CommCnctSrb&) = delete;
    CommCnctSrb& operator=(const CommCnctSrb&) = delete;

    /// Names the server to attach to. 0, or -1 while attached.
    int setName(const Str& name);

    /// Attaches to `name`, or if that is empty to the name set before. 0 or -1; -1 while attached.
    int attach(const Str& name);

protected:
    cltpctxt* context_;
};

} // namespace vek
