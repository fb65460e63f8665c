// Record definitions: the static lists of fields from which shared descriptors are built on first use.
//
//     VEK_DECLARE_RECORD(ClientDef);                                     // in a header, if others need it
//     VEK_RECORD(ClientDef, {"CUser", "string"}, {"COwner", "string"});  // in the source
//
//     Mrcrd clients;
//     record_ClientDef.shape(&clients);
//     mrcrd_append(&clients, {{"CUser", user}, {"COwner", owner}});
#pragma once

#include <vek/data/mrcrd.h>

namespace vek {

/// One field of a definition, which is an array of these ended by a null name.
struct rcrddef {
    const char* name;
    const char* type;
};

/// Counts a use of a definition's descriptor, which the first one builds. 0, or -1 with the count as it was.
int rcrddef_dscr_init(rcrddscr* dscr, const rcrddef* definition, int32_t* uses);

/// Gives a use back. The last one releases the descriptor.
void rcrddef_dscr_term(rcrddscr* dscr, int32_t* uses);

/// A definition with its descriptor and the count of that descriptor's uses.
struct RecordType {
    const rcrddef* definition;
    rcrddscr* dscr;
    int32_t* uses;

    /// Between these two, usually a class's init and term, the descriptor exists and all tables share it.
    int acquire() const { return rcrddef_dscr_init(dscr, definition, uses); }
    void release() const { rcrddef_dscr_term(dscr, uses); }

    /// Gives a table these fields and `count` new records. 0 or -1. It works without acquire() too.
    int shape(mrcrd* table, uint32_t count = 0) const;
};

} // namespace vek

#define VEK_DECLARE_RECORD(Name)                                                                             \
    extern const ::vek::rcrddef rcrdattrdef_##Name[];                                                        \
    extern ::vek::rcrddscr rcrddscr_##Name;                                                                  \
    extern int32_t rcrdinit_##Name;                                                                          \
    extern const ::vek::RecordType record_##Name

/// Defines `record_<Name>` and the three things that it points at, from {field name, type name} pairs.
#define VEK_RECORD(Name, ...)                                                                                \
    VEK_DECLARE_RECORD(Name);                                                                                \
    constinit const ::vek::rcrddef rcrdattrdef_##Name[] = {__VA_ARGS__, {}};                                 \
    constinit ::vek::rcrddscr rcrddscr_##Name{const_cast<::vek::rcrddscrrep*>(&::vek::rcrddscrrep_null)};    \
    constinit int32_t rcrdinit_##Name = 0;                                                                   \
    constinit const ::vek::RecordType record_##Name = {rcrdattrdef_##Name, &rcrddscr_##Name, &rcrdinit_##Name}
