/*
 * Checks the file and string streams through their common table of operations. File pairs a stream
 * with a folder of its own, and the tests write, reopen, seek and read back there. Others try a
 * directory, a full device and a stream that is not open, each of which has to report -1. The
 * string stream test shows that a later change to the source text does not reach the reader.
 */
#include <vek/objects/file.h>
#include <vek/objects/sstream.h>

#include <support/files.h>

#include <gtest/gtest.h>

namespace vek::test {
namespace {

/// A file stream and a path for it, both gone at the end.
struct File : file {
    const Folder folder;
    const std::string path = folder.path / "stream";

    File() { file_init(this); }
    // The body runs before the members are destroyed, so the file is terminated while its folder
    // still exists.
    ~File() { file_term(this); }

    std::string rest()
    {
        std::string bytes(64, '\0');
        // Cuts the buffer to what was read, which is at most 64 bytes from the current position.
        bytes.resize(ops(this).read(this, bytes.data(), bytes.size()));
        return bytes;
    }
};

TEST(FileStream, ReadsBackWhatItWroteAndTextEndsAtTheMark)
{
    File stream;
    const Str text = "ab\x1Az";
    ASSERT_EQ(file_open(&stream, stream.path.c_str(), "wb+"), 0);
    EXPECT_EQ(stream_write_str(&stream, &text), 4);
    EXPECT_EQ(stream_write_char(&stream, '!'), 1);
    EXPECT_EQ(file_sync(&stream), 0);

    // Asking for the open path again succeeds without truncating, and another path is refused. The
    // position stays at 5.
    EXPECT_EQ(file_open(&stream, stream.path.c_str(), "w"), 0);
    EXPECT_EQ(file_open(&stream, "/dev/null", "r"), -1);
    EXPECT_EQ(ops(&stream).tell(&stream), 5) << "neither touches the open file";
    // Four back from 5 is position 1, so reading resumes at b. In binary mode the \x1A is an
    // ordinary byte.
    EXPECT_EQ(ops(&stream).seek(&stream, -4, SEEK_CUR), 0);
    EXPECT_EQ(stream.rest(), "b\x1Az!");
    file_close(&stream);

    ASSERT_EQ(file_open(&stream, stream.path.c_str(), "r"), 0);
    EXPECT_EQ(stream.rest(), "ab");
    EXPECT_EQ(ops(&stream).getc(&stream), -1);
}

TEST(FileStream, RefusesADirectoryAndReportsAFullDisk)
{
    File stream;
    EXPECT_EQ(file_open(&stream, "/", "r"), -1);
    EXPECT_EQ(str_view(&stream.name), "/");
    EXPECT_EQ(ops(&stream).getc(&stream), -1);
    EXPECT_EQ(stream_write_char(&stream, 'x'), -1);
    EXPECT_EQ(file_sync(&stream), -1);

    ASSERT_EQ(file_open(&stream, "/dev/full", "wb"), 0);
    for (const Str text : {std::string("buffered"), std::string(1 << 16, 'x')}) {
        // The short text may sit in the buffer until the sync, so the write's own result is not
        // checked.
        stream_write_str(&stream, &text);
        EXPECT_EQ(file_sync(&stream), -1);
    }
}

TEST(StringStream, ReadsTheTextAsItWasWhenOpened)
{
    sstream stream;
    sstream_init(&stream);
    const stream_ops& operations = ops(&stream);
    Str text = "a\xFF";
    ASSERT_EQ(sstream_open(&stream, &text), 0);
    EXPECT_EQ(sstream_open(&stream, &text), -1);
    // Changes the source after opening; the reads below still have to deliver its old bytes.
    str_assign(&text, "z");

    // Nothing has been read yet, so there is no character to put back.
    EXPECT_EQ(operations.ungetc(&stream, 'x'), -1);
    EXPECT_EQ(operations.ungetc(&stream, operations.getc(&stream)), 'a');
    // The byte 0xFF must come out as 255 and not be mistaken for the -1 that marks the end.
    for (const int expected : {int{'a'}, 255, -1, -1})
        EXPECT_EQ(operations.getc(&stream), expected);
    EXPECT_EQ(stream_write_char(&stream, 'x'), -1);
    sstream_term(&stream);
}

} // namespace
} // namespace vek::test
