/*
 * Runs the configuration parser over strings and files and compares its whole effect as one
 * string. The printing client writes sections and rows as they arrive, the parser writes its error
 * messages to the same output, and the fixture appends the result, 1 or 0. An expected text
 * therefore fixes the contents and also the order of callbacks, messages and result. Cases cover
 * escapes, comments, error positions, stops requested by the client and lack of memory.
 */
#include <vek/objects/file.h>
#include <vek/objects/parser.h>
#include <vek/objects/sstream.h>

#include <support/files.h>
#include <support/heap.h>
#include <support/output.h>

#include <gtest/gtest.h>

#include <memory>

namespace vek::test {
namespace {

/// Prints what it is told. The value "user" is a user error, and "stop" asks for a stop.
const parsclt_ops printing{
    .section_begin = [](void*, parser* source) { std::printf("[%s]", str_text(&source->section)); },
    .section_end = [](void*, parser* source) { std::printf("[/%s]", str_text(&source->section)); },
    .record =
        [](void*, parser* source) {
            while (const strpair* variable = parser_getnextvar(source)) {
                std::printf("%s=%s,", str_text(&variable->first), str_text(&variable->second));
                // The loop goes on after a stop, so the rest of the row is still printed. A user
                // error leaves at once, without the closing bar.
                if (str_view(&variable->second) == "stop")
                    source->error = parser_stop;
                if (str_view(&variable->second) == "user") {
                    source->error = parser_user_error;
                    return;
                }
            }
            std::printf("|");
        },
};

class Parser : public testing::Test {
protected:
    // One reader serves all parses of a test, so a case that follows a failed one also shows that
    // nothing carries over.
    Parser() { parser_init(reader_.get()); }
    ~Parser() override { parser_term(reader_.get()); }

    /// What is printed, followed by the result.
    std::string parse(stream& input, size_t allocations = SIZE_MAX)
    {
        const parsclt client{nullptr, &printing};
        return printed_by([&] {
            // The parse is an argument of printf and so finishes first, which puts the result
            // behind everything the callbacks print.
            std::printf("%d", with_scarce_heap(allocations,
                                               [&] { return parser_work(reader_.get(), &client, &input); }));
        });
    }

    std::string parse(const Str& text, size_t allocations = SIZE_MAX)
    {
        sstream input;
        sstream_init(&input);
        // Declared after the stream is initialised, so that it is terminated once the result has
        // been computed.
        const ScopeExit closing([&] { sstream_term(&input); });
        sstream_open(&input, &text);
        return parse(input, allocations);
    }

private:
    const std::unique_ptr<parser> reader_ = std::make_unique<parser>();
};

TEST_F(Parser, ReadsAConfigurationFromAStringAndFromAFile)
{
    // The literal is split after \xFC because the d that follows would otherwise be read as
    // another hex digit. In the first row the backslashes keep the blank, semicolon and brackets
    // in the value, and the bare semicolon starts a comment.
    const std::string text = "; Line 3, inspection\r\n"
                             "\r\n"
                             "[Display] ; both screens\r\n"
                             "Name\tWidth  Title\r\n"
                             "main  640    Top\\ view\\;\\[1\\];front\r\n"
                             "   ; spare 0 none\r\n"
                             "side  320    \\tS\xFC"
                             "d[2]\\r\\n\r\n"
                             "[Unused_2]\n"
                             "[Camera]\n"
                             "\n"
                             "Name Path\n"
                             "cam1 data\\\\cam";
    const std::string expected = "[Display]Name=main,Width=640,Title=Top view;[1],|"
                                 "Name=side,Width=320,Title=\tS\xFC"
                                 "d[2]\r\n,|[/Display]"
                                 "[Unused_2][/Unused_2][Camera]Name=cam1,Path=data\\cam,|[/Camera]1";
    EXPECT_EQ(parse(text), expected);

    const Folder folder;
    // Opened as text, the file ends at the \x1A byte, so what is left over must not reach the
    // parser.
    folder.write("line.cfg", text + "\x1A left over");
    file input;
    file_init(&input);
    ASSERT_EQ(file_open(&input, (folder.path / "line.cfg").c_str(), "r"), 0);
    EXPECT_EQ(parse(input), expected);
    file_term(&input);
}

TEST_F(Parser, ASyntaxErrorPrintsItsLineAndColumn)
{
    // These 33 column names form a header that is refused, with the error placed at the start of
    // its line.
    std::string columns;
    for (int i = 0; i < 33; ++i)
        columns += "c ";

    const struct {
        std::string text;
        const char* before;
        int line;
        int column;
    } cases[] = {
        {"word", "", 1, 4},
        {"[a b]", "", 1, 2},
        {"[a", "", 1, 2},
        {"[ab] cde\n", "", 1, 5},
        {"[a][b]\n", "", 1, 3},
        {"\r\n\n\r\r\r\x7F", "", 5, 1},
        {"[s]\nA B\nmain\n", "[s]", 4, 1},
        {"[s]\nA B\nmain ;short", "[s]", 3, 5},
        {"[s]\nA B\n1 2\nab cd ef\n", "[s]A=1,B=2,|", 4, 4},
        {"[s]\nA\n1 [t]\n", "[s]", 3, 2},
        {"[s]\nA\nab\\x\n", "[s]", 3, 4},
        {"[s]\nA\nab\x01\n", "[s]", 3, 3},
        {"[s]\n" + columns, "[s]", 2, 1},
        {"[s]\nA\n" + std::string(65'536, 'x'), "[s]", 3, 65'536},
    };
    // Lines and columns count from 1. For "word" the error is at column 4, its last letter. Rows
    // completed before the error stay delivered, as A=1,B=2 shows.
    for (const auto& [text, before, line, column] : cases)
        EXPECT_EQ(parse(text), before + ("parser: syntax error in line " + std::to_string(line)) + ", col " +
                                   std::to_string(column) + "\n0")
            << text.substr(0, 40);
}

TEST_F(Parser, EndsWhereTheTextOrTheClientSays)
{
    // A value of 65,535 characters is accepted, while the syntax error cases refuse one that is a
    // single character longer.
    const std::string longest(65'535, 'x');
    // The last line needs no line end, and a lone backslash at the end of the text is dropped.
    // After a stop the row "more" still arrives, but neither the section's end nor section t does.
    const std::pair<std::string, std::string> cases[] = {
        {"", "1"},
        {"[s]", "1"},
        {"[]\n", "[][/]1"},
        {"[s]\nA [t]\nB\n1\\", "[s][/s][t]B=1,|[/t]1"},
        {"[s]\nA\n" + longest, "[s]A=" + longest + ",|[/s]1"},
        {"[s]\nA\nstop\nmore\n[t]\n", "[s]A=stop,|A=more,|1"},
        {"[s]\nA B C\n1 user 3\n4 5 6", "[s]A=1,B=user,parser: user error in section 's', attribute 2\n0"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parse(text), expected);
}

TEST_F(Parser, DeliversNoRowThatItHadNoMemoryFor)
{
    // This parse leaves the reader with room for a short row. The next one may allocate nothing,
    // so 2 still arrives, while longer is dropped whole and the result is 0.
    EXPECT_EQ(parse("[s]\nA\n1\n"), "[s]A=1,|[/s]1");
    EXPECT_EQ(parse("[s]\nA\n2\nlonger\n", 0), "[s]A=2,|0");
}

} // namespace
} // namespace vek::test
