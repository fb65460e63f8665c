// The wrappers and handlers for a list browser; wrapper.h says how they are used.
#pragma once

#include <vek/interfaces/ui/ilistbrowser.h>
#include <vek/interfaces/wrappers/wrapper.h>

namespace vek {

class IListbrowserCnctHnd : public ClientHandler {
public:
    virtual void cbEnable(void* /*cookie*/, bool /*enabled*/) {}
    virtual void cbList(void* /*cookie*/, const ilistbrowser_diff& /*diff*/) {}
    virtual void cbState(void* /*cookie*/, const mstr& /*diff*/) {}
    virtual void cbValue(void* /*cookie*/, const mstr& /*diff*/) {}
    virtual void cbCursor(void* /*cookie*/, const str& /*cursor*/) {}
};

class IListbrowserAcptHnd : public ServerHandler {
public:
    virtual void register_(void* cookie, cltpctxt* client, void* arg) = 0;
    virtual void unregister(void* cookie, cltpctxt* client) = 0;
    virtual void release(void* cookie, cltpctxt* client) = 0;
    virtual void suppress(void* cookie, cltpctxt* client, bool flag) = 0;
    virtual bool getEnable(void* cookie, cltpctxt* client) = 0;
    virtual Mstrpair getValuedef(void* cookie, cltpctxt* client) = 0;
    virtual Mstr getItemlist(void* cookie, cltpctxt* client) = 0;
    virtual Mstr getStatediff(void* cookie, cltpctxt* client) = 0;
    virtual Mstr getValuediff(void* cookie, cltpctxt* client) = 0;
    virtual ilistbrowser_diff getListdiff(void* cookie, cltpctxt* client) = 0;
    virtual Str getCursor(void* cookie, cltpctxt* client) = 0;
    virtual void setCursor(void* cookie, cltpctxt* client, const str& cursor) = 0;

    /// A query is answered with a table of the `wanted` definition, through ilistbrowser_querystate_result()
    /// or ilistbrowser_queryvalue_result(), before the response.
    virtual void querystate(void* cookie, cltpctxt* client, const mstr& items, const rcrddscr& wanted) = 0;
    virtual void queryvalue(void* cookie, cltpctxt* client, const mstr& items, const str& text,
                            const rcrddscr& wanted) = 0;
    virtual void select(void* cookie, cltpctxt* client, const str& item) = 0;
    virtual void selectall(void* cookie, cltpctxt* client, bool flag) = 0;
};

VEK_DECLARE_WRAPPERS(Listbrowser, ilistbrowser);

} // namespace vek
