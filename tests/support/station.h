// A real client process of a broker, which does what it is told and says what it hears.
//
// It serves and uses analog outputs, all of them traced. A server takes the value it is asked to set,
// responds with that value as the result, and raises the event. Commands are lines of words:
//
//     provide NAME VALUE    unregister NAME    open NAME    close NAME
//     stall NAME            the server holds back its response to the next request, until `resume NAME`
//     attach CLIENT NAME    detach CLIENT      set CLIENT VALUE    abort CLIENT
//     die_at TEXT           SIGKILL as soon as the process prints that text, such as a message's trace line
//     hold_at TEXT          the same, but it stands still there until release()
//
// A command that does not apply, such as `set` for a client that is not open, does nothing.
#pragma once

#include <support/broker.h>

#include <map>

namespace vek::test {

class Station : public Process {
public:
    struct Server {
        bool open;
        int value;
        size_t clients;
        size_t remote_processes;
    };

    struct Client {
        std::string server;
        bool connected, open, busy;
        int value;      ///< as the getter gives it
        int result = 0; ///< of the last response
    };

    struct Status {
        std::string process;
        size_t server_proxies, client_proxies;
        std::map<std::string, Server> servers;
        std::map<std::string, Client> clients;
    };

    explicit Station(const Broker& broker);
    Station(const Machine& machine, const Broker& broker);

    /// An expectation that has failed in the process fails the test.
    ~Station();

    /// Gives a command and does not wait for it.
    void tell(const std::string& command) { write_line(command); }

    /// As it is once all commands have been carried out. Nothing if the process has died.
    std::optional<Status> status();

    /// Waits for the next callback that is not yet accounted for and reads like that: "dial open".
    [[nodiscard]] bool hears(const std::string& callback);

    /// All callbacks so far of one client or server, joined by commas: "connect, open, respond 7".
    std::string journal(const std::string& name) const;

    /// Waits until `hold_at` has taken effect, and lets the process go on.
    [[nodiscard]] bool held() { return hears("held"); }
    void release() { write_line(""); }

    /// Lets the process end in order, and gives its exit status.
    int finish();
};

/// The messages that a process has traced, in order and joined by blanks.
std::string traced_messages(const Process& process);

} // namespace vek::test
