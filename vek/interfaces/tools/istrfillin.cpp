#include <vek/interfaces/tools/core.h>
#include <vek/interfaces/tools/istrfillin.h>

namespace vek {

using namespace tools;

VEK_TOOL(StrFillin, istrfillin, Steps);
VEK_TOOL_RELEASE(StrFillin, istrfillin, Steps);
VEK_TOOL_ENABLE(StrFillin, istrfillin);

VEK_TOOL_STEP(istrfillin_suppress_tool, Steps::deactivate);
VEK_TOOL_GETTER(istrfillin_getInfo_tool, &ifStrFillinSpec::getInfo, 1);
VEK_TOOL_GETTER(istrfillin_getValue_tool, &ifStrFillinSpec::getValue, 1);
VEK_TOOL_REQUEST(istrfillin_setValue_tool, &ifStrFillinSpec::setValue, 1, Needs::RegisteredAndEnabled);

VEK_TOOL_EVENT(ifStrFillinCtxt, ifStrFillinCtxt_update, istrfillin_cbValue);

} // namespace vek
