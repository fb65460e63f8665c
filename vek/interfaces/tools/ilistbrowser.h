// The tool side of the list browser. It offers no value definition.
#pragma once

#include <vek/interfaces/tools/tool.h>
#include <vek/interfaces/ui/ilistbrowser.h>

namespace vek {

struct ifListBrowserSpec : iactspec {
    ToolHook<void> suppress;                       ///< only when the client's request has its flag set
    ToolHook<int, const mstr*, mrcrd*> querystate; ///< for registered clients
    ToolHook<int, const mstr*, const str*, mrcrd*> queryvalue; ///< for registered clients
    ToolHook<int, const str*> select;                          ///< for registered clients that are enabled
    ToolHook<int, bool32> selectall;                           ///< for registered clients that are enabled
    ToolHook<int, mstr*> getItemlist;
    ToolHook<int, mstr*, mstr*> getListdiff;
    ToolHook<int, mstr*> getStatediff;
    ToolHook<int, mstr*> getValuediff;
    ToolHook<int, const str*> setCursor; ///< for registered clients that are enabled
    ToolHook<int, str*> getCursor;
};

// These declare ifListBrowserCtxt_init, ifListBrowserCtxt_term, ifListBrowserCtxt_close,
// ifListBrowserCtxt_pfrep_create, ifListBrowserCtxt_pfrep_destroy, ifListBrowserCtxt_register,
// ifListBrowserCtxt_unregister, ilistbrowser_register_tool, ilistbrowser_unregister_tool,
// ifListBrowserCtxt_release, ifListBrowserCtxt_suppress, ilistbrowser_release_tool, ifListBrowserCtxt_enable,
// ilistbrowser_getEnable_tool.
VEK_DECLARE_TOOL(ListBrowser, ilistbrowser);
VEK_DECLARE_TOOL_RELEASE(ListBrowser, ilistbrowser);
VEK_DECLARE_TOOL_ENABLE(ListBrowser, ilistbrowser);

ToolEvent<ifListBrowserCtxt> ifListBrowserCtxt_list, ifListBrowserCtxt_state, ifListBrowserCtxt_value,
    ifListBrowserCtxt_cursor;

/// For a tool that answers later: first the table, if the request is that query, and then the response.
/// Responding does nothing if the spec says `respond`.
void ifListBrowserCtxt_querystate_result(ifListBrowserCtxt* self, pfrep* record, const mrcrd* result);
void ifListBrowserCtxt_queryvalue_result(ifListBrowserCtxt* self, pfrep* record, const mrcrd* result);
void ifListBrowserCtxt_respond(ifListBrowserCtxt* self, pfrep* record, int16_t result);

void ilistbrowser_suppress_tool(void* tool, cltpctxt* client, bool32 flag);
void ilistbrowser_querystate_tool(void* tool, cltpctxt* client, const mstr* items, mrcrd* result);
void ilistbrowser_queryvalue_tool(void* tool, cltpctxt* client, const mstr* items, const str* text,
                                  mrcrd* result);
void ilistbrowser_select_tool(void* tool, cltpctxt* client, const str* item);
void ilistbrowser_selectall_tool(void* tool, cltpctxt* client, bool32 flag);
int ilistbrowser_getValuedef_tool(void* tool, cltpctxt* client, mstrpair* valuedef);
int ilistbrowser_getItemlist_tool(void* tool, cltpctxt* client, mstr* items);
int ilistbrowser_getListdiff_tool(void* tool, cltpctxt* client, mstr* first, mstr* second);
int ilistbrowser_getStatediff_tool(void* tool, cltpctxt* client, mstr* diff);
int ilistbrowser_getValuediff_tool(void* tool, cltpctxt* client, mstr* diff);
void ilistbrowser_setCursor_tool(void* tool, cltpctxt* client, const str* cursor);
int ilistbrowser_getCursor_tool(void* tool, cltpctxt* client, str* cursor);

constexpr ilistbrowserSvrp tool_port(const ifListBrowserSpec& spec)
{
    ilistbrowserSvrp operations{};
    operations.register_ = ilistbrowser_register_tool;
    operations.unregister = ilistbrowser_unregister_tool;
    operations.getEnable = ilistbrowser_getEnable_tool;
    operations.release = ilistbrowser_release_tool;
    operations.suppress = ilistbrowser_suppress_tool;
    operations.querystate = ilistbrowser_querystate_tool;
    operations.queryvalue = ilistbrowser_queryvalue_tool;
    operations.select = ilistbrowser_select_tool;
    operations.selectall = ilistbrowser_selectall_tool;
    operations.getValuedef = ilistbrowser_getValuedef_tool;
    operations.getItemlist = ilistbrowser_getItemlist_tool;
    operations.getListdiff = ilistbrowser_getListdiff_tool;
    operations.getStatediff = ilistbrowser_getStatediff_tool;
    operations.getValuediff = ilistbrowser_getValuediff_tool;
    operations.setCursor = ilistbrowser_setCursor_tool;
    operations.getCursor = ilistbrowser_getCursor_tool;
    return server_port(spec, operations, tool_connection);
}

} // namespace vek
