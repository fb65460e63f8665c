// The tool side of the data viewer.
#pragma once

#include <vek/interfaces/tools/tool.h>
#include <vek/interfaces/ui/idataviewer.h>

namespace vek {

struct ifDataViewerSpec : iactspec {
    ToolHook<int, const str*, uintptr_t> query; ///< for registered clients; always answered as it returns
    ToolHook<int, void*> getTablelist;
    ToolHook<int, void*> getDatadiff;
};

// These declare ifDataViewerCtxt_init, ifDataViewerCtxt_term, ifDataViewerCtxt_close,
// ifDataViewerCtxt_pfrep_create, ifDataViewerCtxt_pfrep_destroy, ifDataViewerCtxt_register,
// ifDataViewerCtxt_unregister, idataviewer_register_tool, idataviewer_unregister_tool,
// ifDataViewerCtxt_release, ifDataViewerCtxt_suppress, idataviewer_release_tool.
VEK_DECLARE_TOOL(DataViewer, idataviewer);
VEK_DECLARE_TOOL_RELEASE(DataViewer, idataviewer);

ToolEvent<ifDataViewerCtxt> ifDataViewerCtxt_data;

void idataviewer_suppress_tool(void* tool, cltpctxt* client);
void idataviewer_query_tool(void* tool, cltpctxt* client, const str* name, uintptr_t word);
int idataviewer_getTablelist_tool(void* tool, cltpctxt* client, void* out);
int idataviewer_getDatadiff_tool(void* tool, cltpctxt* client, void* out);

constexpr idataviewerSvrp tool_port(const ifDataViewerSpec& spec)
{
    idataviewerSvrp operations{};
    operations.register_ = idataviewer_register_tool;
    operations.unregister = idataviewer_unregister_tool;
    operations.release = idataviewer_release_tool;
    operations.suppress = idataviewer_suppress_tool;
    operations.query = idataviewer_query_tool;
    operations.getTablelist = idataviewer_getTablelist_tool;
    operations.getDatadiff = idataviewer_getDatadiff_tool;
    return server_port(spec, operations, tool_connection);
}

} // namespace vek
