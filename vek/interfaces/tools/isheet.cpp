#include <vek/interfaces/tools/core.h>
#include <vek/interfaces/tools/isheet.h>

namespace vek {

using namespace tools;

VEK_TOOL(Sheet, isheet, Steps);
VEK_TOOL_RELEASE(Sheet, isheet, Steps);
VEK_TOOL_ENABLE(Sheet, isheet);

VEK_TOOL_STEP(isheet_suppress_tool, Steps::deactivate);
VEK_TOOL_REQUEST(isheet_querystate_tool, &ifSheetSpec::querystate, 2, Needs::Registered);
VEK_TOOL_REQUEST(isheet_queryvalue_tool, &ifSheetSpec::queryvalue, 3, Needs::Registered);
VEK_TOOL_REQUEST(isheet_updatevalue_tool, &ifSheetSpec::updatevalue, 1, Needs::Registered);
VEK_TOOL_REQUEST(isheet_select_tool, &ifSheetSpec::select, 1, Needs::RegisteredAndEnabled);
VEK_TOOL_REQUEST(isheet_selectall_tool, &ifSheetSpec::selectall, 1, Needs::RegisteredAndEnabled);
VEK_TOOL_GETTER(isheet_getItemlist_tool, &ifSheetSpec::getItemlist, 1);
VEK_TOOL_GETTER(isheet_getStatediff_tool, &ifSheetSpec::getStatediff, 1);
VEK_TOOL_GETTER(isheet_getValuediff_tool, &ifSheetSpec::getValuediff, 1);
VEK_TOOL_GETTER(isheet_getSheetdim_tool, &ifSheetSpec::getSheetdim, 1);
VEK_TOOL_GETTER(isheet_getSheetoffs_tool, &ifSheetSpec::getSheetoffs, 1);
VEK_TOOL_GETTER(isheet_getCylwidth_tool, &ifSheetSpec::getCylwidth, 1);

VEK_TOOL_EVENT(ifSheetCtxt, ifSheetCtxt_list, isheet_cbList);
VEK_TOOL_EVENT(ifSheetCtxt, ifSheetCtxt_state, isheet_cbState);
VEK_TOOL_EVENT(ifSheetCtxt, ifSheetCtxt_value, isheet_cbValue);
VEK_TOOL_EVENT(ifSheetCtxt, ifSheetCtxt_sheetdim, isheet_cbSheetdim);
VEK_TOOL_EVENT(ifSheetCtxt, ifSheetCtxt_sheetoffs, isheet_cbSheetoffs);

} // namespace vek
