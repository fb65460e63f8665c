// The tool side of the text field. A passive client may set the value too.
#pragma once

#include <vek/interfaces/tools/tool.h>
#include <vek/interfaces/ui/istrfillin.h>

namespace vek {

struct ifStrFillinSpec : iactspec {
    ToolHook<int, str*> getInfo;
    ToolHook<int, str*> getValue;
    ToolHook<int, const str*> setValue; ///< for registered clients that are enabled
};

// These declare ifStrFillinCtxt_init, ifStrFillinCtxt_term, ifStrFillinCtxt_close,
// ifStrFillinCtxt_pfrep_create, ifStrFillinCtxt_pfrep_destroy, ifStrFillinCtxt_register,
// ifStrFillinCtxt_unregister, istrfillin_register_tool, istrfillin_unregister_tool, ifStrFillinCtxt_release,
// ifStrFillinCtxt_suppress, istrfillin_release_tool, ifStrFillinCtxt_enable, istrfillin_getEnable_tool.
VEK_DECLARE_TOOL(StrFillin, istrfillin);
VEK_DECLARE_TOOL_RELEASE(StrFillin, istrfillin);
VEK_DECLARE_TOOL_ENABLE(StrFillin, istrfillin);

ToolEvent<ifStrFillinCtxt> ifStrFillinCtxt_update;

void istrfillin_suppress_tool(void* tool, cltpctxt* client);
int istrfillin_getInfo_tool(void* tool, cltpctxt* client, str* info);
int istrfillin_getValue_tool(void* tool, cltpctxt* client, str* value);
void istrfillin_setValue_tool(void* tool, cltpctxt* client, const str* value);

constexpr istrfillinSvrp tool_port(const ifStrFillinSpec& spec)
{
    istrfillinSvrp operations{};
    operations.register_ = istrfillin_register_tool;
    operations.unregister = istrfillin_unregister_tool;
    operations.getEnable = istrfillin_getEnable_tool;
    operations.release = istrfillin_release_tool;
    operations.suppress = istrfillin_suppress_tool;
    operations.getInfo = istrfillin_getInfo_tool;
    operations.getValue = istrfillin_getValue_tool;
    operations.setValue = istrfillin_setValue_tool;
    return server_port(spec, operations, tool_connection);
}

} // namespace vek
