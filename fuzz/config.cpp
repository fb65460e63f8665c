// The parser of configuration texts.
//
// The input is the text, up to a NUL, as a string stream reads it. What the parser hands its client is kept;
// after a successful parse it is written out again as a text of its own, canonical, with every character
// that could be taken for syntax escaped, and that text must parse to the same sections and rows. Words that
// the parser lets be empty (a backslash at the very end) have no text, and leave that check out. Programs
// read their configuration from a file of text, where the byte 0x1A ends it: the text, so written, must give
// what the text before its first 0x1A gives.
#include <vek/objects/file.h>
#include <vek/objects/parser.h>
#include <vek/objects/sstream.h>

#include "support/fuzz.h"

#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace vek;

// What the parser told its client, in order.
struct Event {
    enum class Kind { SectionBegin, Row, SectionEnd } kind;
    std::string section;
    std::vector<std::pair<std::string, std::string>> row;

    friend bool operator==(const Event&, const Event&) = default;
};

struct Heard {
    std::vector<Event> events;
    bool empty_word = false;
};

const parsclt_ops listening{
    .section_begin =
        [](void* context, parser* source) {
            static_cast<Heard*>(context)->events.push_back(
                {Event::Kind::SectionBegin, std::string(str_view(&source->section)), {}});
        },
    .section_end = [](void* context,
                      parser*) { static_cast<Heard*>(context)->events.push_back({Event::Kind::SectionEnd}); },
    .record =
        [](void* context, parser* source) {
            auto* heard = static_cast<Heard*>(context);
            Event row{Event::Kind::Row};
            while (const strpair* variable = parser_getnextvar(source)) {
                row.row.emplace_back(str_view(&variable->first), str_view(&variable->second));
                heard->empty_word |= row.row.back().first.empty() || row.row.back().second.empty();
            }
            heard->events.push_back(std::move(row));
        },
};

int parse(parser* reader, stream* input, Heard* heard)
{
    const parsclt client{heard, &listening};
    parser_init(reader);
    const int result = parser_work(reader, &client, input);
    parser_term(reader);
    return result;
}

int parse(parser* reader, std::string_view text, Heard* heard)
{
    const Str whole(text);
    VEK_FUZZ_CHECK(str_length(&whole) == text.size());
    sstream input;
    sstream_init(&input);
    VEK_FUZZ_CHECK(sstream_open(&input, &whole) == 0);
    const int result = parse(reader, &input, heard);
    sstream_term(&input);
    return result;
}

int parse_file(parser* reader, const std::filesystem::path& path, Heard* heard)
{
    file input;
    file_init(&input);
    VEK_FUZZ_CHECK(file_open(&input, path.c_str(), "r") == 0);
    const int result = parse(reader, &input, heard);
    file_term(&input);
    return result;
}

void append_word(std::string* text, std::string_view word)
{
    for (const char c : word) {
        switch (c) {
        case '\n': text->append("\\n"); break;
        case '\r': text->append("\\r"); break;
        case '\t': text->append("\\t"); break;
        case ' ':
        case ';':
        case '[':
        case ']':
        case '\\': text->push_back('\\'); [[fallthrough]];
        default: text->push_back(c);
        }
    }
}

// The canonical text of what was heard: sections, each with its column names and then its rows.
std::string written(const Heard& heard)
{
    std::string text;
    bool named = false;
    for (const Event& event : heard.events) {
        if (event.kind == Event::Kind::SectionBegin) {
            text.append("[").append(event.section).append("]\n");
            named = false;
        } else if (event.kind == Event::Kind::Row) {
            for (const auto& [name, value] : event.row) {
                if (!named) {
                    append_word(&text, name);
                    text.push_back(' ');
                }
            }
            if (!named)
                text.push_back('\n');
            named = true;
            for (const auto& [name, value] : event.row) {
                append_word(&text, value);
                text.push_back('\t');
            }
            text.push_back('\n');
        }
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto reader = std::make_unique<parser>();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));

    Heard first;
    const int result = parse(reader.get(), text, &first);

    static const std::filesystem::path path = fuzz::scratch_path("given.cfg");
    fuzz::write_file(path, std::span(data, text.size()));
    Heard in_file;
    const size_t mark = text.find('\x1A');
    if (mark == std::string_view::npos) {
        VEK_FUZZ_CHECK(parse_file(reader.get(), path, &in_file) == result);
        VEK_FUZZ_CHECK(in_file.events == first.events);
    } else {
        Heard before_mark;
        const int cut_result = parse(reader.get(), text.substr(0, mark), &before_mark);
        VEK_FUZZ_CHECK(parse_file(reader.get(), path, &in_file) == cut_result);
        VEK_FUZZ_CHECK(in_file.events == before_mark.events);
    }

    if (result != 1 || first.empty_word)
        return 0;
    const std::string canonical = written(first);
    Heard second;
    VEK_FUZZ_CHECK(parse(reader.get(), canonical, &second) == 1);
    VEK_FUZZ_CHECK(second.events == first.events);
    return 0;
}
