/*
 * Starts child processes, feeds their standard input and collects what they print. Output goes to
 * a file in memory that the parent reads at its own pace, so a child never blocks on a full pipe.
 * A test program can also start itself again: a ChildMain registers a function by name,
 * `command_for` puts that name on the command line, and `run_as_child` looks it up in the new
 * process. Waiting goes through `wait_until`, so a kernel in the test keeps running meanwhile. An
 * ended child stays unreaped until the destructor, which keeps its id valid for signals.
 */
#include <vek/kernel/platform.h>
#include <vek/os/loop.h>

#include <support/process.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vek::test {

namespace {

constexpr std::string_view child_option = "--child";
constexpr int cannot_run = 127;

/// Ends a child that prints without end before it has filled the machine's memory.
constexpr rlimit largest_file{1U << 30, 1U << 30};

auto& child_mains()
{
    // Made at first use, so that a ChildMain constructed before main finds it whatever the order
    // of initialization.
    static std::map<std::string, std::function<int(const Arguments&)>> mains;
    return mains;
}

int checked(int result, const char* call)
{
    if (result < 0)
        throw std::system_error(errno, std::generic_category(), call);
    return result;
}

/// The line that begins at `position`, if it is complete. Moves the position past it.
std::optional<std::string> take_line(const std::string& text, size_t& position)
{
    const size_t end = text.find('\n', position);
    if (end == std::string::npos)
        return std::nullopt;
    // For "ab\ncd" from 0 this gives "ab" and moves the position to 3. The next call finds no line
    // end and leaves it at 3, until the rest of "cd" has come.
    const size_t begin = std::exchange(position, end + 1);
    return text.substr(begin, end - begin);
}

[[noreturn]] void become(char* const* command, const std::string& directory, int input, int output,
                         pid_t parent)
{
    // A group of its own lets `kill` reach the child's descendants too, and not the test.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before the `prctl`, no death signal will come, so the child has to notice
    // by itself.
    if (getppid() != parent)
        _exit(cannot_run);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    setrlimit(RLIMIT_FSIZE, &largest_file);
    // The duplicates lack the close-on-exec flag of the originals and so survive `execvp`.
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    if (directory.empty() || chdir(directory.c_str()) == 0)
        execvp(command[0], command);
    // Standard error is already the output file, so the parent can read why the command did not
    // start. `_exit` skips the exit handlers and buffers copied from the parent.
    std::perror(command[0]);
    _exit(cannot_run);
}

} // namespace

ChildMain::ChildMain(const char* name, std::function<int(const Arguments&)> main) : name(name)
{
    if (!child_mains().emplace(name, std::move(main)).second)
        throw std::logic_error(std::string("two children are called ") + name);
}

std::optional<int> run_as_child(const Arguments& command)
{
    if (command.size() < 3 || command[1] != child_option)
        return std::nullopt;
    platform_setunbuffered();
    // The words are program, option, name, then the arguments. An unknown name throws.
    const int status = child_mains().at(command[2])({command.begin() + 3, command.end()});
    // A failed expectation in the child turns success into 1; another status is passed on as it
    // is.
    return status == 0 && testing::UnitTest::GetInstance()->Failed() ? 1 : status;
}

std::optional<std::string> read_input_line()
{
    // A negative result means that there is no running kernel; then `read` may simply block.
    // Otherwise the loop must keep turning until input is there.
    const bool serving = loop_turn(0) >= 0;
    const auto has_input = [] {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        return poll(&input, 1, 0) > 0;
    };
    constexpr std::chrono::hours as_long_as_it_takes{24};

    std::string line;
    for (char next; !serving || run_until(has_input, as_long_as_it_takes); line += next) {
        // One byte at a time, so that nothing after the line is taken from the next reader. At the
        // end of input an unfinished line is dropped.
        if (read(STDIN_FILENO, &next, 1) != 1)
            break;
        if (next == '\n')
            return line;
    }
    return std::nullopt;
}

std::string built(const std::string& path)
{
    return VEK_BUILD_DIR "/" + path;
}

