// A request queue that looks after itself, for the servers of a test.
#pragma once

#include <vek/broker/client/commque.h>

namespace vek::test {

struct Queue : commque {
    Queue() { commque_init(this, this, adapt<CompBase::comm_event>); }
    ~Queue() { commque_term(this); }
};

} // namespace vek::test
