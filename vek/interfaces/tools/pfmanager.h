// The bookkeeping of a tool that is written as a class, where the others have a tool context (tool.h).
//
// A manager keeps a record for each client of one port, and groups the clients in sessions. A component with
// several ports has a manager for each, and one session of its own for every key that any of them is using.
// Callbacks may destroy any client's record, so every walk finds its next step by key.
#pragma once

#include <vek/broker/client/context.h>

#include <map>
#include <memory>

namespace vek {

/// A component's session. The component derives its own from this.
struct ToolSession {
    virtual ~ToolSession() = default;

    int32_t count = 0; ///< of the managers that have a session of this key
};

/// A tool component, as its managers see it. These functions may detach clients, but must not acquire the
/// session that they are about.
class ToolComp {
public:
    virtual ~ToolComp() = default;

    /// A session made with `new`, or null to refuse.
    virtual ToolSession* createSession() { return new (std::nothrow) ToolSession; }

    /// The first and the last that is heard of a session. It is in `sessions` both times.
    virtual void openSession(ToolSession*) {}
    virtual void closeSession(ToolSession*) {}

    std::map<void*, std::unique_ptr<ToolSession>> sessions;
};

/// A manager's session.
struct PfSession {
    virtual ~PfSession() = default;

    int32_t count = 0;   ///< the clients that have joined, and one more while it is held
    bool locked = false; ///< what a client that joins becomes
    bool held = false;   ///< by the tool itself
};

/// A client's record. The client's `server_data` points at it.
struct PfRep {
    void* session; ///< the key of the one that it has joined, or null
    bool locked;
    bool suppressed; ///< updates pass it by
};

/// Call clear() before its end, unless every record has been destroyed and every session released. An
/// operation on a client without a record does nothing.
class PfManager {
public:
    using Sessions = std::map<void*, std::unique_ptr<PfSession>>;

    /// Is called for each client that an operation concerns, as a rule to raise an event.
    class callb {
    public:
        virtual void operator()(cltpctxt* client) = 0;

    protected:
        ~callb() = default;
    };

    PfManager() = default;
    virtual ~PfManager() = default;
    PfManager(const PfManager&) = delete;
    PfManager& operator=(const PfManager&) = delete;

    /// A session made with `new`, or null to refuse. This one is locked as `lockDefault` says.
    virtual PfSession* createPfSession();

    /// A suppressed record outside any session. Null if the client has a record, or memory runs out.
    PfRep* createPfRep(cltpctxt* client);

    /// Does not release the client's session; do that first.
    void destroyPfRep(cltpctxt* client);

    /// Stop the client's updates, and let them flow. Releasing always calls `cb`.
    void suppressPfRep(cltpctxt* client);
    void releasePfRep(cltpctxt* client, callb& cb);

    /// Calls `cb` for the client unless it is suppressed. With a null client, does so for all those of the
    /// session, or with a null session for all.
    void updatePfRep(cltpctxt* client, void* session, callb& cb);

    /// Sets the mark of clients chosen in the same way, suppressed or not, and calls `cb` where it changes.
    /// With a null client it also sets that of the session, or those of all sessions and the default.
    void lockPfRep(cltpctxt* client, void* session, bool lock, callb& cb);

    /// Suppresses every client and takes it out of its session. The records stay.
    void closePfRep(ToolComp& tool);

    /// The same, but the records are destroyed. Sessions that the tool holds stay.
    void clear(ToolComp& tool);

    /// The tool's own hold on a session, which counts once however often it is taken. The session is made if
    /// need be. Null, with nothing changed, for a null key or if it cannot be made.
    PfSession* acquireSession(ToolComp& tool, void* key);

    /// Has the client join a session and take over its lock mark, with a call of `cb` if that is a change.
    /// Null also if the client is in another session.
    PfSession* acquireSession(ToolComp& tool, cltpctxt* client, void* key, callb& cb);

    /// Gives up the tool's hold on one session, or on all (null). A session ends with its last use.
    void releaseSession(ToolComp& tool, void* key);
    void releaseSession(ToolComp& tool, std::nullptr_t);

    /// If the client is in a session, takes it out and suppresses it.
    void releaseSession(ToolComp& tool, cltpctxt* client);

    /// Count one use of a session, which is the tool's hold if `own`, and give one back.
    PfSession* acqSession(ToolComp& tool, void* key, bool own);
    void relSession(ToolComp& tool, Sessions::iterator position, bool own);

    Sessions sessions;
    std::map<cltpctxt*, PfRep> reps;
    bool lockDefault = false; ///< what a new record starts with

private:
    PfRep* record_of(cltpctxt* client);
    PfSession* session_of(void* key);
    PfSession* open_session(ToolComp& tool, void* key);
    void for_clients(cltpctxt* client, void* session, auto visit);
};

} // namespace vek
