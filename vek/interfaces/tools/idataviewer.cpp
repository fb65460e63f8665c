/*
 * Binds the data viewer's requests, getters and event to the shared tool code, with the default
 * steps throughout.
 */
#include <vek/interfaces/tools/core.h>
#include <vek/interfaces/tools/idataviewer.h>

namespace vek {

using namespace tools;

VEK_TOOL(DataViewer, idataviewer, Steps);
VEK_TOOL_RELEASE(DataViewer, idataviewer, Steps);

VEK_TOOL_STEP(idataviewer_suppress_tool, Steps::deactivate);
VEK_TOOL_REQUEST(idataviewer_query_tool, &ifDataViewerSpec::query, 2, Needs::Registered, Answers::Always);
VEK_TOOL_GETTER(idataviewer_getTablelist_tool, &ifDataViewerSpec::getTablelist, 1);
VEK_TOOL_GETTER(idataviewer_getDatadiff_tool, &ifDataViewerSpec::getDatadiff, 1);

// A suppressed client misses this event, even if its record is passed in directly.
VEK_TOOL_EVENT(ifDataViewerCtxt, ifDataViewerCtxt_data, idataviewer_cbData);

} // namespace vek
