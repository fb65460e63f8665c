// The text form of a table, "{1,x}{-2,y z}". Its contract is in mrcrd.h.
#include <vek/data/mrcrd.h>

#include <algorithm>
#include <vector>

namespace vek {

namespace {

bool has_text_form(const rcrdfield& field)
{
    static constexpr const lightspec* covered[] = {&class_dbInt16,  &class_dbInt32,  &class_dbBool,
                                                   &class_dbDouble, &class_dbString, &class_dbLpnt,
                                                   &class_dbLrect,  &class_dbDpnt,   &class_dbDrect};
    return std::ranges::count(covered, class_of(&field.accessor)) > 0;
}

/// Appends the records' text. -1 if some of it is missing.
int write_records(const mrcrd* table, str* text)
{
    std::vector<const rcrdfield*> columns;
    for (const rcrdfield& field : *table->dscr.rep)
        columns.push_back(has_text_form(field) ? rcrddscrrep_partner(table->rep->dscr.rep, field) : nullptr);

    int result = 0;
    Str piece;
    std::string line;
    for (uint32_t i = 0; i < table->size(); ++i) {
        line = '{';
        for (const rcrdfield* field : columns) {
            if (field && ops(&field->accessor).val_sget(&field->accessor, table->rep->record(i), &piece) >= 0)
                line += str_view(&piece);
            else
                result = -1;
            line += ',';
        }
        if (!columns.empty())
            line.pop_back();
        line += '}';
        if (str_extend(text, line) < 0)
            return -1;
    }
    return result;
}

/// The number of records in a text; 0 unless it is well formed.
uint32_t count_records(std::string_view text)
{
    uint32_t count = 0;
    for (; !text.empty(); ++count) {
        const size_t end = text.find_first_of("{}", 1);
        if (text.front() != '{' || end == text.npos || text[end] != '}')
            return 0;
        text.remove_prefix(end + 1);
    }
    return count;
}

/// Takes what precedes the next separator off the text, and the separator with it.
std::string_view take_until(std::string_view& text, char separator)
{
    const std::string_view head = text.substr(0, text.find(separator));
    text.remove_prefix(std::min(head.size() + 1, text.size()));
    return head;
}

int read_record(const rcrddscrrep* layout, void* record, std::string_view content)
{
    Str piece;
    for (const rcrdfield* field = layout->begin(); field != layout->end() && !content.empty();) {
        if (str_assign_view(&piece, take_until(content, ',')) < 0)
            return -1;
        if (str_empty(&piece))
            continue;
        if (has_text_form(*field))
            ops(&field->accessor).val_sset(&field->accessor, record, &piece);
        ++field;
    }
    return 0;
}

} // namespace

int mrcrd_to_str(str* text, const mrcrd* value)
{
    str_clear(text);
    return catch_no_memory([&] { return write_records(value, text); });
}

int str_to_mrcrd(const str* text, mrcrd* value)
{
    std::string_view rest = str_view(text);
    const uint32_t count = count_records(rest);
    Mrcrd table;
    if (count == 0 || mrcrd_redef(&table, &value->dscr) < 0 || mrcrd_resize(&table, count) < 0)
        return -1;
    for (uint32_t i = 0; i < count; ++i)
        if (read_record(table.dscr.rep, table.rep->record(i), take_until(rest, '}').substr(1)) < 0)
            return -1;
    std::swap(value->rep, table.rep);
    return 0;
}

} // namespace vek
