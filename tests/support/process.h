// Real child processes: a program, or a function of the test program.
//
// A function runs in a fresh copy of the test program, not in a fork, so it starts from a clean library and
// the sanitizers watch it to its end. A child dies with its Process, and with the test if that crashes.
//
//     const ChildMain greeter("greeter", [](const Arguments& arguments) {     // at namespace scope
//         std::printf("hello %s\n", arguments[0].c_str());
//         return 0;
//     });
//
//     Process child(greeter, {"you"});
//     ASSERT_TRUE(child.wait_for_line("hello you")) << child.output();
//     EXPECT_EQ(child.wait(), 0);
//
// While a Process waits it turns the loop of this process's kernel, if there is one, so that the child can be
// served meanwhile.
#pragma once

#include <support/kernel.h>

#include <csignal>
#include <optional>
#include <string_view>

#include <sys/types.h>

namespace vek::test {

using Arguments = std::vector<std::string>;

/// A function that can be the main function of a child. Its name must be unique in the test program. Its
/// standard output is unbuffered, and its result is the exit status; a failed EXPECT turns 0 into 1.
struct ChildMain {
    ChildMain(const char* name, std::function<int(const Arguments&)> main);
    const char* name;
};

/// For main(): if the command line asks for a ChildMain, runs it and gives its exit status.
std::optional<int> run_as_child(const Arguments& command);

/// In a child: the next line of standard input, or nothing at its end. Turns the kernel's loop while it
/// waits, and gives nothing if the kernel stops.
std::optional<std::string> read_input_line();

/// The path of something built, from the top of the build tree: `built("bin/srbsvr")`.
std::string built(const std::string& path);

class Process {
public:
    /// What wait() gives for a child that is still running.
    static constexpr int still_running = -1;

    /// What wait() gives for a child that a signal has ended.
    static constexpr int killed_by(int signal) { return 128 + signal; }

    /// Runs `command`, whose first word is a path or a name on the PATH, in `directory` if one is given.
    explicit Process(const Arguments& command, const std::string& directory = {});
    explicit Process(const ChildMain& main, const Arguments& arguments = {},
                     const std::string& directory = {});

    /// The command that runs a function, for putting another in front of it, such as `unshare -Urn`.
    static Arguments command_for(const ChildMain& main, const Arguments& arguments = {});

    /// Kills the child if it is still running. A sanitizer's report in its output fails the test.
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }

    /// Everything that the child has written so far, to standard output and standard error.
    std::string output() const;

    /// The next line of output, without its end. Nothing if the child ends or the time runs out first.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout = patience);

    /// Reads lines up to the first that contains `text`, and gives that one.
    std::optional<std::string> wait_for_line(std::string_view text,
                                             std::chrono::milliseconds timeout = patience);

    /// Writes a line to the child's standard input.
    void write_line(const std::string& line);
    void close_input();

    void signal(int number);

    /// Sends SIGKILL and waits until the child is gone, without turning the loop.
    void kill();

    bool running();

    /// Waits for the child's end and gives its exit status.
    int wait(std::chrono::milliseconds timeout = patience);

private:
    void receive() const;

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1; ///< a file in memory, so that the child never waits for us to read
    size_t lines_read_to_ = 0;
    mutable std::string received_;
    int status_ = still_running;
};

} // namespace vek::test
