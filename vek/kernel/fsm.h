// Hierarchical state machines, run from static tables that their owners write.
//
// The engine keeps only the innermost active state. States name each other through getters, so that a table
// can refer to states in another library. The null state is the parent of every top state, the initial
// substate of a leaf, and the target of an internal transition. A target's parent must be active when its
// transition fires; the engine does not check the tables.
#pragma once

#include <vek/objects/adapt.h>

#include <cstdint>

namespace vek {

struct fsmstate;

using StateGetter = const fsmstate* (*)();

/// One way that a transition may go.
struct fsmalt {
    int (*guard)(void* context); ///< non-zero lets it fire
    void (*action)(void* context);
    StateGetter target; ///< the states below its parent are left
    StateGetter entry;  ///< where entering leads: the target, or a state inside it
};

/// The event of a transition that is tried as soon as its state has been reached.
inline constexpr int16_t fsm_completion = -1;

struct fsmtrans {
    int16_t event;
    const fsmalt* alternatives;
    uint32_t count;
};

struct fsmstate {
    const char* name;
    StateGetter parent;
    StateGetter initial;
    void (*entry)(void* context);
    void (*exit)(void* context);
    const fsmtrans* transitions;
    uint32_t count;
};

struct fsm {
    const fsmstate* current;
    int16_t depth; ///< calls in progress
};

const fsmstate* get_stNull();

// For the slots of a table that need no function of their own. The guard is always true.
int guard_null(void* context);
void action_null(void* context);
void entry_null(void* context);
void exit_null(void* context);

fsm* fsm_init(fsm* self);
void fsm_term(fsm* self);

/// Enters `state` and its initial substates, outermost first, and takes the completion transitions.
void fsm_start(fsm* self, void* context, const fsmstate* state);

/// Fires the transition of the innermost active state that accepts the event, if any does. A call from inside
/// an action prints a warning and is carried out at once.
void fsm_event(fsm* self, void* context, int event);

/// 1 if `state` is the current state or one of its ancestors, else 0. The null state is never active.
int fsm_in(const fsm* self, const fsmstate* state);

/// The first alternative whose guard is true, or null.
const fsmalt* fsmaccept_guard(const fsmtrans* transition, void* context);

/// What fsmaccept_guard() gives for the state's first transition on that event, or null if it has none.
const fsmalt* fsmstate_accept(const fsmstate* state, void* context, int event);

} // namespace vek
