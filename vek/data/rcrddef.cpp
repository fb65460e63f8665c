#include <vek/data/rcrddef.h>

namespace vek {

namespace {

int build(rcrddscr* dscr, const rcrddef* definition)
{
    Mstrpair pairs;
    Strpair pair;
    for (const rcrddef* field = definition; field->name; ++field)
        if (str_assign(&pair.first, field->name) < 0 || str_assign(&pair.second, field->type) < 0 ||
            mstrpair_add_elm(&pairs, &pair) < 0)
            return -1;
    return rcrddscr_set(dscr, &pairs);
}

} // namespace

int rcrddef_dscr_init(rcrddscr* dscr, const rcrddef* definition, int32_t* uses)
{
    if (*uses < 1) {
        rcrddscr_init(dscr);
        if (build(dscr, definition) < 0)
            return -1;
    }
    ++*uses;
    return 0;
}

void rcrddef_dscr_term(rcrddscr* dscr, int32_t* uses)
{
    if (*uses > 0 && --*uses == 0)
        rcrddscr_term(dscr);
}

int RecordType::shape(mrcrd* table, uint32_t count) const
{
    if (acquire() < 0)
        return -1;
    const ScopeExit give_back([this] { release(); });
    return mrcrd_redef(table, dscr) < 0 ? -1 : mrcrd_resize(table, count);
}

} // namespace vek