Process::Process(const Arguments& command, const std::string& directory)
{
    std::vector<char*> words;
    for (const std::string& word : command)
        words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);

    // A socket, unlike a pipe, can be written to a dead child without raising SIGPIPE.
    int ends[2];
    // Close-on-exec keeps our end out of the children. A copy held there would stop `close_input`
    // from ending the child's input.
    checked(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), "socketpair");
    input_ = ends[0];
    output_ = checked(memfd_create("output", MFD_CLOEXEC), "memfd_create");
    fcntl(output_, F_SETFL, O_APPEND);

    // Until the child has dropped our handlers, a signal meant for it would wake our own loop and be lost.
    int started[2];
    checked(pipe2(started, O_CLOEXEC), "pipe2");
    const pid_t parent = getpid();
    pid_ = checked(fork(), "fork");
    if (pid_ == 0)
        become(words.data(), directory, ends[1], output_, parent);
    close(ends[1]);
    close(started[1]);
    char nothing;
    // Nothing is ever written. The read gives 0 once the child's copy of the other end closes, at
    // its `execvp` or its exit, which is why our own copy had to be closed first.
    checked(read(started[0], &nothing, 1), "read");
    close(started[0]);
}

Process::Process(const ChildMain& main, const Arguments& arguments, const std::string& directory)
    : Process(command_for(main, arguments), directory)
{}

Arguments Process::command_for(const ChildMain& main, const Arguments& arguments)
{
    Arguments command{std::filesystem::read_symlink("/proc/self/exe"), std::string(child_option), main.name};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

Process::~Process()
{
    // Only now is the child reaped, so that its id could not pass to another process while we might signal
    // it.
    kill();
    waitpid(pid_, nullptr, 0);
    receive();
    // A sanitizer's report fails the test even if nobody looked at the child's status.
    for (const char* report : {"Sanitizer: ", ": runtime error: "})
        EXPECT_EQ(received_.find(report), std::string::npos) << received_;
    close_input();
    close(output_);
}

void Process::receive() const
{
    char block[BUFSIZ];
    // Continues after the bytes already received. `pread` leaves alone the file offset, which the
    // child shares.
    for (ssize_t count; (count = pread(output_, block, sizeof block, std::ssize(received_))) > 0;)
        received_.append(block, count);
}

std::string Process::output() const
{
    receive();
    return received_;
}

std::optional<std::string> Process::read_line(std::chrono::milliseconds timeout)
{
    return wait_for_line("", timeout);
}

std::optional<std::string> Process::wait_for_line(std::string_view text, std::chrono::milliseconds timeout)
{
    std::optional<std::string> line;
    const auto found_or_ended = [&] {
        // Asked before receiving: what a child printed just before it ended is then still read.
        // The other way round, its last lines could be missed.
        const bool ended = !running();
        receive();
        // Lines that do not match are used up, and later calls do not see them. An empty text
        // matches any line.
        do
            line = take_line(received_, lines_read_to_);
        while (line && line->find(text) == std::string::npos);
        return line || ended;
    };
    return wait_until(found_or_ended, timeout) ? line : std::nullopt;
}

void Process::write_line(const std::string& line)
{
    const std::string text = line + '\n';
    send(input_, text.data(), text.size(), MSG_NOSIGNAL);
}

void Process::close_input()
{
    // Forgetting the descriptor makes a second call harmless, such as the destructor's.
    if (input_ >= 0)
        close(std::exchange(input_, -1));
}

void Process::signal(int number)
{
    ::kill(pid_, number);
}

void Process::kill()
{
    signal(SIGKILL);
    killpg(pid_, SIGKILL);
    siginfo_t ended;
    // Waits for the end but leaves the child unreaped, so `running` can still learn its status.
    waitid(P_PID, pid_, &ended, WEXITED | WNOWAIT);
}

bool Process::running()
{
    siginfo_t ended = {};
    // With WNOHANG the call also gives 0 while the child runs. `si_pid` then stays 0, which tells
    // the cases apart.
    if (waitid(P_PID, pid_, &ended, WEXITED | WNOWAIT | WNOHANG) == 0 && ended.si_pid == pid_)
        status_ = ended.si_code == CLD_EXITED ? ended.si_status : killed_by(ended.si_status);
    return status_ == still_running;
}

int Process::wait(std::chrono::milliseconds timeout)
{
    return wait_until([this] { return !running(); }, timeout) ? status_ : still_running;
}

} // namespace vek::test
