#include <vek/application/appmodreg.h>
#include <vek/os/shlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace vek {

VEK_CLASS(appmodreg, objct, .construct = adapt<appmodreg_construct>, .destruct = adapt<appmodreg_destruct>);
constinit const objct_ops vspec_appmodreg = objct_table(class_appmodreg);

constinit appmodreg g_appmodreg{};

namespace {

constexpr std::string_view module_extension = ".vekm";
constexpr char entry_suffix[] = "_getmodule";

/// The name before the extension. Empty for a file that is no module.
std::string_view base_name(std::string_view file)
{
    const size_t end = file.find(module_extension);
    return end != file.npos && file.substr(end) == module_extension ? file.substr(0, end) : "";
}

/// Without regard to case, and the same in every locale.
bool precedes(const std::string& a, const std::string& b)
{
    const auto lower = [](unsigned char letter) {
        return letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter;
    };
    const auto less = [&](const std::string& first, const std::string& second) {
        return std::ranges::lexicographical_compare(first, second, {}, lower, lower);
    };
    return less(a, b) || (!less(b, a) && a < b);
}

int list_modules(const char* directory, std::vector<std::string>& files)
{
    std::error_code error;
    std::filesystem::directory_iterator entry(directory, error);
    for (; !error && entry != end(entry); entry.increment(error))
        if (std::string file = entry->path().filename(); !base_name(file).empty())
            files.push_back(std::move(file));
    std::ranges::sort(files, precedes);
    return error ? -1 : 0;
}

/// The module's descriptor, or null after a message.
appmodule* load(const std::string& file)
{
    const std::string_view base = base_name(file);
    Str symbol;
    if (str_assign_view(&symbol, base) < 0) {
        std::printf("appmodreg_modules_open(): cannot create module name from %s\n", file.c_str());
        return nullptr;
    }
    if (str_ccat(&symbol, entry_suffix) < 0) {
        std::printf("appmodreg_modules_open(): str_ccat() failed - '%s + _getmodule'\n", str_text(&symbol));
        return nullptr;
    }
    void* library = shlib_open(file.c_str());
    if (!library) {
        std::printf("appmodreg_modules_open(): error while opening '%s'\n", file.c_str());
        return nullptr;
    }
    const auto getmodule = reinterpret_cast<appmodule* (*)()>(shlib_getsymb(library, str_text(&symbol)));
    appmodule* module = getmodule ? getmodule() : nullptr;
    if (!module)
        std::printf("appmodreg_modules_open(): '%s' isn't a valid module\n", file.c_str());
    return module;
}

/// Two files may lead to one descriptor, which has only one link.
void link_once(appmodreg* self, appmodule* module)
{
    if (!list_contains(&self->modules, &module->link))
        list_insert(&self->modules, nullptr, &module->link);
}

void appmodreg_modules_open(appmodreg* self, const char* directory)
{
    std::vector<std::string> files;
    if (catch_no_memory([&] { return list_modules(directory, files); }) < 0) {
        std::printf("appmodreg_modules_open(): unknown module directory '%s'\n", directory);
        return;
    }
    // From here on shlib_open() turns the name of a file of this directory into its full path.
    if (shlib_adddir(directory) < 0) {
        std::puts("appmodreg_modules_open(): error in 'shlib_adddir()'");
        return;
    }
    for (const std::string& file : files)
        if (appmodule* module = load(file))
            link_once(self, module);
}

} // namespace

appmodreg* appmodreg_construct(appmodreg* self, const AppmodregConfig* config)
{
    list_init(&self->modules);
    if (*config->directory)
        appmodreg_modules_open(self, config->directory);
    for (const appmodule* module : members(self->modules, &appmodule::link))
        appmodule_startup(module);
    return self;
}

void appmodreg_destruct(appmodreg* self)
{
    for (const appmodule* module : members(self->modules, &appmodule::link))
        appmodule_shutdown(module);
    list_erase_seq(&self->modules, self->modules.first, nullptr);
    list_term(&self->modules);
}

} // namespace vek
