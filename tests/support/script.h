// The broker protocol spoken by hand: a process and a peer that do only what a test tells them to.
//
// Nothing here uses the library. The layouts are written out a second time, so that they are a check on its.
#pragma once

#include <support/raw_peer.h>

#include <mutex>
#include <ostream>
#include <thread>

namespace vek::test::script {

// clang-format off
enum Code : uint16_t {
    Register = 1, Unregister, Attach, Detach, Sinstall, Suninstall, Sinit, Sterm, Soperate, Swrite,
    Cinstall, Cuninstall, Cwrite, Connect, Search,
    Registered = 101, Unregistered,
    Sinstalled = 105, Suninstalled, Sinited, Stermed,
    Cinstalled = 111, Cuninstalled,
    Query = 200, QueryResult,
};
// clang-format on

struct Message {
    Code code;
    std::vector<uint32_t> fields; ///< those after the head, in their order on the wire
    Bytes data = {};
    uint16_t trace = 0;

    uint32_t operator[](size_t field) const { return fields.at(field); }
    bool operator==(const Message&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Message& message);

/// The codes that have a layout.
std::vector<Code> all_codes();

/// The widths of a code's fields, a digit for each.
std::string_view widths_of(Code code);

Bytes encode(const Message& message);
Message decode(const Bytes& bytes);

/// The service that the scripts use, unless they name another.
inline constexpr char service[] = "lamp";

/// The service name and a server name, each with its terminator.
Bytes names(const std::string& server, const std::string& interface = service);

/// A Register or Attach for a server of that name.
Message named(Code code, uint32_t context, const std::string& server, uint16_t trace = 0,
              const std::string& interface = service);

/// One end of a conversation with a broker. What it cannot do throws, which ends the test.
class Party {
public:
    virtual ~Party() = default;
    virtual void send(const Message& message) = 0;

    /// The next message from the broker, if one has come.
    virtual std::optional<Message> poll() = 0;

    /// Waits for the next message, which must have that code.
    Message expect(Code code);
};

/// A process with an open channel to the broker. It polls, and does not listen for pulses.
class ScriptedProcess : public Party {
public:
    explicit ScriptedProcess(const std::string& broker, const std::string& name = "scripted");

    void send(const Message& message) override { exchange(encode(message)); }
    std::optional<Message> poll() override;

    /// Sends any bytes as a message and gives the reply.
    Bytes exchange(const Bytes& message);

    /// Sends the start of a message and does not wait.
    void begin(const Bytes& message);

    /// Give the broker's handle, or 0 for a refusal.
    uint32_t provide(uint32_t sctxt, const std::string& server, uint16_t trace = 0);
    uint32_t attach(uint32_t cctxt, const std::string& server, uint16_t trace = 0);

    /// Ends the connection without a word, and waits until the broker has noticed.
    void die();

    /// Waits until the broker has closed the connection.
    bool hung_up();

    std::string interface = service; ///< what it provides and attaches to

private:
    RawChannel channel_;
};

/// One of the two connections between a broker and a peer. It keeps itself alive.
class ScriptedLink : public Party {
public:
    explicit ScriptedLink(RawSocket connection);

    void send(const Message& message) override { send_frame(encode(message)); }
    std::optional<Message> poll() override;

    /// Sends any bytes as a frame.
    void send_frame(const Bytes& payload);

    /// Sends bytes with no frame around them, and from then on no keep-alive.
    void send_last(const Bytes& bytes);

    bool hung_up() { return connection_.closed_by_peer(); }

private:
    RawSocket connection_;
    std::mutex sending_;
    std::jthread keep_alive_;
};

} // namespace vek::test::script
