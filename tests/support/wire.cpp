/*
 * Turns handwritten notation into bytes and provides a port over memory, whose operation table
 * leads to push, pull and unread. Pushing stores pointers, and pushed() copies the bytes only when
 * called, so the memory behind them must live until then.
 */
#include <support/wire.h>

#include <algorithm>
#include <string>

namespace vek::test {

Bytes hex(std::string_view notation)
{
    Bytes bytes;
    bool quoted = false;
    // A pair of digits advances i twice, once in the substr call and once here.
    for (size_t i = 0; i < notation.size(); ++i) {
        if (notation[i] == '\'')
            quoted = !quoted;
        else if (quoted)
            bytes.push_back(notation[i]);
        else if (notation[i] != ' ' && notation[i] != '\n')
            bytes.push_back(std::stoi(std::string(notation.substr(i++, 2)), nullptr, 16));
    }
    return bytes;
}

Bytes operator+(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

constinit const serport_ops MemoryPort::table{
    {&class_serport}, adapt<&MemoryPort::push>, adapt<&MemoryPort::pull>, adapt<&MemoryPort::unread>};

MemoryPort::MemoryPort(Bytes incoming) : serport{{&table}}, incoming_(std::move(incoming)) {}

Bytes MemoryPort::pushed() const
{
    Bytes bytes;
    for (const bufseg& piece : segments_) {
        const auto* first = static_cast<const uint8_t*>(piece.pointer);
        bytes.insert(bytes.end(), first, first + piece.length);
    }
    return bytes;
}

int MemoryPort::push(const bufseg* segments, uint32_t count)
{
    // Runs backwards and adds at the front, so pushing B, C and then A yields A, B, C.
    while (count-- > 0)
        if (segments[count].length > 0)
            segments_.push_front(segments[count]);
    return 0;
}

int MemoryPort::pull(const bufseg* segments, uint32_t count)
{
    for (const bufseg& piece : std::span(segments, count)) {
        // A piece too long fails the pull, but the pieces before it stay consumed.
        if (piece.length > unread())
            return -1;
        std::copy_n(incoming_.data() + position_, piece.length, static_cast<uint8_t*>(piece.pointer));
        position_ += piece.length;
    }
    return 0;
}

} // namespace vek::test
