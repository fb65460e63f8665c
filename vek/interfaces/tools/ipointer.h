// The tool side of the pointer. It has no value events, so its clients are always passive.
#pragma once

#include <vek/interfaces/tools/tool.h>
#include <vek/interfaces/ui/ipointer.h>

namespace vek {

struct ifPointerSpec : iactspec {
    ToolHook<void, const str*> deliver; ///< for registered clients that are enabled
};

// These declare ifPointerCtxt_init, ifPointerCtxt_term, ifPointerCtxt_close, ifPointerCtxt_pfrep_create,
// ifPointerCtxt_pfrep_destroy, ifPointerCtxt_register, ifPointerCtxt_unregister, ipointer_register_tool,
// ipointer_unregister_tool, ifPointerCtxt_enable, ipointer_getEnable_tool.
VEK_DECLARE_TOOL(Pointer, ipointer);
VEK_DECLARE_TOOL_ENABLE(Pointer, ipointer);

void ipointer_deliver_tool(void* tool, cltpctxt* client, const str* text);

constexpr ipointerSvrp tool_port(const ifPointerSpec& spec)
{
    ipointerSvrp operations{};
    operations.register_ = ipointer_register_tool;
    operations.unregister = ipointer_unregister_tool;
    operations.getEnable = ipointer_getEnable_tool;
    operations.deliver = ipointer_deliver_tool;
    return server_port(spec, operations, tool_connection);
}

} // namespace vek
