// Allocation trace records: named counters that the process lists at start-up and shutdown.
// A record belongs to whoever registers it, who also keeps its counters. It is never taken off the list.
#pragma once

#include <vek/objects/list.h>

namespace vek {

struct memtrace : lnode {
    const char* name; ///< not copied
    uint32_t AllocCnt;
    uint32_t AllocSize;
};

/// Zeroes the counters, registers the record and gives it back.
memtrace* memtrace_init(memtrace* self, const char* name);

/// Walk the records by name, equal names in the order of registration. Null at the end.
memtrace* memtrace_first();
memtrace* memtrace_next();

} // namespace vek
