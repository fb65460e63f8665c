/*
 * Checks the intrusive list and, in a last test, the allocation trace. A test links letters that
 * lie inside the list object, rearranges them through the list functions and compares what spelled
 * returns with a short word. Because spelled also walks backwards and checks the count, a change
 * that mends one link direction alone shows up. The trace is shared by the whole process, unlike
 * the lists.
 */
#include <vek/objects/list.h>
#include <vek/objects/memtrace.h>

#include <gtest/gtest.h>

#include <string>

namespace vek::test {
namespace {

struct Letter : lnode {
    char name;
};

/// A list of the letters a to e.
struct Letters : list {
    Letter all[5];

    Letters() : list{}
    {
        for (char name = 'a'; Letter & letter : all) {
            letter.name = name++;
            list_insert(this, nullptr, &letter);
        }
    }

    // There is no range check, so name has to be a letter from a to e.
    Letter* operator[](char name) { return &all[name - 'a']; }
};

std::string spelled(const list& letters)
{
    std::string forwards, backwards;
    for (const Letter* letter : nodes<Letter>(letters))
        forwards += letter->name;
    // Following prev from the last node and putting each name in front yields the same word as the
    // forward walk if both link directions agree.
    for (const lnode* node = letters.last; node; node = node->prev)
        backwards.insert(0, 1, static_cast<const Letter*>(node)->name);
    EXPECT_EQ(backwards, forwards);
    EXPECT_EQ(letters.count, forwards.size());
    return forwards;
}

TEST(List, MovesNodesAndRunsInOrder)
{
    Letters letters;
    // The second argument is the node to insert before, and null means the end: c goes before a,
    // giving cabde, and e stays last.
    list_move(&letters, letters['a'], letters['c']);
    list_move(&letters, nullptr, letters['e']);
    EXPECT_EQ(spelled(letters), "cabde");
    // The sequence runs from c up to but not including b, so "ca" leaves the front of cabde and
    // lands behind e.
    list_splice_seq(&letters, nullptr, &letters, letters['c'], letters['b']);
    EXPECT_EQ(spelled(letters), "bdeca");

    list other{};
    list_splice(&other, nullptr, &letters, letters['b']);
    list_splice_seq(&other, letters['b'], &letters, letters['e'], nullptr);
    EXPECT_EQ(spelled(letters), "d");
    EXPECT_EQ(spelled(other), "ecab");
    list_erase_seq(&other, letters['c'], letters['b']);
    EXPECT_EQ(spelled(other), "eb");
}

TEST(List, AWalkVisitsWhatIsStillThereAndNothingAppended)
{
    // While the walk stands on b, a nested walk unlinks these letters, and then appends them again.
    const std::pair<std::string, const char*> cases[] = {{"b", "abcde"}, {"c", "abde"},  {"e", "abcd"},
                                                         {"de", "abc"},  {"bcd", "abe"}, {"abcde", "ab"}};
    for (const auto& [moved, expected] : cases) {
        Letters letters;
        std::string visited;
        for (const Letter* letter : nodes<Letter>(letters)) {
            visited += letter->name;
            if (visited != "ab")
                continue;
            // The nested walk moves the node it stands on. If it followed appended nodes it would
            // meet them again and append them forever.
            for (Letter* inner : nodes<Letter>(letters))
                if (moved.find(inner->name) != moved.npos)
                    list_splice(&letters, nullptr, &letters, inner);
        }
        EXPECT_EQ(visited, expected) << moved;
    }
}

TEST(AllocationTrace, ListsRecordsByNameAndThenByAge)
{
    EXPECT_EQ(memtrace_first(), nullptr);
    // Static, because the trace keeps pointing at the records after the test has returned.
    static memtrace records[3];
    memtrace_init(&records[0], "b");
    memtrace_init(&records[1], "a");
    memtrace_init(&records[2], "b");
    // The walk ended on the empty trace above, and adding records does not restart it.
    EXPECT_EQ(memtrace_next(), nullptr);
    EXPECT_EQ(memtrace_first(), &records[1]);
    EXPECT_EQ(memtrace_next(), &records[0]);
    EXPECT_EQ(memtrace_next(), &records[2]);
    EXPECT_EQ(memtrace_next(), nullptr);
}

} // namespace
} // namespace vek::test
