// The parser of configuration texts.
//
//     [Display]        ; a section
//     Name  Width      ; its column names
//     main  640        ; one row for each line, with a value for each column
//     a\ b  320        ; escapes: \n \r \t, and \ before a blank, ; [ ] or \ itself
//
// The parser knows nothing of what the sections mean. It hands them to its client as it reads, so what the
// client has built before an error is the client's to undo.
#pragma once

#include <vek/objects/stream.h>
#include <vek/objects/strpair.h>

namespace vek {

struct varbuf {
    strpair* pairs;
    uint32_t count;
};

/// Allocates `count` empty pairs. 0, or -1 with none when memory runs out.
int varbuf_init(varbuf* self, uint32_t count);
void varbuf_term(varbuf* self);

struct parser;

/// A callback may read the parser's `section`, call parser_getnextvar() and set the parser's `error`.
struct parsclt_ops {
    void (*section_begin)(void* context, parser* source);
    void (*section_end)(void* context, parser* source);
    void (*record)(void* context, parser* source);
};

struct parsclt {
    void* context;
    const parsclt_ops* callbacks;
};

/// Values of `error`. Any negative one ends the parse at once; only the first two are printed.
inline constexpr int32_t parser_syntax_error = -1;
inline constexpr int32_t parser_user_error = -2;
inline constexpr int32_t parser_no_memory = -3;

/// Any positive `error` ends the parse, successfully, after the section's last row and without `section_end`.
inline constexpr int32_t parser_stop = 1;

/// Too large for the stack: it belongs in its owner.
struct parser {
    enum class Token : int32_t { End, LineBreak, Section, Word };
    static constexpr uint32_t most_columns = 32;
    static constexpr uint32_t longest_token = 65535;

    stream* input;
    int32_t line;
    int32_t column; ///< counts only comments and the characters of names, and of words after their first
    Token token;
    str section;
    char text[longest_token + 1];
    uint32_t text_length;
    const parsclt* client;
    varbuf variables; ///< {column name, value in the current row}
    uint32_t name_count;
    uint32_t next_variable;
    int32_t error;
};

/// If memory runs out here, every column name will be a syntax error.
void parser_init(parser* self);
void parser_term(parser* self);

/// Parses the whole text. 1 at its end or after a stop, 0 after an error.
int parser_work(parser* self, const parsclt* client, stream* input);

/// The next {column name, value} of the current row, or null after the last.
strpair* parser_getnextvar(parser* self);

} // namespace vek
