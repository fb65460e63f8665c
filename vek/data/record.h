// Work on one record, in memory that is the caller's and laid out by a descriptor block.
// The operations on a single field give -1 if there is no such field, and otherwise its accessor's result.
#pragma once

#include <vek/data/rcrddscr.h>

namespace vek {

int rcrddscrrep_rcrd_init(const rcrddscrrep* rep, void* record);
void rcrddscrrep_rcrd_term(const rcrddscrrep* rep, void* record);
void rcrddscrrep_rcrd_copy(const rcrddscrrep* rep, void* record, const void* source);
void rcrddscrrep_rcrd_swap(const rcrddscrrep* rep, void* a, void* b);
int rcrddscrrep_rcrd_equal(const rcrddscrrep* rep, const void* a, const void* b);

/// On the wire a record is its fields in their order.
int rcrddscrrep_rcrd_push(const rcrddscrrep* rep, const void* record, serport* port);
int rcrddscrrep_rcrd_pull(const rcrddscrrep* rep, void* record, serport* port);

/// Pushes `count` records with their fields in the order of `order`, a descriptor equal to `rep`. Whatever
/// lies in memory as it travels goes as one segment.
int rcrddscrrep_rcrd_pushv(const rcrddscrrep* rep, const rcrddscrrep* order, const void* records,
                           uint32_t count, serport* port);

/// A field by its index, through a container.
int rcrddscrrep_rcrd_cget(const rcrddscrrep* rep, const void* record, uint32_t index, datacont* container);
int rcrddscrrep_rcrd_cset(const rcrddscrrep* rep, void* record, uint32_t index, datacont* container);
int rcrddscrrep_rcrd_ccmp(const rcrddscrrep* rep, const void* record, uint32_t index, datacont* container,
                          int* equal);

/// A field by its name and class (null for any), as a value in memory.
int rcrddscrrep_rcrd_vget(const rcrddscrrep* rep, const void* record, const lightspec* spec, const char* name,
                          void* value);
int rcrddscrrep_rcrd_vset(const rcrddscrrep* rep, void* record, const lightspec* spec, const char* name,
                          const void* value);
int rcrddscrrep_rcrd_vcmp(const rcrddscrrep* rep, const void* record, const lightspec* spec, const char* name,
                          const void* value, int* equal);

/// A field by its name, as text.
int rcrddscrrep_rcrd_sget(const rcrddscrrep* rep, const void* record, const char* name, str* text);
int rcrddscrrep_rcrd_sset(const rcrddscrrep* rep, void* record, const char* name, const str* text);
int rcrddscrrep_rcrd_scmp(const rcrddscrrep* rep, const void* record, const char* name, const str* text,
                          int* equal);

} // namespace vek
