// What the harnesses share: a failed check, a cursor over the input, a port over bytes, and a heap watch.
//
// A harness is one file, fuzz/<door>.cpp, with `LLVMFuzzerTestOneInput` (and `LLVMFuzzerInitialize` if it
// must set something up once). It feeds the input to one door of the library and then checks what it can
// beyond "no crash": a check that fails aborts, and libFuzzer keeps the input as a finding. Everything here
// is header-only, since each harness is a program of its own.
//
//     VEK_FUZZ_CHECK(condition)     aborts, naming the condition and its line, when it is false
//     same_bytes(got, expected)     whether they are equal, saying where they differ if not
//     same_text(got, expected)      likewise for texts, showing both
//     Input                         takes bytes off the front of the input: byte(), take(n), rest()
//     BytePort                      a serport that pulls from bytes and keeps the segments pushed to it
//     HeapWatch                     the most heap held at once while it lives, beyond that at its start
//     scratch_path(name)            a path in a folder of the process's own, removed when it ends
//     write_file(path, bytes), file_bytes(path)
//     start_data_types()            builds the data-type manager once, as a kernel's start-up would
#pragma once

#include <vek/data/dtype.h>
#include <vek/objects/adapt.h>
#include <vek/objects/serport.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <sanitizer/allocator_interface.h>

#define VEK_FUZZ_CHECK(condition)                                                                            \
    ((condition) ? void() : ::vek::fuzz::check_failed(#condition, __FILE__, __LINE__))

namespace vek::fuzz {

using Bytes = std::vector<uint8_t>;

[[noreturn]] inline void check_failed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "check failed: %s (%s:%d)\n", condition, file, line);
    std::abort();
}

/// Whether the two are equal; if not, says on standard error where they first differ.
inline bool same_bytes(std::span<const uint8_t> got, std::span<const uint8_t> expected)
{
    const auto [at, _] = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    if (got.size() == expected.size() && at == got.end())
        return true;
    const size_t offset = static_cast<size_t>(at - got.begin());
    std::fprintf(stderr, "%zu bytes where %zu were expected, first different at %zu\n", got.size(),
                 expected.size(), offset);
    return false;
}

/// Whether the two texts are equal; if not, shows both on standard error.
inline bool same_text(std::string_view got, std::string_view expected)
{
    if (got == expected)
        return true;
    std::fprintf(stderr, "got      \"%.*s\"\nexpected \"%.*s\"\n", static_cast<int>(got.size()), got.data(),
                 static_cast<int>(expected.size()), expected.data());
    return false;
}

/// Bytes taken off the front of the input; past its end, bytes are zero and spans empty.
class Input {
public:
    Input(const uint8_t* data, size_t size) : bytes_(data, size) {}

    uint8_t byte()
    {
        const std::span<const uint8_t> first = take(1);
        return first.empty() ? 0 : first[0];
    }

    std::span<const uint8_t> take(size_t count)
    {
        const std::span<const uint8_t> taken = bytes_.first(std::min(count, bytes_.size()));
        bytes_ = bytes_.subspan(taken.size());
        return taken;
    }

    std::span<const uint8_t> rest() { return take(bytes_.size()); }

private:
    std::span<const uint8_t> bytes_;
};

/// Pulls from a copy of the bytes it is given, and keeps the segments pushed to it in their order.
class BytePort : public serport {
public:
    explicit BytePort(std::span<const uint8_t> incoming = {})
        : serport{{&table}}, incoming_(incoming.begin(), incoming.end())
    {}

    /// The message pushed so far, read from where its segments point now.
    Bytes pushed() const
    {
        Bytes bytes;
        for (const bufseg& piece : segments_) {
            const auto* first = static_cast<const uint8_t*>(piece.pointer);
            bytes.insert(bytes.end(), first, first + piece.length);
        }
        return bytes;
    }

    uint32_t unread() const { return static_cast<uint32_t>(incoming_.size() - position_); }
    size_t consumed() const { return position_; }

private:
    int push(const bufseg* segments, uint32_t count)
    {
        while (count-- > 0)
            if (segments[count].length > 0)
                segments_.push_front(segments[count]);
        return 0;
    }

    int pull(const bufseg* segments, uint32_t count)
    {
        for (const bufseg& piece : std::span(segments, count)) {
            if (piece.length > unread())
                return -1;
            std::copy_n(incoming_.data() + position_, piece.length, static_cast<uint8_t*>(piece.pointer));
            position_ += piece.length;
        }
        return 0;
    }

    static const serport_ops table;

    std::deque<bufseg> segments_;
    Bytes incoming_;
    size_t position_ = 0;
};

inline constinit const serport_ops BytePort::table{
    {&class_serport}, adapt<&BytePort::push>, adapt<&BytePort::pull>, adapt<&BytePort::unread>};

/// Counts, through the sanitizer's allocation hooks, the heap held beyond what was held at its start. One
/// at a time; the hooks are installed on first use and count only while a watch lives. Standard output gets
/// a buffer of its own then, or the first message that the library prints would count its buffer.
class HeapWatch {
public:
    HeapWatch()
    {
        static const bool installed = [] {
            static char buffer[BUFSIZ];
            std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
            return __sanitizer_install_malloc_and_free_hooks(&allocated, &freed) != 0;
        }();
        VEK_FUZZ_CHECK(installed);
        state() = {true, 0, 0};
    }
    ~HeapWatch() { state().watching = false; }
    HeapWatch(const HeapWatch&) = delete;
    HeapWatch& operator=(const HeapWatch&) = delete;

    /// The most bytes held at once. Blocks freed that were there before count against the others.
    int64_t peak() const { return state().peak; }

private:
    struct State {
        bool watching;
        int64_t held;
        int64_t peak;
    };

    static State& state()
    {
        static State current{};
        return current;
    }

    static void allocated(const volatile void*, size_t size)
    {
        State& now = state();
        if (!now.watching)
            return;
        now.held += static_cast<int64_t>(size);
        now.peak = std::max(now.peak, now.held);
    }

    static void freed(const volatile void* block)
    {
        State& now = state();
        if (now.watching && block)
            now.held -= static_cast<int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(block)));
    }
};

/// A path in a temporary folder that belongs to this process and goes when it exits.
inline std::filesystem::path scratch_path(const std::string& name)
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vek-fuzz-XXXXXX").string();
        VEK_FUZZ_CHECK(mkdtemp(pattern.data()));
        static std::filesystem::path made = pattern;
        std::atexit([] { std::filesystem::remove_all(made); });
        return made;
    }();
    return folder / name;
}

inline void write_file(const std::filesystem::path& path, std::span<const uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    VEK_FUZZ_CHECK(out.good());
}

/// Empty if there is no such file.
inline Bytes file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Builds the data-type manager, where every pull and text form looks its types up; for
/// `LLVMFuzzerInitialize`.
inline void start_data_types()
{
    static dtypman manager;
    VEK_FUZZ_CHECK(construct(&class_dtypman, &manager, nullptr));
}

} // namespace vek::fuzz
