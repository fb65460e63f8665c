// The stream that reads a string, up to its first NUL. It offers `getc` and `ungetc` only.
// It shares the text, so the string it was opened on may change or go while it reads.
#pragma once

#include <vek/objects/stream.h>

namespace vek {

struct sstream : stream {
    str text;
    const char* start; ///< null while closed
    const char* current;
};

extern const lightspec class_sstream;
extern const stream_ops vspec_sstream;

void sstream_init(sstream* self);
void sstream_term(sstream* self);

/// 0, or -1 if the stream is open already.
int sstream_open(sstream* self, const str* text);
void sstream_close(sstream* self);

} // namespace vek
