/*
 * Turns epoll readiness, posted wake-ups, one timer and two signals into calls of window
 * procedures. A descriptor's events come back from the kernel with a Token, which leads to the
 * Watch in a table indexed by descriptor and so to the owning window; the rest goes to the main
 * window. The state sits in one Loop object, which loop_open() must fill before descriptors can be
 * watched or a turn can run. Procedures run in the middle of a turn and may change that state, so
 * it is updated before a call and looked up again after it.
 */
#include <vek/objects/scope.h>
#include <vek/os/loop.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vek {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int no_descriptor = -1;
constexpr int batch_size = 64;

/// How long wake-ups may follow one another before the descriptors are looked at again.
constexpr std::chrono::microseconds burst_length{50};

constexpr uint32_t input_events = EPOLLIN | EPOLLRDHUP;
constexpr uint32_t output_events = EPOLLOUT;
constexpr uint32_t failure_events = EPOLLERR | EPOLLHUP;

struct Watch {
    msgwnd* window;
    uint32_t serial; ///< tells this use of the descriptor's number from earlier ones
    uint32_t events; ///< with none, the descriptor is out of the set, which would report failures regardless
    // Empty until the first plain input event, then keeps the answer of is_listener() so that the
    // system is asked once per watch.
    std::optional<bool> listens;
};

/// What the set hands back with a descriptor's events.
struct Token {
    int32_t descriptor;
    uint32_t serial;
};

struct CaughtSignal {
    int number;
    Notice notice;
    std::atomic<bool> pending;
    // Filled by loop_set_main_window() and put back by release_main_window().
    struct sigaction previous;
};

// Nothing here has a destructor, since a process may exit from inside a turn.
struct Loop {
    int epoll = no_descriptor;
    std::vector<Watch>* watches = nullptr; ///< by descriptor
    // Not reset when the loop closes, so a token left over from a closed loop matches no watch of
    // the next one.
    uint32_t last_serial = 0;
    Clock::time_point polled_at;

    msgwnd* main_window = nullptr;
    std::optional<Clock::time_point> timer_due;
    std::atomic<uint32_t> wakeups = 0;

    /// Signal handlers and other threads end a sleep by ringing the bell.
    std::atomic<int> bell = no_descriptor;
    std::atomic<bool> sleeping = false;
};

constinit Loop loop;
constinit CaughtSignal caught_signals[] = {{SIGINT, Notice::Interrupt}, {SIGTERM, Notice::EndSession}};

// Descriptors

Watch* find_watch(int descriptor)
{
    // A negative descriptor becomes a huge size_t here and fails the bound check. The table is
    // null while the loop is closed, which can happen in the middle of a turn.
    if (!loop.watches || static_cast<size_t>(descriptor) >= loop.watches->size())
        return nullptr;
    Watch& watch = (*loop.watches)[descriptor];
    return watch.window ? &watch : nullptr;
}

// Rejects events of an earlier use of the number: if descriptor 7 was forgotten and watched anew
// within a batch, its old token carries serial 1, say, and the watch serial 2.
Watch* find_watch(Token token)
{
    Watch* watch = find_watch(token.descriptor);
    return watch && watch->serial == token.serial ? watch : nullptr;
}

int control(int operation, Token token, uint32_t events)
{
    epoll_event event{events, {.u64 = std::bit_cast<uint64_t>(token)}};
    return epoll_ctl(loop.epoll, operation, token.descriptor, &event);
}

int set_events(int descriptor, Watch& watch, uint32_t events)
{
    if (events == watch.events)
        return 0;
    // No events to some is an add, some to others a modify, some to none a delete. Adding output
    // to a paused descriptor is therefore an add, although its Watch already exists.
    const int operation = !watch.events ? EPOLL_CTL_ADD : events ? EPOLL_CTL_MOD : EPOLL_CTL_DEL;
    if (control(operation, {descriptor, watch.serial}, events) < 0)
        return -1;
    // Recorded only once the kernel has agreed, so that the next choice of operation rests on what
    // the set really holds.
    watch.events = events;
    return 0;
}

int add_events(msgwnd* window, int descriptor, uint32_t events)
{
    // A live procedure also means that the loop is open, which the dereference of the table below
    // relies on.
    if (!window->procedure || descriptor < 0) {
        errno = EBADF;
        return -1;
    }
    std::vector<Watch>& watches = *loop.watches;
    const size_t needed = static_cast<size_t>(descriptor) + 1;
    if (needed > watches.size() && catch_no_memory([&] { watches.resize(needed); }) < 0) {
        errno = ENOMEM;
        return -1;
    }

    // Works on a copy, so that a failure leaves the table's entry as it was. A descriptor already
    // watched keeps its serial and its events, and the new ones are added to them; the window may
    // change.
    Watch watch = watches[descriptor].window ? watches[descriptor] : Watch{.serial = ++loop.last_serial};
    watch.window = window;
    if (set_events(descriptor, watch, watch.events | events) < 0)
        return -1;
    watches[descriptor] = watch;
    return 0;
}

