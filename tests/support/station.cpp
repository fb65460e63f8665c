/*
 * Runs a child process that obeys commands from standard input by driving analog output servers
 * and clients, and reports their callbacks as marked lines on standard output. The child takes one
 * line at a time: Ports finds the named server or client, creating it on first use, and acts on
 * it. The test side writes the commands and looks for the answers in the captured output. The two
 * sides meet only in this text, so the words written by print_status must keep the order in which
 * Station::status reads them.
 */
#include <vek/interfaces/table.h>
#include <vek/interfaces/wrappers/ianaout.h>
#include <vek/kernel/ipcman.h>

#include <support/client_kernel.h>
#include <support/station.h>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include <unistd.h>

namespace vek::test {

namespace {

constexpr char callback_mark[] = "heard: ";
constexpr char status_mark[] = "status: ";

// Inside the process

void note(const std::string& name, const std::string& callback)
{
    std::printf("%s%s %s\n", callback_mark, name.c_str(), callback.c_str());
}

/// Stands between the process and its standard output, where the trace shows how far a message has come.
class Tripwire {
public:
    Tripwire() : original_(stdout)
    {
        // The stream keeps this object's address as its cookie, so the object must stay where it
        // is until its destructor closes the stream.
        stdout = fopencookie(this, "w", {.write = adapt<&Tripwire::pass>});
        // Line buffering hands text on at each newline, so a trigger is met when its line is
        // printed and not when a large buffer fills.
        std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    }

    // The original stream is back in place before fclose flushes the rest through pass(), which
    // can still use the members here.
    ~Tripwire() { std::fclose(std::exchange(stdout, original_)); }

    // Replaces any earlier trigger; an empty text disarms it.
    void set(std::string text, bool deadly)
    {
        text_ = std::move(text);
        deadly_ = deadly;
    }

private:
    ssize_t pass(const char* bytes, size_t size)
    {
        // The bytes go out before the search, so the test can already read the trigger line when
        // the process dies or stops.
        const ssize_t written = write(STDOUT_FILENO, bytes, size);
        if (text_.empty() || std::string_view(bytes, size).find(text_) == std::string_view::npos)
            return written;
        if (deadly_)
            std::raise(SIGKILL);

        // Clearing the text makes the trigger fire once; later lines with the same text pass
        // freely.
        text_.clear();
        // Written straight to the descriptor, because stdout is in the middle of the write that
        // led here.
        dprintf(STDOUT_FILENO, "%sheld\n", callback_mark);
        char release;
        // Stands still until a byte arrives. That byte is consumed, so release() has to be the
        // next thing written after the hold.
        return read(STDIN_FILENO, &release, 1) < 0 ? -1 : written;
    }

    FILE* original_;
    std::string text_;
    bool deadly_ = false;
};

struct Output : IAnaoutAcptHnd {
    explicit Output(std::string own_name) : name(std::move(own_name))
    {
        svrp_trace(port.ianaoutPort, &port, true);
    }

    void attachackn(void*, cltpctxt*) override { note(name, "attach"); }
    void abort(void*, cltpctxt*) override { note(name, "abort"); }
    double getValue(void*, cltpctxt*) override { return value; }

    void detach(void*, cltpctxt* client) override
    {
        note(name, "detach");
        // Forgets a client that leaves while its request is held back, so that a later resume does
        // not respond to it.
        if (client == asking)
            asking = nullptr;
    }

    void setValue(void*, cltpctxt* client, double wanted) override
    {
        // The cast cuts off the fraction: 7.9 is stored, reported and answered as 7.
        value = static_cast<int16_t>(wanted);
        note(name, "set " + std::to_string(value));
        asking = client;
        // The exchange uses up the stall, so it holds back one request; the client stays in asking
        // until respond() is called.
        if (!std::exchange(stalling, false))
            respond();
    }

    // Answers the waiting client, if there is one, before raising the event. The event is raised
    // even when nobody is waiting.
    void respond()
    {
        if (asking)
            cltpctxt_respond(std::exchange(asking, nullptr), value);
        ianaout_cbValue(port.ianaoutPort, &port, nullptr);
    }

