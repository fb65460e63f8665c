/*
 * Reads a string through a pointer that moves between the start of the text and its NUL. After
 * init, open shares the text and sets both pointers. Close only nulls them, so the text stays held
 * until the next open or term.
 */
#include <vek/objects/sstream.h>

namespace vek {

namespace {

int sstream_getc(sstream* self)
{
    if (!self->start || *self->current == '\0')
        return -1;
    // Through uint8_t, so that a byte 0xFF gives 255 and not the -1 that means the end.
    return static_cast<uint8_t>(*self->current++);
}

int sstream_ungetc(sstream* self, int character)
{
    // Also true while closed, when both pointers are null.
    if (self->current == self->start)
        return -1;
    --self->current;
    return character;
}

int refuse()
{
    return -1;
}

} // namespace

constinit const lightspec class_sstream{"sstream", &vspec_sstream, &class_stream};
constinit const stream_ops vspec_sstream{{&class_sstream}, adapt<sstream_getc>, adapt<sstream_ungetc>,
                                         adapt<refuse>,    adapt<refuse>,       adapt<refuse>,
                                         adapt<refuse>};

void sstream_init(sstream* self)
{
    *self = {};
    self->vspec = &vspec_sstream;
}

void sstream_term(sstream* self)
{
    sstream_close(self);
    str_term(&self->text);
}

int sstream_open(sstream* self, const str* text)
{
    if (self->start)
        return -1;
    str_copy(&self->text, text);
    self->start = self->current = str_text(&self->text);
    return 0;
}

void sstream_close(sstream* self)
{
    self->start = self->current = nullptr;
}

} // namespace vek