bool is_listener(int descriptor)
{
    int listens = 0;
    socklen_t size = sizeof listens;
    // A descriptor that is no socket fails the call and counts as no listener, so its input is
    // reported as Readable.
    return getsockopt(descriptor, SOL_SOCKET, SO_ACCEPTCONN, &listens, &size) == 0 && listens;
}

bool has_unread_bytes(int descriptor)
{
    int count = 0;
    return ioctl(descriptor, FIONREAD, &count) == 0 && count > 0;
}

Notice input_notice(int descriptor, Watch& watch, uint32_t events)
{
    // Unread bytes come before the end. If the peer sends 300 bytes and closes, the notice is
    // Readable until they have been read, and then Closed.
    if (events & (EPOLLRDHUP | failure_events))
        return has_unread_bytes(descriptor) ? Notice::Readable : Notice::Closed;
    if (!watch.listens)
        watch.listens = is_listener(descriptor);
    return *watch.listens ? Notice::Acceptable : Notice::Readable;
}

void deliver_readiness(Token token, uint32_t events)
{
    const int descriptor = token.descriptor;
    Watch* watch = find_watch(token);
    // Failures count as writable because epoll reports them in place of, or along with, the event
    // that was asked for.
    if (watch && (watch->events & output_events) && (events & (output_events | failure_events))) {
        // Cleared before the call, so that a procedure which asks for output again does not have
        // its request wiped afterwards.
        set_events(descriptor, *watch, watch->events & ~output_events);
        watch->window->procedure(Notice::Writable, descriptor);
        // The procedure may have forgotten the descriptor, or watched a higher one and so moved
        // the table. The old pointer must not be used again.
        watch = find_watch(token);
        // The owner of a failed connect gets a turn in which to close the socket, before it hears more.
        if (events & failure_events)
            return;
    }
    if (watch && (watch->events & input_events) && (events & (input_events | failure_events))) {
        const Notice notice = input_notice(descriptor, *watch, events);
        // The end of a stream stays ready for good, so without the pause Closed would come in
        // every turn.
        if (notice == Notice::Closed)
            loop_pause_input(descriptor);
        watch->window->procedure(notice, descriptor);
    }
}

// The main window

void ring_bell()
{
    // This also runs inside a signal handler, which may have interrupted code that is about to
    // read errno.
    const int saved_errno = errno;
    eventfd_write(loop.bell, 1);
    errno = saved_errno;
}

// Runs as a signal handler, so it just sets the flag and rings; deliver_signals() calls the window
// later, from the loop. The flag comes first so that the woken loop finds it. Repeats before
// delivery merge into one notice.
void note_signal(int number)
{
    for (CaughtSignal& signal : caught_signals)
        if (signal.number == number)
            signal.pending = true;
    ring_bell();
}

void release_main_window()
{
    // The exchange makes a second call harmless: the earlier handlers are put back once for each
    // time they were replaced.
    if (!std::exchange(loop.main_window, nullptr))
        return;
    for (const CaughtSignal& signal : caught_signals)
        sigaction(signal.number, &signal.previous, nullptr);
}

void tell_main_window(Notice notice)
{
    if (loop.main_window)
        loop.main_window->procedure(notice, no_descriptor);
}

bool deliver_wakeup()
{
    if (loop.wakeups == 0)
        return false;
    // Counted down before the call, so a post made by the procedure stands for a wake-up of its
    // own. Other threads only add, so the count cannot drop to zero between the test and this
    // line.
    --loop.wakeups;
    tell_main_window(Notice::Wakeup);
    return true;
}

bool timer_is_due()
{
    return loop.timer_due && Clock::now() >= *loop.timer_due;
}

/// Whether wake-ups may still follow one another without a look at the descriptors.
bool in_burst()
{
    return Clock::now() - loop.polled_at < burst_length;
}

bool deliver_timer()
{
    if (!timer_is_due())
        return false;
    // Reset first, so that the procedure can arm the timer again.
    loop.timer_due.reset();
    tell_main_window(Notice::Timer);
    return true;
}

bool deliver_signals()
{
    bool delivered = false;
    for (CaughtSignal& signal : caught_signals) {
        if (signal.pending) {
            // Cleared before the call, so that a signal arriving during it is delivered again
            // rather than lost.
            signal.pending = false;
            delivered = true;
            tell_main_window(signal.notice);
        }
    }
    return delivered;
}

// Sleeping

int sleep_limit(int timeout_ms)
{
    if (loop.wakeups > 0)
        return 0;
    if (!loop.timer_due)
        return timeout_ms;
    // Rounded up, since rounding down would spin through the last fraction of a millisecond. With
    // 2.3 ms left the limit is 3, or 2 if the caller allows no more; an overdue timer gives 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*loop.timer_due - Clock::now());
    return static_cast<int>(std::clamp<int64_t>(left.count(), 0, timeout_ms < 0 ? INT_MAX : timeout_ms));
}

