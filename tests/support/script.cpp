/*
 * Speaks the broker protocol from both sides that a broker meets: a local process on a RawChannel,
 * and a remote peer on a framed TCP connection. encode() and decode() translate between Message
 * and bytes by one table of field widths, which both parties share. Party::expect() waits by
 * calling the party's own poll(). A ScriptedLink also runs a keep-alive thread, which shares the
 * sending side of the connection with the test under a mutex.
 */
#include <support/script.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <map>

namespace vek::test::script {

namespace {

// Each digit is the width in bytes of one field after the head. Sinstall, "414", thus has 9 bytes
// of fields, and whatever follows them is data.
const std::map<Code, std::string_view> layouts{
    {Register, "444"},  {Unregister, "44"},  {Attach, "444"},     {Detach, "44"},      {Sinstall, "414"},
    {Suninstall, "44"}, {Sinit, "444"},      {Sterm, "444"},      {Soperate, "44144"}, {Swrite, "4424"},
    {Cinstall, "44"},   {Cuninstall, "44"},  {Cwrite, "44244"},   {Connect, "44"},     {Search, "24"},
    {Registered, "44"}, {Unregistered, "4"}, {Sinstalled, "44"},  {Suninstalled, "4"}, {Sinited, "442144"},
    {Stermed, "44"},    {Cinstalled, "44"},  {Cuninstalled, "4"}, {Query, "4"},        {QueryResult, "24"},
};

// Two bytes of code and two of trace.
constexpr size_t head_size = 4;
constexpr size_t frame_header_size = 6;

template <class T>
T required(std::optional<T> value, const std::string& complaint)
{
    if (!value)
        throw std::runtime_error(complaint);
    return std::move(*value);
}

Bytes reversed(Bytes bytes)
{
    std::ranges::reverse(bytes);
    return bytes;
}

/// The second word of the reply to a Register or Attach, whose first must be the context.
uint32_t handle_in(const Bytes& reply, uint32_t context)
{
    EXPECT_EQ(reply.size(), 2 * sizeof context);
    EXPECT_EQ(number_at<uint32_t>(reply), context);
    // A missing second word reads as 0, the same as a refusal.
    return number_at<uint32_t>(reply, sizeof context);
}

} // namespace

std::ostream& operator<<(std::ostream& out, const Message& message)
{
    return out << "code " << message.code << " " << testing::PrintToString(message.fields) << " trace "
               << message.trace << " data " << testing::PrintToString(message.data);
}

std::vector<Code> all_codes()
{
    std::vector<Code> codes;
    for (const auto& [code, widths] : layouts)
        codes.push_back(code);
    return codes;
}

std::string_view widths_of(Code code)
{
    // Throws for a code without a layout, so decode() rejects unknown messages here.
    return layouts.at(code);
}

Bytes encode(const Message& message)
{
    Bytes bytes = bytes_of(message.code) + bytes_of(message.trace);
    size_t field = 0;
    // Copies the low bytes of each field, as numbers lie in memory lowest byte first. Search,
    // "24", with fields 5 and 7 gives 05 00 07 00 00 00. Too few fields throw; higher bytes that
    // do not fit are dropped.
    for (const char width : widths_of(message.code))
        std::copy_n(bytes_of(message[field++]).begin(), width - '0', std::back_inserter(bytes));
    return bytes + message.data;
}

Message decode(const Bytes& bytes)
{
    Message message{.code = number_at<Code>(bytes), .trace = number_at<uint16_t>(bytes, sizeof(Code))};
    size_t position = head_size;
    for (const char width : widths_of(message.code)) {
        uint32_t& field = message.fields.emplace_back();
        // at() throws if the message ends inside its fields, so position cannot pass the end when
        // the data is taken below.
        for (int byte = 0; byte < width - '0'; ++byte)
            field |= uint32_t{bytes.at(position++)} << (8 * byte);
    }
    message.data.assign(bytes.begin() + position, bytes.end());
    return message;
}

Bytes names(const std::string& server, const std::string& interface)
{
    // The service goes first on the wire, although the server is the first parameter.
    const std::string both = interface + '\0' + server + '\0';
    return {both.begin(), both.end()};
}

Message named(Code code, uint32_t context, const std::string& server, uint16_t trace,
              const std::string& interface)
{
    // Both lengths count the terminator, so "lamp" is sent as 5.
    return {code,
            {context, uint32_t(interface.size() + 1), uint32_t(server.size() + 1)},
            names(server, interface),
            trace};
}

Message Party::expect(Code code)
{
    std::optional<Message> next;
    // A message with another code is already taken from the queue when this throws. After a
    // timeout, next is empty and is printed as such.
    if (!wait_until([&] { return (next = poll()).has_value(); }) || next->code != code)
        throw std::runtime_error("expected code " + std::to_string(code) + ", got " +
                                 testing::PrintToString(next));
    return *next;
}

ScriptedProcess::ScriptedProcess(const std::string& broker, const std::string& name) : channel_(broker, name)
{}

std::optional<Message> ScriptedProcess::poll()
{
    const std::optional<Bytes> bytes = channel_.fetch();
    return bytes ? std::optional(decode(*bytes)) : std::nullopt;
}

Bytes ScriptedProcess::exchange(const Bytes& message)
{
    return required(channel_.send(message), "the broker did not reply");
}

void ScriptedProcess::begin(const Bytes& message)
{
    // The reply is not read, so if one comes, a later exchange() on this channel would take it for
    // its own.
    channel_.connection.send(channel_.message_header() + message);
}

uint32_t ScriptedProcess::provide(uint32_t sctxt, const std::string& server, uint16_t trace)
{
    return handle_in(exchange(encode(named(Register, sctxt, server, trace, interface))), sctxt);
}

uint32_t ScriptedProcess::attach(uint32_t cctxt, const std::string& server, uint16_t trace)
{
    return handle_in(exchange(encode(named(Attach, cctxt, server, trace, interface))), cctxt);
}

void ScriptedProcess::die()
{
    // Only the sending half is shut, so that the broker's own closing can still be seen.
    channel_.connection.stop_sending();
    EXPECT_TRUE(hung_up());
}

bool ScriptedProcess::hung_up()
{
    return channel_.connection.closed_by_peer();
}

// The thread uses connection_ and sending_ as soon as it starts. keep_alive_ must stay the last
// member, so that it is built after them and joined before they go.
ScriptedLink::ScriptedLink(RawSocket connection)
    : connection_(std::move(connection)), keep_alive_([this](std::stop_token stop) {
          constexpr std::chrono::milliseconds period{500};
          std::unique_lock lock(sending_);
          std::condition_variable_any pause;
          // The wait releases the lock, so frames can go out between keep-alives. A stop request
          // wakes it at once; otherwise six zero bytes are sent every 500 ms.
          while (!pause.wait_for(lock, stop, period, [&] { return stop.stop_requested(); }))
              connection_.send(Bytes(frame_header_size));
      })
{}

std::optional<Message> ScriptedLink::poll()
{
    // Keep-alives are skipped until a real frame comes or nothing is left. The end of the
    // connection also counts as input and shows as a short header.
    while (connection_.has_input()) {
        const Bytes header = connection_.receive(frame_header_size);
        if (header.size() < frame_header_size)
            throw std::runtime_error("the broker has closed the connection");
        // The length is the last four header bytes, highest first. Reversing the header puts it in
        // front in memory order: 00 01 00 00 00 2A gives 42.
        if (header != Bytes(frame_header_size))
            return decode(connection_.receive(number_at<uint32_t>(reversed(header))));
    }
    return std::nullopt;
}

void ScriptedLink::send_frame(const Bytes& payload)
{
    // Keeps a keep-alive from landing in the middle of a frame.
    const std::lock_guard lock(sending_);
    connection_.send(hex("0001") + reversed(bytes_of<uint32_t>(payload.size())) + payload);
}

void ScriptedLink::send_last(const Bytes& bytes)
{
    // Assigning an empty thread stops and joins the old one, so nothing can follow the bytes. Do
    // not hold sending_ here: the thread needs it to finish.
    keep_alive_ = {};
    connection_.send(bytes);
}

} // namespace vek::test::script
