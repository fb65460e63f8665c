#include <vek/interfaces/kit/protocol.h>

namespace vek::kit {

int acquire_records(std::span<const RecordType* const> records)
{
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i]->acquire() < 0) {
            release_records(records.first(i));
            return -1;
        }
    }
    return 0;
}

void release_records(std::span<const RecordType* const> records)
{
    for (const RecordType* record : records)
        record->release();
}

void send_no_state() {}

} // namespace vek::kit
