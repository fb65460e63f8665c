// The tool side of the display.
//
// The tool hears when updates begin and cease to be wanted. Only what clients do counts for that: neither the
// tool's own calls nor the closing of the port.
#pragma once

#include <vek/interfaces/tools/tool.h>
#include <vek/interfaces/ui/idisplay.h>

namespace vek {

struct ifDisplaySpec : iactspec {
    ToolHook<void> activeFirst; ///< the first client has become active
    ToolHook<void> activeLast;  ///< the only active client is about to become passive
    ToolHook<int, void*> getValue;
};

// These declare ifDisplayCtxt_init, ifDisplayCtxt_term, ifDisplayCtxt_close, ifDisplayCtxt_pfrep_create,
// ifDisplayCtxt_pfrep_destroy, ifDisplayCtxt_register, ifDisplayCtxt_unregister, idisplay_register_tool,
// idisplay_unregister_tool, ifDisplayCtxt_release, ifDisplayCtxt_suppress, idisplay_release_tool,
// ifDisplayCtxt_enable, idisplay_getEnable_tool.
VEK_DECLARE_TOOL(Display, idisplay);
VEK_DECLARE_TOOL_RELEASE(Display, idisplay);
VEK_DECLARE_TOOL_ENABLE(Display, idisplay);

ToolEvent<ifDisplayCtxt> ifDisplayCtxt_update;

void idisplay_suppress_tool(void* tool, cltpctxt* client);
int idisplay_getValue_tool(void* tool, cltpctxt* client, void* value);

constexpr idisplaySvrp tool_port(const ifDisplaySpec& spec)
{
    idisplaySvrp operations{};
    operations.register_ = idisplay_register_tool;
    operations.unregister = idisplay_unregister_tool;
    operations.release = idisplay_release_tool;
    operations.suppress = idisplay_suppress_tool;
    operations.getEnable = idisplay_getEnable_tool;
    operations.getValue = idisplay_getValue_tool;
    return server_port(spec, operations, tool_connection);
}

} // namespace vek
