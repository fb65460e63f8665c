#include <vek/interfaces/tools/core.h>
#include <vek/interfaces/tools/istrdisplay.h>

namespace vek {

using namespace tools;

VEK_TOOL(StrDisplay, istrdisplay, Steps);
VEK_TOOL_RELEASE(StrDisplay, istrdisplay, Steps);
VEK_TOOL_ENABLE(StrDisplay, istrdisplay);

VEK_TOOL_STEP(istrdisplay_suppress_tool, Steps::deactivate);
VEK_TOOL_GETTER(istrdisplay_getInfo_tool, &ifStrDisplaySpec::getInfo, 1);
VEK_TOOL_GETTER(istrdisplay_getValue_tool, &ifStrDisplaySpec::getValue, 1);

VEK_TOOL_EVENT(ifStrDisplayCtxt, ifStrDisplayCtxt_update, istrdisplay_cbValue);

} // namespace vek
