// Character streams: the one interface through which the parser and the image stores read and write.
// file.h and sstream.h have the library's own. A stream that is closed, or lacks an operation, gives -1.
#pragma once

#include <vek/objects/str.h>

namespace vek {

struct stream;

struct stream_ops : optable {
    /// The next byte, from 0 to 255; -1 at the end or on error.
    int (*getc)(stream* self);
    /// Steps back over the character just read and gives it, or -1.
    int (*ungetc)(stream* self, int character);
    /// `origin` is SEEK_SET, SEEK_CUR or SEEK_END. Non-zero on failure.
    int (*seek)(stream* self, int64_t offset, int origin);
    int64_t (*tell)(stream* self);
    /// Both give the number of bytes moved, or -1.
    int64_t (*write)(stream* self, const void* bytes, size_t count);
    int64_t (*read)(stream* self, void* bytes, size_t count);
};

struct stream : object {
    using Ops = stream_ops;
};

extern const lightspec class_stream;

/// One write, without a terminator. They give its result.
int64_t stream_write_str(stream* self, const str* text);
int64_t stream_write_char(stream* self, char character);

} // namespace vek
