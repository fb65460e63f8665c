// Messages as bytes: a port over memory, and a way to write the expected bytes out by hand.
#pragma once

#include <vek/objects/serport.h>

#include <deque>
#include <string_view>
#include <vector>

namespace vek::test {

using Bytes = std::vector<uint8_t>;

/// Bytes from pairs of hexadecimal digits and 'quoted text'; blanks are skipped: `hex("02000000 'ab'")`.
Bytes hex(std::string_view notation);

Bytes operator+(Bytes head, const Bytes& tail);

/// A port that keeps the pointers pushed, as the real ones do, and pulls from the bytes it was given.
class MemoryPort : public serport {
public:
    explicit MemoryPort(Bytes incoming = {});

    /// The message that has been pushed, read from where its segments point now.
    Bytes pushed() const;
    size_t segment_count() const { return segments_.size(); }
    uint32_t unread() const { return static_cast<uint32_t>(incoming_.size() - position_); }

private:
    static const serport_ops table;
    int push(const bufseg* segments, uint32_t count);
    int pull(const bufseg* segments, uint32_t count);

    std::deque<bufseg> segments_;
    Bytes incoming_;
    size_t position_ = 0;
};

/// The wire form of the values, one after another.
Bytes wire_bytes(const auto&... values)
{
    MemoryPort port;
    return push_values(&port, &values...) < 0 ? Bytes{} : port.pushed();
}

} // namespace vek::test
