// Static tables that end with a null entry, and are set up as a whole or not at all.
#pragma once

#include <functional>
#include <span>

namespace vek {

/// The entries before the first whose `key`, by default the entry itself, is null.
template <class Entry, class Key = std::identity>
std::span<Entry> table_entries(Entry* table, Key key = {})
{
    size_t count = 0;
    while (std::invoke(key, table[count]))
        ++count;
    return {table, count};
}

/// Calls `term` with the address of each entry, last first.
template <class Entry>
void table_term(std::span<Entry> entries, auto term)
{
    for (size_t i = entries.size(); i-- > 0;)
        term(&entries[i]);
}

/// Calls `init` with the address of each entry. 0, or -1 at the first negative result, with the entries
/// before that one terminated again.
template <class Entry>
int table_init(std::span<Entry> entries, auto init, auto term)
{
    for (size_t done = 0; done < entries.size(); ++done) {
        if (init(&entries[done]) < 0) {
            table_term(entries.first(done), term);
            return -1;
        }
    }
    return 0;
}

} // namespace vek
