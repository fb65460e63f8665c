// The tool side of the string display.
#pragma once

#include <vek/interfaces/tools/tool.h>
#include <vek/interfaces/ui/istrdisplay.h>

namespace vek {

struct ifStrDisplaySpec : iactspec {
    ToolHook<int, str*> getInfo;
    ToolHook<int, str*> getValue;
};

// These declare ifStrDisplayCtxt_init, ifStrDisplayCtxt_term, ifStrDisplayCtxt_close,
// ifStrDisplayCtxt_pfrep_create, ifStrDisplayCtxt_pfrep_destroy, ifStrDisplayCtxt_register,
// ifStrDisplayCtxt_unregister, istrdisplay_register_tool, istrdisplay_unregister_tool,
// ifStrDisplayCtxt_release, ifStrDisplayCtxt_suppress, istrdisplay_release_tool, ifStrDisplayCtxt_enable,
// istrdisplay_getEnable_tool.
VEK_DECLARE_TOOL(StrDisplay, istrdisplay);
VEK_DECLARE_TOOL_RELEASE(StrDisplay, istrdisplay);
VEK_DECLARE_TOOL_ENABLE(StrDisplay, istrdisplay);

ToolEvent<ifStrDisplayCtxt> ifStrDisplayCtxt_update;

void istrdisplay_suppress_tool(void* tool, cltpctxt* client);
int istrdisplay_getInfo_tool(void* tool, cltpctxt* client, str* info);
int istrdisplay_getValue_tool(void* tool, cltpctxt* client, str* value);

constexpr istrdisplaySvrp tool_port(const ifStrDisplaySpec& spec)
{
    istrdisplaySvrp operations{};
    operations.register_ = istrdisplay_register_tool;
    operations.unregister = istrdisplay_unregister_tool;
    operations.release = istrdisplay_release_tool;
    operations.suppress = istrdisplay_suppress_tool;
    operations.getEnable = istrdisplay_getEnable_tool;
    operations.getInfo = istrdisplay_getInfo_tool;
    operations.getValue = istrdisplay_getValue_tool;
    return server_port(spec, operations, tool_connection);
}

} // namespace vek
