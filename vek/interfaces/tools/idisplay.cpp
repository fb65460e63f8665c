/*
 * Builds the display from the shared tool code, with steps that tell the tool when the active list
 * gains its first record or is about to lose its last. Both hooks run while the client is active:
 * activeFirst after the move, activeLast before it.
 */
#include <vek/interfaces/tools/core.h>
#include <vek/interfaces/tools/idisplay.h>

namespace vek {

using namespace tools;

namespace {

struct WatchedSteps : Steps {
    static void activate(void* tool, const Hold& held)
    {
        // Read before the move, which raises the count to 1.
        const bool first = held.context->active.count == 0;
        Steps::activate(tool, held);
        if (first)
            held.spec<ifDisplaySpec>()->activeFirst(tool, held.record);
    }

    static void deactivate(void* tool, const Hold& held)
    {
        const bool last = held.record->state == PfrepState::Active && held.context->active.count == 1;
        // A hook that detaches this client brings us here again, and is not to be told twice.
        if (last && !std::exchange(held.record->parting, true)) {
            held.spec<ifDisplaySpec>()->activeLast(tool, held.record);
            held.record->parting = false;
        }
        // If the hook has destroyed the record, this does nothing, as a leaving record is not
        // moved.
        Steps::deactivate(tool, held);
    }
};

} // namespace

VEK_TOOL(Display, idisplay, WatchedSteps);
VEK_TOOL_RELEASE(Display, idisplay, WatchedSteps);
VEK_TOOL_ENABLE(Display, idisplay);

VEK_TOOL_STEP(idisplay_suppress_tool, WatchedSteps::deactivate);
VEK_TOOL_GETTER(idisplay_getValue_tool, &ifDisplaySpec::getValue, 1);

VEK_TOOL_EVENT(ifDisplayCtxt, ifDisplayCtxt_update, idisplay_cbUpdate);

} // namespace vek
