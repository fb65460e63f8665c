#include <vek/objects/scope.h>
#include <vek/os/shlib.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

namespace vek {

namespace {

using Path = std::filesystem::path;

constexpr char shlib_ext[] = ".so";

/// The latest first.
std::vector<Path>& added_directories()
{
    static std::vector<Path> directories;
    return directories;
}

Path program_directory()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

Path library_directory()
{
    // The loader noted the origin as an absolute path, so a later change of directory does no harm.
    Dl_info info;
    void* library = nullptr;
    char origin[PATH_MAX];
    const bool known =
        dladdr1(shlib_ext, &info, &library, RTLD_DL_LINKMAP) && dlinfo(library, RTLD_DI_ORIGIN, origin) == 0;
    return known ? origin : "";
}

/// A broken link counts: it must fail to load, not let a namesake elsewhere stand in.
bool is_present(const Path& file)
{
    std::error_code error;
    return exists(symlink_status(file, error));
}

/// Where the file is, or its name unchanged if the loader must look for it.
Path locate(const char* file)
{
    if (std::strchr(file, '/'))
        return file;
    std::vector<Path> directories = added_directories();
    directories.push_back(program_directory());
    directories.push_back(library_directory());
    for (const Path& directory : directories)
        if (!directory.empty() && is_present(directory / file))
            return directory / file;
    return file;
}

void* report_unloadable(const char* file, int error, const char* reason)
{
    std::printf("shlib_open(): error %d occured while loading %s\n%s\n", error, file, reason);
    return nullptr;
}

} // namespace

void* shlib_open(const char* file)
{
    Path path;
    if (catch_no_memory([&] { path = locate(file); }) < 0)
        return report_unloadable(file, ENOMEM, std::strerror(ENOMEM));
    if (void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE))
        return library;
    // The loader leaves no errno of its own.
    return report_unloadable(file, access(path.c_str(), F_OK) == 0 ? ENOEXEC : ENOENT, dlerror());
}

void* shlib_getsymb(void* library, const char* name)
{
    return library ? dlsym(library, name) : nullptr;
}

int shlib_close(void* library)
{
    return library && dlclose(library) == 0;
}

const char* shlib_getext()
{
    return shlib_ext;
}

int shlib_adddir(const char* directory)
{
    Path absolute;
    std::error_code error;
    if (catch_no_memory([&] { absolute = std::filesystem::absolute(*directory ? directory : ".", error); }) <
            0 ||
        error) {
        std::printf("shlib_addir(): unable to create absolute path of '%s'\n", directory);
        return -1;
    }
    if (catch_no_memory([&] { added_directories().insert(added_directories().begin(), absolute); }) < 0) {
        std::printf("shlib_addir(): unable to add '%s' to 'PATH'\n", absolute.c_str());
        return -1;
    }
    return 0;
}

} // namespace vek
