#include <vek/interfaces/tools/core.h>
#include <vek/interfaces/tools/iseqviewer.h>

namespace vek {

using namespace tools;

namespace {

template <auto hook>
int registered_getter(void* tool, cltpctxt* client, void* out)
{
    const Hold held(client);
    return held && held.record->handle ? getter<hook>(tool, client, out) : -1;
}

} // namespace

VEK_TOOL(SeqViewer, iseqviewer, Steps);
VEK_TOOL_RELEASE(SeqViewer, iseqviewer, Steps);

VEK_TOOL_STEP(iseqviewer_suppress_tool, Steps::deactivate);
VEK_TOOL_REQUEST(iseqviewer_query_tool, &ifSeqViewerSpec::query, 3, Needs::Registered);

VEK_TOOL_EVENT(ifSeqViewerCtxt, ifSeqViewerCtxt_sequence, iseqviewer_cbSequence);
VEK_TOOL_EVENT(ifSeqViewerCtxt, ifSeqViewerCtxt_seqinfo, iseqviewer_cbSeqinfo);
VEK_TOOL_EVENT(ifSeqViewerCtxt, ifSeqViewerCtxt_data, iseqviewer_cbData);

int iseqviewer_getSeqlist_tool(void* tool, cltpctxt* client, void* out)
{
    return registered_getter<&ifSeqViewerSpec::getSeqlist>(tool, client, out);
}

int iseqviewer_getSeqdiff_tool(void* tool, cltpctxt* client, void* out)
{
    return registered_getter<&ifSeqViewerSpec::getSeqdiff>(tool, client, out);
}

int iseqviewer_getSeqinfo_tool(void* tool, cltpctxt* client, void* out)
{
    return registered_getter<&ifSeqViewerSpec::getSeqinfo>(tool, client, out);
}

int iseqviewer_getFirst_tool(void* tool, cltpctxt* client, void* out)
{
    return registered_getter<&ifSeqViewerSpec::getFirst>(tool, client, out);
}

int iseqviewer_getLast_tool(void* tool, cltpctxt* client, void* out)
{
    return registered_getter<&ifSeqViewerSpec::getLast>(tool, client, out);
}

} // namespace vek
