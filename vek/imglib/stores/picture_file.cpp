/*
 * Looks at what lies under a path before opening it, then turns the requested access into a mode
 * string; an entry that is neither regular nor missing gives -1.
 */
#include <vek/imglib/stores/picture_file.h>
#include <vek/objects/scope.h>

#include <filesystem>

namespace vek {

namespace {

int open_existing(file* self, const char* path, FileAccess access)
{
    if (access == FileAccess::replace)
        return file_open(self, path, "wb+");
    // A file that refuses writing falls through to "rb", so success does not promise a writable
    // handle.
    if (access != FileAccess::read && file_open(self, path, "rb+") == 0)
        return 0;
    return file_open(self, path, "rb");
}

} // namespace

int picture_file_open(file* self, const char* path, FileAccess access)
{
    if (!path)
        return -1;
    return catch_no_memory([&] {
        using std::filesystem::file_type;
        std::error_code error;
        const file_type type = std::filesystem::status(path, error).type();
        if (type == file_type::regular)
            return open_existing(self, path, access);
        const bool may_create = access == FileAccess::update_or_create || access == FileAccess::replace;
        return type == file_type::not_found && may_create ? file_open(self, path, "wb+") : -1;
    });
}

bool picture_file_is(const file* self, const char* path)
{
    // Compares the text: "a.jpg" and "./a.jpg" count as different.
    return self->handle && path && str_view(&self->name) == path;
}

} // namespace vek
