/*
 * Writes a string or a single character with one call of the stream's own write operation, passing
 * on its result.
 */
#include <vek/objects/stream.h>

namespace vek {

constinit const lightspec class_stream{"stream", nullptr, nullptr};

int64_t stream_write_str(stream* self, const str* text)
{
    return ops(self).write(self, str_text(text), str_length(text));
}

int64_t stream_write_char(stream* self, char character)
{
    return ops(self).write(self, &character, 1);
}

} // namespace vek