    std::string name;
    int16_t value = 0;
    bool stalling = false;
    cltpctxt* asking = nullptr;
    IAnaoutAcptSrb port{this};
};

/// Also checks that its callbacks come in an order that makes sense.
struct Dial : IAnaoutCnctHnd {
    explicit Dial(std::string own_name) : name(std::move(own_name))
    {
        cltp_trace(port.ianaoutPort, &port, true);
    }

    void cbConnect(void*) override { hear("connect", !std::exchange(connected, true)); }
    // A disconnect is expected only on a live connection that has been closed first; the flag is
    // cleared either way.
    void cbDisconn(void*) override { hear("disconnect", std::exchange(connected, false) && !open); }
    // No order of events makes a refusal expected, so one always fails the test.
    void cbAbort(void*) override { hear("refused", false); }
    void cbOpen(void*) override { hear("open", !std::exchange(open, true) && connected); }
    void cbValue(void*, double value) override { hear("value " + std::to_string(int(value)), open); }

    void cbClose(void*) override
    {
        // Judged by connected alone, so a close is accepted even if no open came before it.
        hear("close", connected);
        open = false;
        asked.reset();
    }

    void cbRespond(void*, int16_t result) override
    {
        // An empty asked equals no number. After set 7, a response of 7 fits and empties it, so a
        // second 7 is unexpected.
        hear("respond " + std::to_string(result), std::exchange(asked, std::nullopt) == result);
    }

    void hear(const std::string& callback, bool expected) const
    {
        note(name, callback);
        // Does not stop the process; the failure text goes to its output, where the destructor of
        // Station looks for it.
        EXPECT_TRUE(expected) << name << " did not expect: " << callback;
    }

    void set(int value)
    {
        // The value is remembered only if the call succeeds, otherwise no response is to be
        // expected.
        if (ianaout_setValue(port.ianaoutPort, &port, value) == 0)
            asked = value;
    }

    void give_up()
    {
        cltp_abort(port.ianaoutPort, &port);
        asked.reset();
    }

    void detach()
    {
        cltp_detach(port.ianaoutPort, &port);
        // Reset by hand, so that the connect of a later attach counts as expected again.
        connected = open = false;
        asked.reset();
    }

    std::string name;
    bool connected = false, open = false;
    std::optional<int> asked;
    IAnaoutCnctSrb port{this};
};

/// A port that has been unregistered or detached stays, so that the next use finds what the last has left.
class Ports {
public:
    // The verb alone chooses the map, so a server and a client may share a name. Map nodes keep
    // their addresses, which the ports rely on since each holds a pointer to its owner.
    void obey(const std::string& verb, const std::string& name, const std::string& argument)
    {
        if (verb == "attach" || verb == "detach" || verb == "set" || verb == "abort")
            obey(dials_.try_emplace(name, name).first->second, verb, argument);
        else
            obey(outputs_.try_emplace(name, name).first->second, verb, argument);
    }

    void print_status()
    {
        const ifacehnd* iface = ifacehnd_tbl;
        // The loop has no other end, so the table must contain this interface.
        while (std::string_view(iface->name) != n_ianaout)
            ++iface;
        std::ostringstream line;
        line << str_text(ipcman_getname()) << ' ' << iface->sproxies.objects.count << ' '
             << iface->cproxies.objects.count;

        // Servers without a handle are left out, although their entries stay in the map.
        for (const auto& [name, output] : outputs_)
            if (const svrpctxt& context = output.port.context; context.handle)
                line << " server " << name << ' ' << context.open << ' ' << output.value << ' '
                     << context.clients.count << ' ' << context.remote_clients;
        for (auto& [name, dial] : dials_) {
            const cltpctxt& context = dial.port.context;
            double value = 0;
            ianaout_getValue(dial.port.ianaoutPort, &dial.port, &value);
            if (context.handle)
                line << " client " << name << ' ' << str_text(&context.name) << ' ' << dial.connected << ' '
                     << dial.open << ' ' << (context.request != RequestState::Idle) << ' ' << value << ' '
                     << context.result;
        }
        std::printf("%s%s\n", status_mark, line.str().c_str());
    }

private:
    static void obey(Dial& dial, const std::string& verb, const std::string& argument)
    {
        if (verb == "attach")
            dial.port.attach(argument.c_str());
        else if (verb == "detach")
            dial.detach();
        else if (verb == "set")
            dial.set(std::stoi(argument));
        else
            dial.give_up();
    }

