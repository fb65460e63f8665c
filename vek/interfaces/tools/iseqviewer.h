// The tool side of the sequence viewer. Its getters give -1 to a client that has not registered.
#pragma once

#include <vek/interfaces/tools/tool.h>
#include <vek/interfaces/ui/iseqviewer.h>

namespace vek {

struct ifSeqViewerSpec : iactspec {
    ToolHook<int, uintptr_t, uintptr_t, uintptr_t> query; ///< for registered clients
    ToolHook<int, void*> getSeqlist;
    ToolHook<int, void*> getSeqdiff;
    ToolHook<int, void*> getSeqinfo;
    ToolHook<int, void*> getFirst;
    ToolHook<int, void*> getLast;
};

// These declare ifSeqViewerCtxt_init, ifSeqViewerCtxt_term, ifSeqViewerCtxt_close,
// ifSeqViewerCtxt_pfrep_create, ifSeqViewerCtxt_pfrep_destroy, ifSeqViewerCtxt_register,
// ifSeqViewerCtxt_unregister, iseqviewer_register_tool, iseqviewer_unregister_tool, ifSeqViewerCtxt_release,
// ifSeqViewerCtxt_suppress, iseqviewer_release_tool.
VEK_DECLARE_TOOL(SeqViewer, iseqviewer);
VEK_DECLARE_TOOL_RELEASE(SeqViewer, iseqviewer);

ToolEvent<ifSeqViewerCtxt> ifSeqViewerCtxt_sequence, ifSeqViewerCtxt_seqinfo, ifSeqViewerCtxt_data;

void iseqviewer_suppress_tool(void* tool, cltpctxt* client);
void iseqviewer_query_tool(void* tool, cltpctxt* client, uintptr_t first, uintptr_t second, uintptr_t third);
int iseqviewer_getSeqlist_tool(void* tool, cltpctxt* client, void* out);
int iseqviewer_getSeqdiff_tool(void* tool, cltpctxt* client, void* out);
int iseqviewer_getSeqinfo_tool(void* tool, cltpctxt* client, void* out);
int iseqviewer_getFirst_tool(void* tool, cltpctxt* client, void* out);
int iseqviewer_getLast_tool(void* tool, cltpctxt* client, void* out);

constexpr iseqviewerSvrp tool_port(const ifSeqViewerSpec& spec)
{
    iseqviewerSvrp operations{};
    operations.register_ = iseqviewer_register_tool;
    operations.unregister = iseqviewer_unregister_tool;
    operations.release = iseqviewer_release_tool;
    operations.suppress = iseqviewer_suppress_tool;
    operations.query = iseqviewer_query_tool;
    operations.getSeqlist = iseqviewer_getSeqlist_tool;
    operations.getSeqdiff = iseqviewer_getSeqdiff_tool;
    operations.getSeqinfo = iseqviewer_getSeqinfo_tool;
    operations.getFirst = iseqviewer_getFirst_tool;
    operations.getLast = iseqviewer_getLast_tool;
    return server_port(spec, operations, tool_connection);
}

} // namespace vek
