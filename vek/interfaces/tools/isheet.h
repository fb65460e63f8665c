// The tool side of the sheet.
//
// A tool that answers later fills the table that its hook was given, and calls cltpctxt_respond() for the
// record's tool_client(). The table is the client's, and may be gone once its `request` is no longer
// Executing.
#pragma once

#include <vek/interfaces/tools/tool.h>
#include <vek/interfaces/ui/isheet.h>

namespace vek {

struct ifSheetSpec : iactspec {
    ToolHook<int, const mstr*, mrcrd*> querystate;             ///< for registered clients
    ToolHook<int, const mstr*, const str*, mrcrd*> queryvalue; ///< for registered clients
    ToolHook<int, const mrcrd*> updatevalue;                   ///< for registered clients
    ToolHook<int, const str*> select;                          ///< for registered clients that are enabled
    ToolHook<int, bool32> selectall;                           ///< for registered clients that are enabled
    ToolHook<int, mstr*> getItemlist;
    ToolHook<int, mstr*> getStatediff;
    ToolHook<int, mstr*> getValuediff;
    ToolHook<int, dpair*> getSheetdim;
    ToolHook<int, double*> getSheetoffs;
    ToolHook<int, void*> getCylwidth;
};

// These declare ifSheetCtxt_init, ifSheetCtxt_term, ifSheetCtxt_close, ifSheetCtxt_pfrep_create,
// ifSheetCtxt_pfrep_destroy, ifSheetCtxt_register, ifSheetCtxt_unregister, isheet_register_tool,
// isheet_unregister_tool, ifSheetCtxt_release, ifSheetCtxt_suppress, isheet_release_tool, ifSheetCtxt_enable,
// isheet_getEnable_tool.
VEK_DECLARE_TOOL(Sheet, isheet);
VEK_DECLARE_TOOL_RELEASE(Sheet, isheet);
VEK_DECLARE_TOOL_ENABLE(Sheet, isheet);

ToolEvent<ifSheetCtxt> ifSheetCtxt_list, ifSheetCtxt_state, ifSheetCtxt_value, ifSheetCtxt_sheetdim,
    ifSheetCtxt_sheetoffs;

void isheet_suppress_tool(void* tool, cltpctxt* client);
void isheet_querystate_tool(void* tool, cltpctxt* client, const mstr* items, mrcrd* result);
void isheet_queryvalue_tool(void* tool, cltpctxt* client, const mstr* items, const str* text, mrcrd* result);
void isheet_updatevalue_tool(void* tool, cltpctxt* client, const mrcrd* values);
void isheet_select_tool(void* tool, cltpctxt* client, const str* item);
void isheet_selectall_tool(void* tool, cltpctxt* client, bool32 flag);
int isheet_getItemlist_tool(void* tool, cltpctxt* client, mstr* items);
int isheet_getStatediff_tool(void* tool, cltpctxt* client, mstr* diff);
int isheet_getValuediff_tool(void* tool, cltpctxt* client, mstr* diff);
int isheet_getSheetdim_tool(void* tool, cltpctxt* client, dpair* dimension);
int isheet_getSheetoffs_tool(void* tool, cltpctxt* client, double* offset);
int isheet_getCylwidth_tool(void* tool, cltpctxt* client, void* width);

constexpr isheetSvrp tool_port(const ifSheetSpec& spec)
{
    isheetSvrp operations{};
    operations.register_ = isheet_register_tool;
    operations.unregister = isheet_unregister_tool;
    operations.getEnable = isheet_getEnable_tool;
    operations.release = isheet_release_tool;
    operations.suppress = isheet_suppress_tool;
    operations.querystate = isheet_querystate_tool;
    operations.queryvalue = isheet_queryvalue_tool;
    operations.updatevalue = isheet_updatevalue_tool;
    operations.select = isheet_select_tool;
    operations.selectall = isheet_selectall_tool;
    operations.getItemlist = isheet_getItemlist_tool;
    operations.getStatediff = isheet_getStatediff_tool;
    operations.getValuediff = isheet_getValuediff_tool;
    operations.getSheetdim = isheet_getSheetdim_tool;
    operations.getSheetoffs = isheet_getSheetoffs_tool;
    operations.getCylwidth = isheet_getCylwidth_tool;
    return server_port(spec, operations, tool_connection);
}

} // namespace vek
