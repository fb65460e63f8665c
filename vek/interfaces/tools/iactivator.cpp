/*
 * Builds the activator from the shared tool code, with one passive record reused for each key.
 */
#include <vek/interfaces/tools/core.h>
#include <vek/interfaces/tools/iactivator.h>

namespace vek {

using namespace tools;

VEK_TOOL(Activator, iactivator, UniqueRecords);
VEK_TOOL_ENABLE(Activator, iactivator);

VEK_TOOL_REQUEST(iactivator_activate_tool, &ifActivatorSpec::activate, 0, Needs::RegisteredAndEnabled);

} // namespace vek
