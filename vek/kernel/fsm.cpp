/*
 * Runs state machines from constant tables. An event climbs from the current state through its
 * parents until one has an alternative whose guard passes. Firing that leaves states up to the
 * target's parent, runs the action and enters down to the innermost initial state. After each
 * firing, the completion transitions of the reached state alone are tried until none is accepted.
 */
#include <vek/kernel/fsm.h>

#include <cstdio>
#include <span>

namespace vek {

namespace {

constexpr fsmstate stNull{"stNull", get_stNull, get_stNull, entry_null, exit_null};

/// Enters the states between the current one and `state`, outermost first.
void enter_chain(fsm* self, void* context, const fsmstate* state)
{
    if (state == self->current || state == &stNull)
        return;
    enter_chain(self, context, state->parent());
    // Set before the entry function runs, so fsm_in() called from there already finds the state
    // active.
    self->current = state;
    state->entry(context);
}

void enter_down_to(fsm* self, void* context, const fsmstate* state)
{
    while (state->initial() != &stNull)
        state = state->initial();
    enter_chain(self, context, state);
}

void leave_up_to(fsm* self, void* context, const fsmstate* state)
{
    while (self->current != state && self->current != &stNull) {
        self->current->exit(context);
        self->current = self->current->parent();
    }
}

void fire(fsm* self, void* context, const fsmalt* alternative)
{
    const fsmstate* target = alternative->target();
    // An internal transition runs its action and neither leaves nor enters a state, even when an
    // ancestor of the current state accepted the event.
    if (target == &stNull) {
        alternative->action(context);
        return;
    }
    // Leaving goes up to the target's parent, not to the target, so a transition from a state to
    // itself runs its exit and entry functions again.
    leave_up_to(self, context, target->parent());
    alternative->action(context);
    enter_down_to(self, context, alternative->entry());
}

/// The alternative with which the innermost willing state answers the event, or null.
const fsmalt* find_alternative(const fsm* self, void* context, int event)
{
    for (const fsmstate* state = self->current; state != &stNull; state = state->parent())
        if (const fsmalt* alternative = fsmstate_accept(state, context, event))
            return alternative;
    return nullptr;
}

} // namespace

const fsmstate* get_stNull()
{
    return &stNull;
}

int guard_null(void*)
{
    return 1;
}

void action_null(void*) {}
void entry_null(void*) {}
void exit_null(void*) {}

fsm* fsm_init(fsm* self)
{
    *self = {&stNull, 0};
    return self;
}

void fsm_term(fsm*) {}

void fsm_start(fsm* self, void* context, const fsmstate* state)
{
    enter_down_to(self, context, state);
    fsm_event(self, context, fsm_completion);
}

void fsm_event(fsm* self, void* context, int event)
{
    if (self->depth > 0)
        std::printf("!!! FSM RECURSION ERROR in '%s': %d !!!\n", self->current->name, self->depth);
    ++self->depth;

    // Completion transitions belong to the state that was reached, and are not inherited from its ancestors.
    const fsmalt* alternative = find_alternative(self, context, event);
    while (alternative) {
        fire(self, context, alternative);
        // An internal completion transition leaves the same state current and is looked up again
        // at once, so its guard must turn false at some point or the loop does not end.
        alternative = fsmstate_accept(self->current, context, fsm_completion);
    }

    // An action that calls fsm_init() sets the depth back to 0, and the test then keeps it from
    // going negative.
    if (self->depth > 0)
        --self->depth;
}

int fsm_in(const fsm* self, const fsmstate* state)
{
    for (const fsmstate* active = self->current; active != &stNull; active = active->parent())
        if (active == state)
            return 1;
    return 0;
}

const fsmalt* fsmaccept_guard(const fsmtrans* transition, void* context)
{
    for (const fsmalt& alternative : std::span(transition->alternatives, transition->count))
        if (alternative.guard(context))
            return &alternative;
    return nullptr;
}

const fsmalt* fsmstate_accept(const fsmstate* state, void* context, int event)
{
    for (const fsmtrans& transition : std::span(state->transitions, state->count))
        if (transition.event == event)
            return fsmaccept_guard(&transition, context);
    return nullptr;
}

} // namespace vek