    static void obey(Output& output, const std::string& verb, const std::string& argument)
    {
        IAnaoutAcptSrb& port = output.port;
        if (verb == "provide") {
            // A failed provide leaves the old value and does not open the port. Otherwise the
            // value is set before clients can find the port open.
            if (port.provide(output.name.c_str()) < 0)
                return;
            output.value = static_cast<int16_t>(std::stoi(argument));
            svrp_open(port.ianaoutPort, &port);
        } else if (verb == "unregister") {
            svrp_unregister(port.ianaoutPort, &port);
        } else if (verb == "open") {
            if (port.context.handle)
                svrp_open(port.ianaoutPort, &port);
        } else if (verb == "close") {
            svrp_close(port.ianaoutPort, &port);
        } else if (verb == "stall") {
            output.stalling = true;
        } else {
            // Any verb not known above ends here and fails the test unless it is resume.
            EXPECT_EQ(verb, "resume");
            output.respond();
        }
    }

    std::map<std::string, Output> outputs_;
    std::map<std::string, Dial> dials_;
};

const ChildMain station_main("station", [](const Arguments& arguments) {
    // Declared first and so destroyed last: what the ports and the kernel print while they go down
    // still passes through it. The ports go before the kernel they use.
    Tripwire tripwire;
    const ClientKernel kernel(arguments[0]);
    Ports ports;
    while (const std::optional<std::string> command = read_input_line()) {
        std::string verb, name, argument;
        // Words that are missing stay empty. Extraction stops at a blank, so the text for die_at
        // or hold_at is a single word.
        std::istringstream(*command) >> verb >> name >> argument;
        if (verb == "status")
            ports.print_status();
        else if (verb == "die_at" || verb == "hold_at")
            tripwire.set(name, verb == "die_at");
        else
            ports.obey(verb, name, argument);
    }
    return 0;
});

// In the test

/// What follows `start` in each line that begins with it.
std::vector<std::string> lines_after(const std::string& start, const Process& process)
{
    std::vector<std::string> found;
    std::istringstream lines(process.output());
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(start))
            found.push_back(line.substr(start.size()));
    return found;
}

} // namespace

Station::Station(const Broker& broker) : Process(station_main, {broker.name()}) {}

Station::Station(const Machine& machine, const Broker& broker)
    : Process(machine.command(command_for(station_main, {broker.name()})))
{}

Station::~Station()
{
    const std::string text = output();
    EXPECT_EQ(text.find(": Failure"), std::string::npos) << text;
}

std::optional<Station::Status> Station::status()
{
    tell("status");
    const std::optional<std::string> line = wait_for_line(status_mark);
    if (!line)
        return std::nullopt;

    Status status;
    std::istringstream words(line->substr(std::strlen(status_mark)));
    words >> status.process >> status.server_proxies >> status.client_proxies;
    // Each round takes a kind and a name, then the fields of that kind. "p 1 0 server lamp 1 7 2
    // 1" gives process p with one server proxy, and lamp open at 7 with two clients and one remote
    // process.
    for (std::string kind, name; words >> kind >> name;) {
        if (kind == "server") {
            Server& server = status.servers[name];
            words >> server.open >> server.value >> server.clients >> server.remote_processes;
        } else {
            Client& client = status.clients[name];
            words >> client.server >> client.connected >> client.open >> client.busy >> client.value >>
                client.result;
        }
    }
    return status;
}

bool Station::hears(const std::string& callback)
{
    const bool heard = wait_for_line(callback_mark + callback).has_value();
    EXPECT_TRUE(heard) << "no '" << callback << "' in:\n" << output();
    return heard;
}

std::string Station::journal(const std::string& name) const
{
    std::string text;
    // The blank after the name keeps "dial" from matching the lines of "dial2".
    for (const std::string& callback : lines_after(callback_mark + name + ' ', *this))
        text += (text.empty() ? "" : ", ") + callback;
    return text;
}

int Station::finish()
{
    close_input();
    return wait();
}

std::string traced_messages(const Process& process)
{
    std::string text;
    // Keeps the first word after the mark; without a blank, find gives npos and the whole rest is
    // kept.
    for (const std::string& line : lines_after("SRBTRACE ", process))
        text += (text.empty() ? "" : " ") + line.substr(0, line.find(' '));
    return text;
}

} // namespace vek::test
