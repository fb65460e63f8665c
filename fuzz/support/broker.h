// What the harnesses of the broker's doors share: a private network, a kernel in the harness's own process,
// and a book of the handles that the other side has been given.
//
// Handles count upwards for the life of a process, so an input cannot name one by its value and still mean
// the same object when it runs again. It names them by their place in the book instead: a handle field that
// holds 1 to 16 is replaced by that entry, if there is one, before the message goes out. Every other value
// goes as it is, so ids that nobody issued are tried too.
#pragma once

#include <vek/broker/srbmsg.h>
#include <vek/kernel/kernel.h>
#include <vek/os/loop.h>

#include "fuzz.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vek::fuzz {

/// A failed check that is best said in words; reported as the caller's line.
[[noreturn]] inline void fail(const char* what, const char* file = __builtin_FILE(),
                              int line = __builtin_LINE())
{
    check_failed(what, file, line);
}

inline bool write_text(const char* path, const std::string& text)
{
    const int file = open(path, O_WRONLY | O_CLOEXEC);
    const bool written = file >= 0 && write(file, text.data(), text.size()) == ssize_t(text.size());
    if (file >= 0)
        close(file);
    return written;
}

/// The most heap that bytes from outside may make a process hold at once: room for the pools and tables that
/// a first use fills, and then in proportion. A count or a length that the bytes do not back must not be
/// allocated before the bytes have come.
constexpr int64_t heap_for(size_t size)
{
    return (int64_t{1} << 20) + 64 * static_cast<int64_t>(size);
}

/// Moves the process into a network of its own with only a loopback interface, so that nothing that a broker
/// sends, broadcasts included, leaves it, and no name or port meets another process's. Must run before any
/// thread or socket is made; a harness that cannot have it does not run.
inline void enter_private_network()
{
    const std::string user = std::to_string(getuid()), group = std::to_string(getgid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0 || !write_text("/proc/self/setgroups", "deny") ||
        !write_text("/proc/self/uid_map", "0 " + user + " 1") ||
        !write_text("/proc/self/gid_map", "0 " + group + " 1"))
        fail("cannot make a private network (unshare -Urn)");

    ifreq loopback{};
    std::strcpy(loopback.ifr_name, "lo");
    const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    loopback.ifr_flags = IFF_UP | IFF_LOOPBACK | IFF_RUNNING;
    if (control < 0 || ioctl(control, SIOCSIFFLAGS, &loopback) < 0)
        fail("cannot bring the private loopback interface up");
    close(control);
}

/// Starts a kernel with these modules for the life of the process, quietly, as a test does.
inline void start_kernel(const char* door, std::span<const sysmodule> modules)
{
    static constinit const cbrec nothing{nullptr, [](void*, void*) {}};
    if (!kernel_init(door, modules.data(), modules.data() + modules.size()))
        fail("the kernel did not start");
    kernel_cbstartup_attach(&nothing);
    kernel_cbshutdown_attach(&nothing);
    kernel_cbexit_attach(&nothing);
    loop_turn(0);
}

/// Turns the loop until it has nothing to deliver.
inline void run_pending()
{
    for (int turns = 0; loop_turn(0) > 0; ++turns)
        if (turns > 100000)
            fail("never falls idle");
}

