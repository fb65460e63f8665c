// The text forms of values: of every field type, and of record tables.
//
// The first byte picks a field type, or a table one past the last; the rest is the text, up to a NUL, as
// configurations and record texts give no text beyond one. A table's text is its descriptor ("a:int32,...")
// up to the first line break, whose own text must read back the same, and then its records ("{1,x}{2,y}").
// Readers also promise that a text they refuse changes nothing: a text after a further line break is read
// over the value that the text before it gave.
// Readers are lenient, so few texts are canonical, but what a writer makes is: it must read back to the same
// value, on the wire the same bytes, and be written again as the same text. Left out are what writers fail on
// (fields that a table's text does not cover), "nan" (whose sign and payload are not written), and the tables
// whose text cannot be read back by design: nothing is escaped and an empty piece is skipped, so a string
// that is empty or holds a comma or a brace moves the fields after it. A truth value is written unsigned but
// read signed, so one above 2^31 - 1 comes back as that: where a type holds truth values, texts are compared
// one round later.
#include <vek/data/dbattr.h>
#include <vek/data/dtype.h>
#include <vek/data/mrcrd.h>
#include <vek/data/rcrddscr.h>
#include <vek/objects/str.h>

#include "support/fuzz.h"

#include <algorithm>
#include <string_view>

namespace {

using namespace vek;

size_t field_type_count()
{
    size_t count = 0;
    while (dbtype_tbl[count].name)
        ++count;
    return count;
}

// One field of one type, alone in a record.
class Field {
public:
    explicit Field(const lightspec* type) : record_(64)
    {
        dbattr_init(&accessor_, type, 0);
        VEK_FUZZ_CHECK(ops(&accessor_).valsize(&accessor_) <= record_.size() * sizeof(std::max_align_t));
        VEK_FUZZ_CHECK(ops(&accessor_).val_init(&accessor_, record_.data()) >= 0);
    }
    ~Field()
    {
        ops(&accessor_).val_term(&accessor_, record_.data());
        dbattr_term(&accessor_);
    }
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    int read(const str* text) { return ops(&accessor_).val_sset(&accessor_, record_.data(), text); }
    int write(str* text) const { return ops(&accessor_).val_sget(&accessor_, record_.data(), text); }

