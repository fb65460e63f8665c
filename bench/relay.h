// The yardstick for messages: processes in a row, joined by blocking loopback TCP, that use nothing of ours.
#pragma once

#include <cstddef>
#include <vector>

namespace vek::bench {

/// This process is the client. The others end when it does.
class RelayChain {
public:
    static constexpr size_t question_size = 8;

    /// Forks a server and so many relays. They pass an answer on piece by piece, as it arrives.
    RelayChain(int relays, size_t answer_size);

    void round_trip();

private:
    int socket_;
    std::vector<char> answer_;
};

} // namespace vek::bench