/// Calls `field` with each handle field of the body, and stores what it gives. Names, sizes, codes, flags
/// and the trace mark are not handles.
template <class F>
void each_handle(srbmsgdscr* message, F field)
{
    const auto visit = [&]<class Body>(Body body, auto... members) {
        ((body.*members = field(body.*members)), ...);
        srbmsg_set(message, body, message->trace);
    };
    switch (message->code) {
    case reqSrbRegister::code: return visit(srbmsg_body<reqSrbRegister>(message), &reqSrbRegister::sctxt);
    case reqSrbUnregister::code:
        return visit(srbmsg_body<reqSrbUnregister>(message), &reqSrbUnregister::shndl,
                     &reqSrbUnregister::sctxt);
    case reqSrbAttach::code: return visit(srbmsg_body<reqSrbAttach>(message), &reqSrbAttach::cctxt);
    case reqSrbDetach::code:
        return visit(srbmsg_body<reqSrbDetach>(message), &reqSrbDetach::chndl, &reqSrbDetach::cctxt);
    case reqSrbSinstall::code: return visit(srbmsg_body<reqSrbSinstall>(message), &reqSrbSinstall::shndl);
    case reqSrbSuninstall::code:
        return visit(srbmsg_body<reqSrbSuninstall>(message), &reqSrbSuninstall::sctxt,
                     &reqSrbSuninstall::shndl);
    case reqSrbSinit::code:
        return visit(srbmsg_body<reqSrbSinit>(message), &reqSrbSinit::sctxt, &reqSrbSinit::shndl_l,
                     &reqSrbSinit::shndl_n);
    case reqSrbSterm::code:
        return visit(srbmsg_body<reqSrbSterm>(message), &reqSrbSterm::sctxt, &reqSrbSterm::shndl_l,
                     &reqSrbSterm::shndl_n);
    case reqSrbSoperate::code:
        return visit(srbmsg_body<reqSrbSoperate>(message), &reqSrbSoperate::sctxt, &reqSrbSoperate::shndl);
    case reqSrbSwrite::code:
        return visit(srbmsg_body<reqSrbSwrite>(message), &reqSrbSwrite::shndl, &reqSrbSwrite::chndl);
    case reqSrbCinstall::code:
        return visit(srbmsg_body<reqSrbCinstall>(message), &reqSrbCinstall::chndl, &reqSrbCinstall::sctxt);
    case reqSrbCuninstall::code:
        return visit(srbmsg_body<reqSrbCuninstall>(message), &reqSrbCuninstall::cctxt,
                     &reqSrbCuninstall::chndl);
    case reqSrbCwrite::code:
        return visit(srbmsg_body<reqSrbCwrite>(message), &reqSrbCwrite::shndl, &reqSrbCwrite::chndl);
    case reqSrbConnect::code:
        return visit(srbmsg_body<reqSrbConnect>(message), &reqSrbConnect::cctxt, &reqSrbConnect::sctxt);
    case rspSrbRegister::code:
        return visit(srbmsg_body<rspSrbRegister>(message), &rspSrbRegister::sctxt, &rspSrbRegister::shndl);
    case rspSrbUnregister::code:
        return visit(srbmsg_body<rspSrbUnregister>(message), &rspSrbUnregister::sctxt);
    case rspSrbSinstall::code:
        return visit(srbmsg_body<rspSrbSinstall>(message), &rspSrbSinstall::shndl, &rspSrbSinstall::sctxt);
    case rspSrbSuninstall::code:
        return visit(srbmsg_body<rspSrbSuninstall>(message), &rspSrbSuninstall::shndl);
    case rspSrbSinit::code:
        return visit(srbmsg_body<rspSrbSinit>(message), &rspSrbSinit::shndl_l, &rspSrbSinit::shndl_n);
    case rspSrbSterm::code:
        return visit(srbmsg_body<rspSrbSterm>(message), &rspSrbSterm::shndl_l, &rspSrbSterm::shndl_n);
    case rspSrbCinstall::code:
        return visit(srbmsg_body<rspSrbCinstall>(message), &rspSrbCinstall::chndl, &rspSrbCinstall::cctxt);
    case rspSrbCuninstall::code:
        return visit(srbmsg_body<rspSrbCuninstall>(message), &rspSrbCuninstall::chndl);
    default: return;
    }
}

/// The handles that one input has seen, in the order in which it saw them.
class HandleBook {
public:
    void clear() { known_.clear(); }

    void learn(uint32_t id)
    {
        if (id >= 0x1000'0000 && id <= 0x7FFF'FFFF && known_.size() < 16 &&
            std::find(known_.begin(), known_.end(), id) == known_.end())
            known_.push_back(id);
    }

    /// Learns the handle fields of a message that the other side sent. Bytes that are no message are ignored.
    void learn(std::span<const uint8_t> bytes)
    {
        srbmsgdscr message{};
        if (bytes.size() < sizeof(srbmsghead))
            return;
        std::memcpy(&message, bytes.data(), std::min(bytes.size(), sizeof message));
        const uint32_t size = srbmsg_size(message.code);
        if (size == 0 || size > bytes.size())
            return;
        each_handle(&message, [&](uint32_t id) {
            learn(id);
            return id;
        });
    }

    uint32_t map(uint32_t value) const
    {
        return value >= 1 && value <= known_.size() ? known_[value - 1] : value;
    }

    /// Gives a descriptor's handle fields their entries in the book.
    void map(uint8_t* descriptor, size_t size) const
    {
        if (size < sizeof(srbmsghead))
            return;
        srbmsgdscr message{};
        std::memcpy(&message, descriptor, std::min(size, sizeof message));
        const uint32_t known_size = srbmsg_size(message.code);
        if (known_size == 0 || known_size > size)
            return;
        each_handle(&message, [&](uint32_t id) { return map(id); });
        std::memcpy(descriptor, &message, known_size);
    }

private:
    std::vector<uint32_t> known_;
};

/// Calls `each` with every message of `input`, a sequence of a 16-bit little-endian length and that many
/// bytes (fewer if the input ends first), with its handle fields given their entries in `book`.
template <class F>
void each_message(std::span<const uint8_t> input, const HandleBook& book, F each)
{
    std::vector<uint8_t> message;
    while (input.size() >= 2) {
        const size_t length = std::min<size_t>(input[0] | input[1] << 8, input.size() - 2);
        message.assign(input.begin() + 2, input.begin() + 2 + length);
        input = input.subspan(2 + length);
        book.map(message.data(), message.size());
        each(message);
    }
}

} // namespace vek::fuzz
