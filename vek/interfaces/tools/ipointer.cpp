#include <vek/interfaces/tools/core.h>
#include <vek/interfaces/tools/ipointer.h>

namespace vek {

using namespace tools;

VEK_TOOL(Pointer, ipointer, UniqueRecords);
VEK_TOOL_ENABLE(Pointer, ipointer);

VEK_TOOL_REQUEST(ipointer_deliver_tool, &ifPointerSpec::deliver, 1, Needs::RegisteredAndEnabled);

} // namespace vek