std::span<const epoll_event> wait_for_events(std::span<epoll_event> events, int timeout_ms)
{
    if (timeout_ms != 0 && loop.wakeups == 0) {
        std::fflush(stdout);
        // Set before sleep_limit() reads the count, while loop_post() raises the count before it
        // reads this flag. Swapping either pair could leave a post unnoticed during a sleep.
        loop.sleeping = true;
    }
    // Another thread either finds the flag set and rings, or has made its post before the limit is worked
    // out.
    const int count = epoll_wait(loop.epoll, events.data(), std::ssize(events), sleep_limit(timeout_ms));
    loop.sleeping.store(false, std::memory_order_relaxed);
    loop.polled_at = Clock::now();
    // An interrupted wait returns -1, which becomes an empty batch, so the turn still goes on to
    // the timer and signals.
    return events.first(std::max(count, 0));
}

} // namespace

int loop_turn(int timeout_ms)
{
    if (loop.epoll == no_descriptor)
        return -1;

    bool delivered = false;
    epoll_event batch[batch_size];
    for (const epoll_event& event : wait_for_events(batch, timeout_ms)) {
        const auto token = std::bit_cast<Token>(uint64_t{event.data.u64});
        if (token.descriptor == loop.bell) {
            eventfd_t rings;
            // Empties the counter, or the bell would stay ready and end every later sleep at once.
            eventfd_read(loop.bell, &rings);
        } else {
            deliver_readiness(token, event.events);
            delivered = true;
        }
    }
    delivered |= deliver_wakeup();
    delivered |= deliver_timer();
    delivered |= deliver_signals();
    return delivered;
}

// `running` is a reference because a procedure called from here may clear it, and it is read again
// before each delivery.
void loop_run(const bool& running)
{
    while (running && loop_turn(loop_forever) >= 0)
        while (running && loop.wakeups > 0 && in_burst())
            deliver_wakeup();
}

bool loop_turn_due()
{
    for (const CaughtSignal& signal : caught_signals)
        if (signal.pending)
            return true;
    return !in_burst() || timer_is_due();
}

int loop_watch_input(msgwnd* window, int descriptor)
{
    return add_events(window, descriptor, input_events);
}

void loop_pause_input(int descriptor)
{
    if (Watch* watch = find_watch(descriptor))
        set_events(descriptor, *watch, watch->events & ~input_events);
}

int loop_watch_output(msgwnd* window, int descriptor)
{
    return add_events(window, descriptor, output_events);
}

void loop_forget(int descriptor)
{
    // The number must still be open for the removal to work. Clearing the entry also voids events
    // already fetched in the current batch.
    if (Watch* watch = find_watch(descriptor)) {
        set_events(descriptor, *watch, 0);
        *watch = {};
    }
}

void loop_set_main_window(msgwnd* window)
{
    // Comes first so that the handlers saved below are the program's own and not note_signal()
    // from an earlier call.
    release_main_window();
    loop.main_window = window;
    loop.wakeups = 0;
    loop.timer_due.reset();

    struct sigaction action = {};
    action.sa_handler = note_signal;
    // System calls elsewhere resume after a signal where they can. epoll_wait() does not, and the
    // bell covers a signal that lands just before it.
    action.sa_flags = SA_RESTART;
    for (CaughtSignal& signal : caught_signals) {
        signal.pending = false;
        sigaction(signal.number, &action, &signal.previous);
    }
}

void loop_post()
{
    ++loop.wakeups;
    if (loop.sleeping)
        ring_bell();
}

void loop_arm_timer(uint32_t milliseconds)
{
    loop.timer_due = Clock::now() + std::chrono::milliseconds(milliseconds);
}

void loop_disarm_timer()
{
    loop.timer_due.reset();
}

int loop_open()
{
    // Runs on the early return and releases whatever was opened; a failed call left -1, which
    // loop_close() skips.
    ScopeExit undo(loop_close);
    loop.watches = new (std::nothrow) std::vector<Watch>;
    loop.epoll = epoll_create1(EPOLL_CLOEXEC);
    loop.bell = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (!loop.watches || loop.epoll < 0 || loop.bell < 0 || control(EPOLL_CTL_ADD, {loop.bell}, EPOLLIN) < 0)
        return -1;
    undo.dismiss();
    return 0;
}

void loop_close()
{
    // The members are reset here, so after the last window ends in mid-turn the next loop_turn()
    // gives -1 and loop_run() stops.
    for (int descriptor : {std::exchange(loop.epoll, no_descriptor), loop.bell.exchange(no_descriptor)})
        if (descriptor != no_descriptor)
            close(descriptor);
    delete std::exchange(loop.watches, nullptr);
    // What was posted or armed belongs to this loop, not to the next one opened.
    loop.wakeups = 0;
    loop.timer_due.reset();
}

void loop_forget_window(const msgwnd* window)
{
    if (window == loop.main_window)
        release_main_window();
    for (int descriptor = 0; descriptor < std::ssize(*loop.watches); ++descriptor)
        if ((*loop.watches)[descriptor].window == window)
            loop_forget(descriptor);
}

} // namespace vek