    fuzz::Bytes wire() const
    {
        fuzz::BytePort port;
        VEK_FUZZ_CHECK(ops(&accessor_).val_push(&accessor_, record_.data(), &port) >= 0);
        return port.pushed();
    }

private:
    dbattr accessor_;
    std::vector<std::max_align_t> record_;
};

// A text after a line break is read over the value of the text before it: if that read fails, it changes
// nothing.
void check_failure(const lightspec* type, std::string_view text)
{
    const size_t line_break = text.find('\n');
    if (line_break == std::string_view::npos)
        return;
    const Str before(text.substr(0, line_break)), after(text.substr(line_break + 1));
    Field field(type);
    field.read(&before);
    const fuzz::Bytes was = field.wire();
    if (field.read(&after) < 0)
        VEK_FUZZ_CHECK(fuzz::same_bytes(field.wire(), was));
}

// The same value, read again from the text it was written as.
void check_field(const lightspec* type, std::string_view text)
{
    check_failure(type, text);
    const Str given(text);
    Field first(type);
    if (first.read(&given) < 0)
        return;
    Str written;
    if (first.write(&written) < 0)
        return;
    const auto round = [type](const str* text, str* again) {
        Field next(type);
        VEK_FUZZ_CHECK(next.read(text) >= 0);
        VEK_FUZZ_CHECK(next.write(again) >= 0);
        return next.wire();
    };
    Str again;
    const fuzz::Bytes wire = round(&written, &again);
    if (str_view(&written).find("nan") == std::string_view::npos)
        VEK_FUZZ_CHECK(fuzz::same_bytes(wire, first.wire()));
    if (type == &class_dbBool) {
        str_swap(&written, &again);
        round(&written, &again);
    }
    VEK_FUZZ_CHECK(fuzz::same_text(str_view(&again), str_view(&written)));
}

fuzz::Bytes wire_of(const mrcrd* table)
{
    fuzz::BytePort port;
    VEK_FUZZ_CHECK(mrcrd_push(table, &port) >= 0);
    return port.pushed();
}

// The descriptor's own text reads back as the same descriptor.
void check_descriptor(const rcrddscr* dscr)
{
    Str written;
    VEK_FUZZ_CHECK(rcrddscr_tostr(dscr, &written) >= 0);
    Rcrddscr again;
    VEK_FUZZ_CHECK(rcrddscr_from_str(&again, &written) >= 0 || str_empty(&written));
    Str rewritten;
    VEK_FUZZ_CHECK(rcrddscr_tostr(&again, &rewritten) >= 0);
    VEK_FUZZ_CHECK(fuzz::same_text(str_view(&rewritten), str_view(&written)));
    fuzz::BytePort wire, wire_again;
    VEK_FUZZ_CHECK(rcrddscr_push(dscr, &wire) >= 0 && rcrddscr_push(&again, &wire_again) >= 0);
    VEK_FUZZ_CHECK(fuzz::same_bytes(wire_again.pushed(), wire.pushed()));
}

// Whether each record's text has one non-empty piece for each field, and no brace or comma inside a piece.
bool pieces_fit(std::string_view text, uint32_t fields, uint32_t records)
{
    const auto count = [text](char wanted) { return static_cast<size_t>(std::ranges::count(text, wanted)); };
    if (fields == 0 || count('{') != records || count('}') != records ||
        count(',') != size_t{records} * (fields - 1))
        return false;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if ((text[i] == '{' || text[i] == ',') && (text[i + 1] == ',' || text[i + 1] == '}'))
            return false;
    return true;
}

void check_table(std::string_view text)
{
    const size_t line_break = std::min(text.find('\n'), text.size());
    const Str fields(text.substr(0, line_break));
    const Str records(text.substr(std::min(line_break + 1, text.size())));
    Rcrddscr dscr;
    if (rcrddscr_from_str(&dscr, &fields) < 0)
        return;
    check_descriptor(&dscr);

    Mrcrd first;
    VEK_FUZZ_CHECK(mrcrd_redef(&first, &dscr) >= 0);
    if (const size_t second_break = str_view(&records).find('\n'); second_break != std::string_view::npos) {
        const Str before(str_view(&records).substr(0, second_break));
        const Str after(str_view(&records).substr(second_break + 1));
        Mrcrd table;
        VEK_FUZZ_CHECK(mrcrd_redef(&table, &dscr) >= 0);
        str_to_mrcrd(&before, &table);
        const fuzz::Bytes was = wire_of(&table);
        if (str_to_mrcrd(&after, &table) < 0)
            VEK_FUZZ_CHECK(fuzz::same_bytes(wire_of(&table), was));
    }
    if (str_to_mrcrd(&records, &first) < 0)
        return;
    Str written;
    if (mrcrd_to_str(&written, &first) < 0 || !pieces_fit(str_view(&written), dscr.rep->count, first.size()))
        return;
    const auto round = [&dscr](const str* text, str* again) {
        Mrcrd next;
        VEK_FUZZ_CHECK(mrcrd_redef(&next, &dscr) >= 0);
        VEK_FUZZ_CHECK(str_to_mrcrd(text, &next) >= 0);
        VEK_FUZZ_CHECK(mrcrd_to_str(again, &next) >= 0);
        return wire_of(&next);
    };
    Str again;
    const fuzz::Bytes wire = round(&written, &again);
    if (str_view(&written).find("nan") == std::string_view::npos)
        VEK_FUZZ_CHECK(fuzz::same_bytes(wire, wire_of(&first)));
    if (std::ranges::any_of(
            *dscr.rep, [](const rcrdfield& field) { return class_of(&field.accessor) == &class_dbBool; })) {
        str_swap(&written, &again);
        round(&written, &again);
    }
    VEK_FUZZ_CHECK(fuzz::same_text(str_view(&again), str_view(&written)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_data_types();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const size_t field_types = field_type_count();
    fuzz::Input input(data, size);
    const size_t choice = input.byte() % (field_types + 1);
    const std::span<const uint8_t> rest = input.rest();
    std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
    text = text.substr(0, text.find('\0'));
    if (choice < field_types)
        check_field(dbtype_tbl[choice].spec, text);
    else
        check_table(text);
    return 0;
}
