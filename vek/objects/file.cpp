#include <vek/objects/file.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vek {

namespace {

constexpr int end_of_text_mark = 0x1A;

bool is_directory(std::FILE* handle)
{
    struct stat status;
    return fstat(fileno(handle), &status) == 0 && S_ISDIR(status.st_mode);
}

int file_getc(file* self)
{
    if (!self->handle)
        return -1;
    const int character = std::getc(self->handle);
    if (!self->is_text || character != end_of_text_mark)
        return character;
    std::ungetc(character, self->handle); // so that the next read ends here too
    return -1;
}

int file_ungetc(file* self, int character)
{
    return self->handle ? std::ungetc(character, self->handle) : -1;
}

int file_seek(file* self, int64_t offset, int origin)
{
    return self->handle ? std::fseek(self->handle, offset, origin) : -1;
}

int64_t file_tell(file* self)
{
    return self->handle ? std::ftell(self->handle) : -1;
}

int64_t file_write(file* self, const void* bytes, size_t count)
{
    if (!self->handle)
        return -1;
    return count ? std::fwrite(bytes, 1, count, self->handle) : 0;
}

size_t read_text(file* self, uint8_t* bytes, size_t count)
{
    for (size_t done = 0; done < count; ++done) {
        const int character = file_getc(self);
        if (character < 0)
            return done;
        bytes[done] = character;
    }
    return count;
}

int64_t file_read(file* self, uint8_t* bytes, size_t count)
{
    if (!self->handle)
        return -1;
    if (self->is_text)
        return read_text(self, bytes, count);
    return count ? std::fread(bytes, 1, count, self->handle) : 0;
}

} // namespace

constinit const lightspec class_file{"file", &vspec_file, &class_stream};
constinit const stream_ops vspec_file{{&class_file},    adapt<file_getc>, adapt<file_ungetc>,
                                      adapt<file_seek>, adapt<file_tell>, adapt<file_write>,
                                      adapt<file_read>};

void file_init(file* self)
{
    *self = {};
    self->vspec = &vspec_file;
}

void file_term(file* self)
{
    file_close(self);
    str_term(&self->name);
}

int file_open(file* self, const char* path, const char* mode)
{
    if (self->handle)
        return path && str_view(&self->name) == path ? 0 : -1;
    if (str_assign(&self->name, path) < 0)
        return -1;

    self->handle = std::fopen(str_text(&self->name), mode);
    if (!self->handle)
        return -1;
    if (is_directory(self->handle)) {
        file_close(self);
        errno = EISDIR;
        return -1;
    }
    fcntl(fileno(self->handle), F_SETFD, FD_CLOEXEC);
    self->is_text = !std::strchr(mode, 'b');
    return 0;
}

void file_close(file* self)
{
    if (std::FILE* handle = std::exchange(self->handle, nullptr))
        std::fclose(handle);
}

int file_cut(file* self)
{
    if (!self->handle || std::fflush(self->handle) != 0)
        return -1;
    return ftruncate(fileno(self->handle), std::ftell(self->handle));
}

int file_sync(file* self)
{
    if (!self->handle)
        return -1;
    const bool lost = std::fflush(self->handle) != 0 || std::ferror(self->handle);
    std::clearerr(self->handle);
    if (lost)
        return -1;

    // A pipe or a terminal has no disk behind it, and says so with EINVAL.
    return fsync(fileno(self->handle)) == 0 || errno == EINVAL ? 0 : -1;
}

} // namespace vek
