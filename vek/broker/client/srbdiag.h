// Connection diagnostics: asking the broker for its connection points, with their servers and clients.
//
// The answer comes later, through the one callback of the process, and can be read only inside that.
#pragma once

#include <vek/data/mrcrd.h>
#include <vek/kernel/cbrec.h>

namespace vek {

/// 0 if the answer is on its way, else -1.
int srbdiag_query_connections(const str* name);

/// 0 with the answer in `records`, which outside the callback is empty. Negative if it was unreadable.
int srbdiag_read_result(mrcrd* records);

/// Copies the record and makes it the callback; null removes it. 0, or -1 while a callback that was attached
/// to the broker client directly is in place.
int srbdiag_setcallb(const cbrec* callback);

/// The callback as a class. One instance at a time is installed, until it is destroyed.
class Srbdiag {
public:
    /// Called for each answer; read it with srbdiag_read_result(). The default prints a line.
    virtual void OnResult();
    virtual ~Srbdiag();

    /// 0, or -1 if the place is taken.
    int install();

    static void cbResult(Srbdiag* self, void* argument);
    static Srbdiag* installed;
};

} // namespace vek
