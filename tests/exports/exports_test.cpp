// Every function that the library exports is named in a header, where a reader looks for it: written out, or
// on a line beside the macro that declares it. Whatever no header names is no one's API, and is not exported.
//
// A function counts by its bare name, the last part of its qualified name without arguments or template
// arguments (a constructor or destructor by its class's), and a header names it if it holds that name as a
// word. So overloads and the instances of a template are one name.
//
// The other way round, a public function that a header no longer names is no fault that this comparison
// could see. So published.txt lists the public functions that nothing in the project calls by name, and
// each of them must be exported.

#include <support/process.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace vek::test {
namespace {

/// Drops what stands between matching brackets, outermost pairs first.
std::string without_nested(std::string_view text, char open, char close)
{
    std::string kept;
    int depth = 0;
    for (const char c : text) {
        if (c == open)
            ++depth;
        else if (c == close && depth > 0)
            --depth;
        else if (depth == 0)
            kept += c;
    }
    return kept;
}

/// The bare name of a demangled function: "vek::str_assign(vek::str*, char const*)" gives "str_assign",
/// "vek::Hold::~Hold()" gives "Hold".
std::string bare_name(std::string_view demangled)
{
    const std::string name = without_nested(without_nested(demangled, '<', '>'), '(', ')');
    if (name.find("operator") != std::string::npos)
        return "operator";

    // The last word that is no qualifier: what precedes it is a template's result type.
    std::istringstream words(name);
    std::string word;
    for (std::string next; words >> next;)
        if (next != "const" && next != "volatile" && next != "&" && next != "&&")
            word = next;
    if (const size_t colons = word.rfind("::"); colons != std::string::npos)
        word.erase(0, colons + 2);
    if (!word.empty() && word[0] == '~')
        word.erase(0, 1);
    return word;
}

/// Whether a demangled function is one of ours, and not, say, a member of a standard container of our types.
bool in_vek(std::string_view demangled)
{
    const std::string name = without_nested(without_nested(demangled, '<', '>'), '(', ')');
    return name.starts_with("vek::") || name.find(" vek::") != std::string::npos;
}

/// The bare names of the functions that the library defines and exports.
std::set<std::string> exported_functions()
{
    Process nm({"sh", "-c", "nm -D --defined-only -C " + built("lib/libvek.so")});
    EXPECT_EQ(nm.wait(), 0) << nm.output();
    std::set<std::string> names;
    std::istringstream lines(nm.output());
    for (std::string line; std::getline(lines, line);) {
        // "<address> <type> <name>": T is a function of the library's own, W one that a header defined inline
        // or a template that it instantiated. Of the latter, those of the standard library are not ours.
        if (line.size() < 20 || line[18] != ' ')
            continue;
        const std::string_view demangled = std::string_view(line).substr(19);
        // A lambda's function has no name that anyone could call or search for.
        if (demangled.find("{lambda") != std::string_view::npos)
            continue;
        if (line[17] == 'T' || (line[17] == 'W' && in_vek(demangled)))
            names.insert(bare_name(demangled));
    }
    return names;
}

/// Every word of every header that is installed.
std::set<std::string> header_words()
{
    std::set<std::string> words;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VEK_SOURCE_DIR "/vek")) {
        if (entry.path().extension() != ".h")
            continue;
        std::ifstream in(entry.path());
        std::string word;
        for (char c; in.get(c);) {
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
                word += c;
            } else if (!word.empty()) {
                words.insert(word);
                word.clear();
            }
        }
    }
    return words;
}

TEST(Exports, BareNamesAreThoseThatAReaderSearchesFor)
{
    const std::pair<const char*, const char*> cases[] = {
        {"vek::str_assign(vek::str*, char const*)", "str_assign"},
        {"vek::Hold::~Hold()", "Hold"},
        {"vek::ListCursor::ListCursor(vek::list const*)", "ListCursor"},
        {"int vek::datacont_read<vek::str>(vek::datacont const*, std::conditional<true, unsigned int, "
         "vek::str>::type*)",
         "datacont_read"},
        {"vek::Srbdiag::print(vek::str const&) const", "print"},
        {"vek::geo_area(std::span<vek::dpnt const, 18446744073709551615ul>)", "geo_area"},
        {"vek::Nesting::operator bool() const", "operator"},
        {"vek::cltp const* const* vek::client_ports<>()", "client_ports"},
    };
    for (const auto& [demangled, name] : cases)
        EXPECT_EQ(bare_name(demangled), name) << demangled;
}

TEST(Exports, EveryExportedFunctionIsNamedInAHeader)
{
    const std::set<std::string> words = header_words();
    std::string unnamed;
    size_t count = 0;
    for (const std::string& name : exported_functions()) {
        if (!words.contains(name)) {
            unnamed += " " + name;
            ++count;
        }
    }
    EXPECT_EQ(count, 0u) << "exported, but named in no header:" << unnamed;
}

/// The names in published.txt, without its comments and blank lines.
std::vector<std::string> published_names()
{
    std::ifstream in(VEK_SOURCE_DIR "/tests/exports/published.txt");
    EXPECT_TRUE(in.is_open());
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            names.push_back(line);
    return names;
}

TEST(Exports, EveryPublishedFunctionIsExported)
{
    const std::set<std::string> exported = exported_functions();
    const std::vector<std::string> published = published_names();
    std::string missing;
    size_t count = 0;
    for (const std::string& name : published) {
        if (!exported.contains(name)) {
            missing += " " + name;
            ++count;
        }
    }
    EXPECT_GT(published.size(), 400u);
    EXPECT_EQ(count, 0u) << "published, but not exported:" << missing;
}

} // namespace
} // namespace vek::test
