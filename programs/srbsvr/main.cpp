// srbsvr, a machine's broker: a kernel whose last module is the broker server.
#include <vek/broker/server/srbsvr.h>
#include <vek/data/dtype.h>
#include <vek/kernel/kernel.h>
#include <vek/kernel/platform.h>
#include <vek/os/endpoint.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

namespace {

using namespace vek;

// Differs from EXIT_FAILURE, so that a caller can tell a bad command line from a broker that could
// not start.
constexpr int exit_bad_usage = 2;

constexpr char usage[] = "usage: srbsvr [--name NAME] [--domain DOMAIN --port PORT [--address IPV4]]\n";

constexpr char help[] = R"(
Connects the clients and servers of this machine, until SIGINT or SIGTERM ends it.

  --name NAME      the name by which processes find this broker (default: srbsvr)
  --domain DOMAIN  also connect them with the other brokers of this domain; 32 characters count
  --port PORT      the domain's TCP and UDP port, the same on all its machines
  --address IPV4   this machine's address in the domain (default: its first)

Brokers find each other by broadcast and trust their network: a domain is a name, not a password.
)";

struct Options {
    const char* name = "srbsvr";
    const char* domain = nullptr;
    const char* port = nullptr;
    const char* address = nullptr;
};

// Never returns, and its callers count on that: they go on to use the value just tested without a
// branch of their own.
[[noreturn]] void reject(const char* argument, const char* reason)
{
    std::fprintf(stderr, "srbsvr: '%s' %s\n%s", argument, reason, usage);
    std::exit(exit_bad_usage);
}

const char** value_of(Options& options, std::string_view option)
{
    if (option == "--name")
        return &options.name;
    if (option == "--domain")
        return &options.domain;
    if (option == "--port")
        return &options.port;
    return option == "--address" ? &options.address : nullptr;
}

Options parse(std::span<char*> arguments)
{
    Options options;
    // Each turn consumes an option and its value, so a value is never examined as an option:
    // "--name --help" names the broker "--help". An option given twice keeps its last value.
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
        const char* option = *argument;
        if (std::string_view(option) == "--help") {
            std::printf("%s%s", usage, help);
            std::exit(EXIT_SUCCESS);
        }
        const char** value = value_of(options, option);
        if (!value)
            reject(option, "is not an option");
        // The step to the value comes before the test for the end, which in turn must come before
        // the dereference.
        if (++argument == arguments.end() || **argument == '\0')
            reject(option, "needs a value");
        *value = *argument;
    }
    if (std::string_view(options.name).size() > endpoint_longest_name)
        reject(options.name, "is too long for a name");
    return options;
}

// Accepts the text only if digits fill it and fit. "80x" stops before its end; "70000" is consumed
// whole but is out of range, which leaves port at its initial 0, and so it is refused just as a
// plain "0" is. The text must end in a NUL, as reject() prints it from data().
uint16_t parse_port(std::string_view text)
{
    uint16_t port = 0;
    if (std::from_chars(text.begin(), text.end(), port).ptr != text.end() || port == 0)
        reject(text.data(), "is not a port from 1 to 65535");
    return port;
}

srbsvr_config configure(const Options& options)
{
    if (!options.domain) {
        if (options.port || options.address)
            reject(options.port ? "--port" : "--address", "needs --domain");
        return {};
    }
    if (!options.port)
        reject("--domain", "needs --port");
    // Parsed only to check it: the result is dropped and the configuration gets the text itself.
    if (inetaddr parsed; options.address && inetaddr_sets(&parsed, options.address, 0) < 0)
        reject(options.address, "is not an IPv4 address");
    return {.networked = true,
            .port = parse_port(options.port),
            .address = options.address,
            .domain = options.domain};
}

/// The kernel says so when its modules have started, but not when they have failed to.
struct Start {
    bool succeeded = false;

    void succeed() { succeeded = true; }

    void abort_unless_succeeded() const
    {
        if (!succeeded)
            kernel_abort();
    }
};

int serve(const char* name, const srbsvr_config& config)
{
    static prodtbl products;
    static srbsvr broker;
    const sysmodule modules[] = {
        {"dtypman", &class_dtypman, &g_dtypman, nullptr},
        {"prodtbl", &class_prodtbl, &products, srbsvr_products},
        {"srbsvr", &class_srbsvr, &broker, &config},
    };
    if (!kernel_init(name, std::begin(modules), std::end(modules))) {
        // The platform has said why. That another process answers to the name is worth saying plainly.
        std::fprintf(stderr, "srbsvr: cannot start as '%s'%s\n", name,
                     endpoint_lookup(name) != 0 ? ": the name is in use" : "");
        return EXIT_FAILURE;
    }

    // Both callbacks hold the address of this local, so it has to stay in scope until the main
    // loop has returned.
    Start start;
    const cbrec on_startup{&start, adapt<&Start::succeed>};
    const cbrec after_startup{&start, adapt<&Start::abort_unless_succeeded>};
    kernel_cbstartup_attach(&on_startup);
    // This check must run after the startup callback: run earlier, it would find the flag still
    // false and abort a kernel that was starting normally.
    kernel_event_trigger(nullptr, &after_startup);
    platform_mainloop();
    // The loop returns after a normal end and after the abort above alike, so the flag tells which
    // exit code is due.
    if (start.succeeded)
        return EXIT_SUCCESS;

    if (config.networked)
        std::fprintf(stderr,
                     "srbsvr: cannot use port %u: it is in use, or the address is not this machine's\n",
                     config.port);
    return EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv)
{
    platform_setunbuffered();
    const Options options = parse(std::span(argv, argc).subspan(1));
    // The temporary configuration lives until serve() returns, which matters because the module
    // table there holds its address.
    return serve(options.name, configure(options));
}
