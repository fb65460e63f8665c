#include <vek/interfaces/tools/core.h>
#include <vek/interfaces/tools/ilistbrowser.h>

namespace vek {

using namespace tools;

VEK_TOOL(ListBrowser, ilistbrowser, Steps);
VEK_TOOL_RELEASE(ListBrowser, ilistbrowser, Steps);
VEK_TOOL_ENABLE(ListBrowser, ilistbrowser);

VEK_TOOL_REQUEST(ilistbrowser_querystate_tool, &ifListBrowserSpec::querystate, 2, Needs::Registered);
VEK_TOOL_REQUEST(ilistbrowser_queryvalue_tool, &ifListBrowserSpec::queryvalue, 3, Needs::Registered);
VEK_TOOL_REQUEST(ilistbrowser_select_tool, &ifListBrowserSpec::select, 1, Needs::RegisteredAndEnabled);
VEK_TOOL_REQUEST(ilistbrowser_selectall_tool, &ifListBrowserSpec::selectall, 1, Needs::RegisteredAndEnabled);
VEK_TOOL_GETTER(ilistbrowser_getItemlist_tool, &ifListBrowserSpec::getItemlist, 1);
VEK_TOOL_GETTER(ilistbrowser_getListdiff_tool, &ifListBrowserSpec::getListdiff, 2);
VEK_TOOL_GETTER(ilistbrowser_getStatediff_tool, &ifListBrowserSpec::getStatediff, 1);
VEK_TOOL_GETTER(ilistbrowser_getValuediff_tool, &ifListBrowserSpec::getValuediff, 1);
VEK_TOOL_REQUEST(ilistbrowser_setCursor_tool, &ifListBrowserSpec::setCursor, 1, Needs::RegisteredAndEnabled);

VEK_TOOL_EVENT(ifListBrowserCtxt, ifListBrowserCtxt_list, ilistbrowser_cbList);
VEK_TOOL_EVENT(ifListBrowserCtxt, ifListBrowserCtxt_state, ilistbrowser_cbState);
VEK_TOOL_EVENT(ifListBrowserCtxt, ifListBrowserCtxt_value, ilistbrowser_cbValue);
VEK_TOOL_EVENT(ifListBrowserCtxt, ifListBrowserCtxt_cursor, ilistbrowser_cbCursor);

void ilistbrowser_suppress_tool(void* tool, cltpctxt* client, bool32 flag)
{
    answer(client, [&](const Hold& held) {
        Steps::deactivate(tool, held);
        if (flag)
            held.spec<ifListBrowserSpec>()->suppress(tool, held.record);
    });
}

int ilistbrowser_getValuedef_tool(void*, cltpctxt*, mstrpair*)
{
    return 0;
}

int ilistbrowser_getCursor_tool(void* tool, cltpctxt* client, str* cursor)
{
    if (!client)
        str_clear(cursor);
    return getter<&ifListBrowserSpec::getCursor>(tool, client, cursor);
}

void ifListBrowserCtxt_querystate_result(ifListBrowserCtxt* self, pfrep* record, const mrcrd* result)
{
    ilistbrowser_querystate_result(tool_client(self, record), result);
}

void ifListBrowserCtxt_queryvalue_result(ifListBrowserCtxt* self, pfrep* record, const mrcrd* result)
{
    ilistbrowser_queryvalue_result(tool_client(self, record), result);
}

void ifListBrowserCtxt_respond(ifListBrowserCtxt* self, pfrep* record, int16_t result)
{
    cltpctxt* client = tool_client(self, record);
    if (client && !spec_of(self)->respond)
        cltpctxt_respond(client, result);
}

} // namespace vek
