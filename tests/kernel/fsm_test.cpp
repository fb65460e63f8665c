/*
 * Runs a small hierarchy of states and compares the trace it leaves with the expected text.
 * Entering a state logs '+' and its letter, leaving it '-' and its letter, and a transition logs
 * '/' if unguarded or '?' if it needed the machine to be open. The order of the characters is thus
 * the order in which the kernel ran the actions. The tables are constant and shared, while the log
 * and the `open` flag belong to each machine.
 */
#include <vek/kernel/fsm.h>

#include <support/output.h>

namespace vek::test {
namespace {

// T holds A and B, and starts in A; A holds X and Y, and starts in X; Z stands beside T.
extern const fsmstate T, A, B, X, Y, Z;

// Unknown appears in no table, so sending it must leave the log empty.
enum : int16_t { Again, Choose, Leave, Deep, Internal, Nested, Unknown };

struct Machine : fsm {
    std::string log;
    bool open = false;
};

template <const fsmstate& state>
const fsmstate* get()
{
    return &state;
}

template <char... text>
void note(void* machine)
{
    ((static_cast<Machine*>(machine)->log += text), ...);
}

int is_open(const Machine* machine)
{
    return machine->open;
}

void unlock(Machine* machine)
{
    machine->open = true;
}

void leave_from_inside(Machine* machine)
{
    // Sends an event from within an action. The kernel reports the recursion but carries it out at
    // once, so '!' follows the complete change to Z.
    fsm_event(machine, machine, Leave);
    machine->log += '!';
}

// A second state names where entry ends: `go<T, Y>` logs "+T+A+Y", passing over A's own start in
// X.
template <const fsmstate& target, const fsmstate& entry = target>
constexpr fsmalt go{guard_null, note<'/'>, get<target>, get<entry>};
template <const fsmstate& target>
constexpr fsmalt go_if_open{adapt<is_open>, note<'?'>, get<target>, get<target>};
// Without a target no state is left or entered, so these transitions log nothing of their own.
template <auto action>
constexpr fsmalt stay{guard_null, adapt<action>, get_stNull, get_stNull};

// Tried in order: B if the machine is open, otherwise Y.
constexpr fsmalt choices[] = {go_if_open<B>, go<Y>};
constexpr fsmtrans from_T[] = {{Leave, &go<Z>, 1}, {Nested, &stay<leave_from_inside>, 1}};
constexpr fsmtrans from_A[] = {{Internal, &stay<unlock>, 1}};
constexpr fsmtrans from_X[] = {
    {Again, &go<X>, 1}, {Choose, choices, 2}, {Leave, &go_if_open<B>, 1}, {Leave, &go<Y>, 1}};
constexpr fsmtrans from_Y[] = {{fsm_completion, &go_if_open<B>, 1}};
constexpr fsmtrans from_Z[] = {{Deep, &go<T, Y>, 1}};

const fsmstate T{"T", get_stNull, get<A>, note<'+', 'T'>, note<'-', 'T'>, from_T, std::size(from_T)};
const fsmstate A{"A", get<T>, get<X>, note<'+', 'A'>, note<'-', 'A'>, from_A, std::size(from_A)};
const fsmstate B{"B", get<T>, get_stNull, note<'+', 'B'>, note<'-', 'B'>};
const fsmstate X{"X", get<A>, get_stNull, note<'+', 'X'>, note<'-', 'X'>, from_X, std::size(from_X)};
const fsmstate Y{"Y", get<A>, get_stNull, note<'+', 'Y'>, note<'-', 'Y'>, from_Y, std::size(from_Y)};
const fsmstate Z{"Z", get_stNull, get_stNull, note<'+', 'Z'>, note<'-', 'Z'>, from_Z, std::size(from_Z)};

TEST(StateMachine, StartsDownToALeafAndIgnoresEventsBeforeThat)
{
    Machine machine;
    fsm_init(&machine);
    fsm_event(&machine, &machine, Leave);
    EXPECT_FALSE(fsm_in(&machine, get_stNull()));

    fsm_start(&machine, &machine, &T);
    EXPECT_EQ(machine.log, "+T+A+X");
    EXPECT_TRUE(fsm_in(&machine, &X) && fsm_in(&machine, &T));
    EXPECT_FALSE(fsm_in(&machine, &Y) || fsm_in(&machine, get_stNull()));

    // Y completes on entry because the machine is already open. B also lies in T, so T is not
    // left.
    Machine completing{.open = true};
    fsm_start(fsm_init(&completing), &completing, &Y);
    EXPECT_EQ(completing.log, "+T+A+Y-Y-A?+B");
}

TEST(StateMachine, LeavesActsAndEntersInOrder)
{
    const struct {
        std::vector<int> events;
        const char* log;
        const char* printed = "";
    } cases[] = {
        {{Unknown}, ""},
        {{Again}, "-X/+X"},
        {{Choose}, "-X/+Y"},
        {{Internal, Choose}, "-X-A?+B"},
        {{Leave}, "-X-A-T/+Z"}, // past a false guard to the ancestor, and not to X's second transition
        {{Leave, Deep}, "-X-A-T/+Z-Z/+T+A+Y"},
        {{Choose, Internal}, "-X/+Y-Y-A?+B"}, // an internal transition is followed by completion
        {{Nested}, "-X-A-T/+Z!", "!!! FSM RECURSION ERROR in 'X': 1 !!!\n"},
    };
    for (const auto& expected : cases) {
        Machine machine;
        // A new machine for each case, since `open` stays set once unlocked; clearing the log
        // drops the "+T+A+X" of the start.
        fsm_start(fsm_init(&machine), &machine, &T);
        machine.log.clear();
        const std::string printed = printed_by([&] {
            for (int event : expected.events)
                fsm_event(&machine, &machine, event);
        });
        EXPECT_EQ(machine.log, expected.log);
        EXPECT_EQ(printed, expected.printed);
    }
}

} // namespace
} // namespace vek::test
