/*
 * Keeps the client records and sessions of one port and ties them to the component's own sessions.
 * The first use of a key opens the component's session if no other manager has done so, then makes
 * the manager's; the last use undoes both. Uses are counted on two levels: clients and the tool's
 * hold on the manager's session, managers on the component's. Hooks and callbacks may remove
 * clients, so state is settled before they run, and what is needed afterwards is looked up again
 * by key.
 */
#include <vek/interfaces/tools/pfmanager.h>

namespace vek {

namespace {

/// Visits the entries in key order. A visit may erase any of them.
void walk(auto& map, auto visit)
{
    for (auto position = map.begin(); position != map.end();) {
        // The key is copied because the visit may erase the entry. With keys 1, 2 and 3, a visit
        // to 1 that erases 1 and 2 goes on at 3.
        const auto key = position->first;
        visit(key, position);
        position = map.upper_bound(key);
    }
}

/// Takes a new session into the map. Null if there is none, or no room for it.
template <class Session>
Session* enter(std::map<void*, std::unique_ptr<Session>>& sessions, void* key, Session* created)
{
    // Owned from the start, so that a session which finds no room in the map is deleted here.
    std::unique_ptr<Session> owned(created);
    return owned && catch_no_memory([&] { sessions[key] = std::move(owned); }) == 0 ? created : nullptr;
}

/// Gives one use back. True if none is left.
bool count_down(int32_t& count)
{
    // A count of 2 becomes 1 and gives false; 1 becomes 0 and gives true. A count of 0 stays
    // there, never going negative, and gives true as well.
    if (count > 0)
        --count;
    return count == 0;
}

bool acquire_tool_session(ToolComp& tool, void* key)
{
    ToolSession* session = nullptr;
    if (const auto known = tool.sessions.find(key); known != tool.sessions.end()) {
        session = known->second.get();
    } else {
        // Only a key that is new to the component makes and opens a session. It enters the map
        // before openSession runs, and a refusal leaves nothing counted.
        session = enter(tool.sessions, key, tool.createSession());
        if (session)
            tool.openSession(session);
    }

    if (session)
        ++session->count;
    return session;
}

void release_tool_session(ToolComp& tool, void* key)
{
    const auto known = tool.sessions.find(key);
    if (known != tool.sessions.end() && known->second && count_down(known->second->count)) {
        tool.closeSession(known->second.get());
        // Erased by key and after the hook, which still finds the session in the map; `known` is
        // not relied on once the hook has run.
        tool.sessions.erase(key);
    }
}

void set_lock(cltpctxt* client, PfRep& record, bool lock, PfManager::callb& cb)
{
    // The mark is stored before the call, so the callback sees the new value. The record must not
    // be touched afterwards, since the callback may destroy it.
    if (std::exchange(record.locked, lock) != lock)
        cb(client);
}

} // namespace

// The client's own word is not asked: the client may be gone, or its record another tool's.
PfRep* PfManager::record_of(cltpctxt* client)
{
    const auto known = reps.find(client);
    return known != reps.end() ? &known->second : nullptr;
}

PfSession* PfManager::session_of(void* key)
{
    const auto known = sessions.find(key);
    return known != sessions.end() ? known->second.get() : nullptr;
}

/// Visits one client, or else those of one session, or else all.
void PfManager::for_clients(cltpctxt* client, void* session, auto visit)
{
    // A given client decides alone, and `session` is then ignored.
    if (client) {
        if (PfRep* record = record_of(client))
            visit(client, *record);
        return;
    }
    walk(reps, [&](cltpctxt* each, auto position) {
        if (!session || position->second.session == session)
            visit(each, position->second);
    });
}

// Client records.

PfRep* PfManager::createPfRep(cltpctxt* client)
{
    if (client->server_data)
        return nullptr;
    // The pointer stays good while other records come and go, because a map does not move its
    // elements. If memory runs out, `server_data` is still null and so is the result.
    catch_no_memory(
        [&] { client->server_data = &(reps[client] = {.locked = lockDefault, .suppressed = true}); });
    return static_cast<PfRep*>(client->server_data);
}

void PfManager::destroyPfRep(cltpctxt* client)
{
    // `server_data` is cleared only if the record was ours, as it may otherwise belong to another
    // tool.
    if (reps.erase(client))
        client->server_data = nullptr;
}

void PfManager::suppressPfRep(cltpctxt* client)
{
    if (PfRep* record = record_of(client))
        record->suppressed = true;
}

void PfManager::releasePfRep(cltpctxt* client, callb& cb)
{
    if (PfRep* record = record_of(client)) {
        record->suppressed = false;
        cb(client);
    }
}

void PfManager::updatePfRep(cltpctxt* client, void* session, callb& cb)
{
    for_clients(client, session, [&](cltpctxt* each, const PfRep& record) {
        if (!record.suppressed)
            cb(each);
    });
}

void PfManager::lockPfRep(cltpctxt* client, void* session, bool lock, callb& cb)
{
    // Sessions and the default are marked before any callback runs, so a client that joins or gets
    // its record during the walk already takes the new mark.
    if (!client) {
        if (!session)
            lockDefault = lock;
        for (const auto& [key, each] : sessions)
            if (each && (!session || key == session))
                each->locked = lock;
    }
    for_clients(client, session, [&](cltpctxt* each, PfRep& record) { set_lock(each, record, lock, cb); });
}

void PfManager::closePfRep(ToolComp& tool)
{
    walk(reps, [&](cltpctxt* client, auto) {
        // Needed for clients outside any session, which releaseSession leaves as they are.
        suppressPfRep(client);
        releaseSession(tool, client);
    });
}

void PfManager::clear(ToolComp& tool)
{
    walk(reps, [&](cltpctxt* client, auto) {
        // Must come before the record is destroyed, because only the record knows which session
        // the client has joined.
        releaseSession(tool, client);
        destroyPfRep(client);
    });
}

// Sessions.

PfSession* PfManager::createPfSession()
{
    auto* session = new (std::nothrow) PfSession;
    if (session)
        session->locked = lockDefault;
    return session;
}

PfSession* PfManager::open_session(ToolComp& tool, void* key)
{
    // The component's session comes first and is given back if the manager's cannot be made, so a
    // failure leaves no use counted.
    if (!acquire_tool_session(tool, key))
        return nullptr;
    PfSession* session = enter(sessions, key, createPfSession());
    if (!session)
        release_tool_session(tool, key);
    return session;
}

PfSession* PfManager::acqSession(ToolComp& tool, void* key, bool own)
{
    PfSession* session = sessions.contains(key) ? session_of(key) : open_session(tool, key);
    // A first hold sets `held` and raises the count from 0 to 1; a second finds `held` set and
    // adds nothing. A joining client skips that test and adds one.
    if (session && !(own && std::exchange(session->held, true)))
        ++session->count;
    return session;
}

void PfManager::relSession(ToolComp& tool, Sessions::iterator position, bool own)
{
    PfSession* session = position != sessions.end() ? position->second.get() : nullptr;
    // Without a hold there is nothing of the tool's to give back, and going on would take away a
    // client's use.
    if (!session || (own && !std::exchange(session->held, false)))
        return;
    if (count_down(session->count)) {
        // Copied because the component's close hook may change the map and leave `position`
        // invalid.
        void* const key = position->first;
        release_tool_session(tool, key);
        sessions.erase(key);
    }
}

PfSession* PfManager::acquireSession(ToolComp& tool, void* key)
{
    return key ? acqSession(tool, key, true) : nullptr;
}

PfSession* PfManager::acquireSession(ToolComp& tool, cltpctxt* client, void* key, callb& cb)
{
    PfRep* record = record_of(client);
    if (!record || !key)
        return nullptr;
    // Joining the same session again succeeds without another count or callback.
    if (record->session)
        return record->session == key ? session_of(key) : nullptr;

    const PfSession* session = acqSession(tool, key, false);
    if (!session)
        return nullptr;
    record = record_of(client);
    if (!record) { // the client left while the component was opening the session
        relSession(tool, sessions.find(key), false);
        return nullptr;
    }
    // Set before the callback, which thus finds the client already joined.
    record->session = key;
    set_lock(client, *record, session->locked, cb);
    return session_of(key); // the callback may have ended it
}

void PfManager::releaseSession(ToolComp& tool, void* key)
{
    if (key)
        relSession(tool, sessions.find(key), true);
    else
        releaseSession(tool, nullptr);
}

void PfManager::releaseSession(ToolComp& tool, std::nullptr_t)
{
    // Sessions that are not held are passed over, and a held one that still has clients lives on.
    walk(sessions, [&](void*, auto position) { relSession(tool, position, true); });
}

void PfManager::releaseSession(ToolComp& tool, cltpctxt* client)
{
    PfRep* record = record_of(client);
    if (!record || !record->session)
        return;

    // The record is settled first, since the component may detach the client as the session closes.
    record->suppressed = true;
    // The key is taken out of the record before the call, so a nested release finds null and the
    // use is given back once.
    relSession(tool, sessions.find(std::exchange(record->session, nullptr)), false);
}

} // namespace vek
