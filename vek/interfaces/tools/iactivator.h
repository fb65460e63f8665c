// The tool side of the activator. It has no value events, so its clients are always passive.
#pragma once

#include <vek/interfaces/tools/tool.h>
#include <vek/interfaces/ui/iactivator.h>

namespace vek {

struct ifActivatorSpec : iactspec {
    ToolHook<void> activate; ///< for registered clients that are enabled
};

// These declare ifActivatorCtxt_init, ifActivatorCtxt_term, ifActivatorCtxt_close,
// ifActivatorCtxt_pfrep_create, ifActivatorCtxt_pfrep_destroy, ifActivatorCtxt_register,
// ifActivatorCtxt_unregister, iactivator_register_tool, iactivator_unregister_tool, ifActivatorCtxt_enable,
// iactivator_getEnable_tool.
VEK_DECLARE_TOOL(Activator, iactivator);
VEK_DECLARE_TOOL_ENABLE(Activator, iactivator);

void iactivator_activate_tool(void* tool, cltpctxt* client);

constexpr iactivatorSvrp tool_port(const ifActivatorSpec& spec)
{
    iactivatorSvrp operations{};
    operations.register_ = iactivator_register_tool;
    operations.unregister = iactivator_unregister_tool;
    operations.getEnable = iactivator_getEnable_tool;
    operations.activate = iactivator_activate_tool;
    return server_port(spec, operations, tool_connection);
}

} // namespace vek
