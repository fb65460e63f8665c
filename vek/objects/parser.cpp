#include <vek/objects/parser.h>

#include <cstdio>
#include <cstdlib>
#include <span>

// The functions that read give false once the parser's error state says why they cannot go on.

namespace vek {

namespace {

using Token = parser::Token;

constexpr int end_of_text = -1;
constexpr int delete_character = 127;

bool fail(parser* self, int32_t error = parser_syntax_error)
{
    self->error = error;
    return false;
}

// Characters

int read(parser* self)
{
    return ops(self->input).getc(self->input);
}

void unread(parser* self, int character)
{
    if (character != end_of_text)
        ops(self->input).ungetc(self->input, character);
}

bool is_blank(int c)
{
    return c == ' ' || c == '\t';
}

bool is_line_break(int c)
{
    return c == '\n' || c == '\r';
}

bool ends_word(int c)
{
    return c == end_of_text || c == ';' || is_blank(c) || is_line_break(c);
}

bool is_name_character(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Tokens

bool store(parser* self, int character)
{
    if (self->text_length == parser::longest_token)
        return fail(self);
    self->text[self->text_length++] = static_cast<char>(character);
    self->text[self->text_length] = '\0';
    return true;
}

void begin_text(parser* self, Token token)
{
    self->token = token;
    self->text_length = 0;
    self->text[0] = '\0';
}

void skip_comment(parser* self)
{
    int c = read(self);
    while (c != end_of_text && !is_line_break(c))
        c = read(self);
    unread(self, c);
    ++self->column;
}

/// LF, CR, CR LF and LF CR are one line break each.
void read_line_break(parser* self, int first)
{
    if (const int second = read(self); !is_line_break(second) || second == first)
        unread(self, second);
    self->token = Token::LineBreak;
    ++self->line;
    self->column = 1;
}

bool read_section_name(parser* self)
{
    begin_text(self, Token::Section);
    int c = read(self);
    for (; is_name_character(c); c = read(self)) {
        if (!store(self, c))
            return false;
        ++self->column;
    }
    return c == ']' || fail(self);
}

bool read_escape(parser* self)
{
    const int c = read(self);
    if (c == end_of_text)
        return true;
    ++self->column;
    switch (c) {
    case 'n': return store(self, '\n');
    case 'r': return store(self, '\r');
    case 't': return store(self, '\t');
    case ' ':
    case ';':
    case '[':
    case ']':
    case '\\': return store(self, c);
    default: return fail(self);
    }
}

bool add_to_word(parser* self, int c)
{
    if (c < ' ' || c == delete_character)
        return fail(self);
    return c == '\\' ? read_escape(self) : store(self, c);
}

bool read_word(parser* self, int c)
{
    begin_text(self, Token::Word);
    while (add_to_word(self, c)) {
        c = read(self);
        if (ends_word(c)) {
            unread(self, c);
            return true;
        }
        ++self->column;
    }
    return false;
}

bool advance(parser* self)
{
    int c = read(self);
    for (; is_blank(c) || c == ';'; c = read(self))
        if (c == ';')
            skip_comment(self);

    if (c == end_of_text)
        self->token = Token::End;
    else if (is_line_break(c))
        read_line_break(self, c);
    else
        return c == '[' ? read_section_name(self) : read_word(self, c);
    return true;
}

// Sections

bool skip_line_breaks(parser* self)
{
    while (self->token == Token::LineBreak)
        if (!advance(self))
            return false;
    return true;
}

/// Moves the token's text into `destination` and goes on to the next token.
bool take(parser* self, str* destination)
{
    if (str_assign_view(destination, {self->text, self->text_length}) < 0)
        return fail(self, parser_no_memory);
    return advance(self);
}

bool tell_client(parser* self, auto parsclt_ops::*callback)
{
    (self->client->callbacks->*callback)(self->client->context, self);
    return self->error >= 0;
}

bool read_column_names(parser* self)
{
    if (!skip_line_breaks(self))
        return false;
    while (self->token == Token::Word) {
        if (self->name_count == self->variables.count)
            return fail(self);
        if (!take(self, &self->variables.pairs[self->name_count++].first))
            return false;
    }
    return true;
}

bool read_row(parser* self)
{
    for (strpair& variable : std::span(self->variables.pairs, self->name_count)) {
        if (self->token != Token::Word)
            return fail(self);
        if (!take(self, &variable.second))
            return false;
    }
    if (self->token != Token::LineBreak && self->token != Token::End)
        return fail(self);
    self->next_variable = 0;
    return tell_client(self, &parsclt_ops::record);
}

bool read_rows(parser* self)
{
    while (skip_line_breaks(self)) {
        if (self->token != Token::Word)
            return true;
        if (!read_row(self))
            return false;
    }
    return false;
}

/// Reads from a section's name to the next one. False also after a stop.
bool read_section(parser* self)
{
    self->name_count = self->next_variable = 0;
    if (!take(self, &self->section))
        return false;
    if (self->token == Token::End)
        return true;
    if (self->token != Token::LineBreak)
        return fail(self);

    return advance(self) && tell_client(self, &parsclt_ops::section_begin) && read_column_names(self) &&
           read_rows(self) && self->error == 0 && tell_client(self, &parsclt_ops::section_end);
}

void read_sections(parser* self)
{
    if (!advance(self) || !skip_line_breaks(self))
        return;
    if (self->token == Token::Word)
        fail(self);
    while (self->token == Token::Section)
        if (!read_section(self))
            return;
}

void report_error(const parser* self)
{
    if (self->error == parser_syntax_error)
        std::printf("parser: syntax error in line %d, col %d\n", self->line, self->column);
    else if (self->error == parser_user_error)
        std::printf("parser: user error in section '%s', attribute %u\n", str_text(&self->section),
                    self->next_variable);
}

} // namespace

int varbuf_init(varbuf* self, uint32_t count)
{
    self->pairs = static_cast<strpair*>(std::calloc(count, sizeof(strpair)));
    self->count = self->pairs ? count : 0;
    return self->pairs ? 0 : -1;
}

void varbuf_term(varbuf* self)
{
    for (strpair& pair : std::span(self->pairs, self->count))
        Value<strpair>::term(&pair);
    std::free(self->pairs);
    *self = {};
}

void parser_init(parser* self)
{
    *self = {.line = 1, .column = 1};
    varbuf_init(&self->variables, parser::most_columns);
}

void parser_term(parser* self)
{
    varbuf_term(&self->variables);
    str_term(&self->section);
}

int parser_work(parser* self, const parsclt* client, stream* input)
{
    self->client = client;
    self->input = input;
    self->line = self->column = 1;
    self->error = 0;

    read_sections(self);
    self->client = nullptr;
    if (self->error >= 0)
        return 1;
    report_error(self);
    self->error = 0;
    return 0;
}

strpair* parser_getnextvar(parser* self)
{
    return self->next_variable < self->name_count ? &self->variables.pairs[self->next_variable++] : nullptr;
}

} // namespace vek
