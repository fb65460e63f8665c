// The stream over a buffered file of the C library.
//
// A file opened without "b" in its mode is text, and the byte 0x1A ends it: some editors leave that mark
// behind a configuration's last line.
#pragma once

#include <vek/objects/stream.h>

#include <cstdio>

namespace vek {

struct file : stream {
    str name;          ///< the path last given to file_open(), kept after closing
    std::FILE* handle; ///< null while closed
    bool is_text;
};

extern const lightspec class_file;
extern const stream_ops vspec_file;

void file_init(file* self);
void file_term(file* self);

/// Opens `path` in a mode of fopen(). 0 or -1; a directory is refused.
/// A file that is open stays as it is, and gives 0 only for the very path it was opened with.
int file_open(file* self, const char* path, const char* mode);

void file_close(file* self);

/// Ends the file at the current position. 0 or -1.
int file_cut(file* self);

/// Puts everything written on the disk. -1 if the file is closed or a write since the last sync was lost.
int file_sync(file* self);

} // namespace vek
