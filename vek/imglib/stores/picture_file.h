// How the stores open their files. Only regular files hold pictures: a device would pass for an empty file,
// and a pipe would block.
#pragma once

#include <vek/objects/file.h>

namespace vek {

enum class FileAccess {
    read,
    update,           ///< an existing file; for reading only if it cannot be written
    update_or_create, ///< the same, or a new one if there is none
    replace,
};

/// Opens a closed file. 0 or -1.
int picture_file_open(file* self, const char* path, FileAccess access);

/// Whether the file is open, and by that very path.
bool picture_file_is(const file* self, const char* path);

} // namespace vek
