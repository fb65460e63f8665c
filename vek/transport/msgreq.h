// The requests of a message client to its server, as they travel: packed, in the machine's byte order.
//
// A message that waits at the server is fetched as a 32-bit total, which counts itself, followed by the
// message's bytes, all cut into chunks of at most the window. A total of 0 says that nothing waits.
#pragma once

#include <vek/kernel/ipcman.h>

namespace vek {

enum class MsgCode : uint16_t { OpenReq = 0x1000, CloseReq, TrmReq, RcvReq, TrmNextReq };

/// The window that the client asks for.
inline constexpr uint32_t msg_window = 0x200000;

/// The longest client name that a server takes, with its terminator.
inline constexpr uint32_t msg_longest_name = 1024;

/// Followed by the client's name. The reply is the channel's handle, or 0.
struct [[gnu::packed]] MsgOpenRequest {
    MsgCode code;
    sigpulse pulse;
    uint32_t name_size; ///< with the terminator
};

/// CloseReq, whose reply is empty; and RcvReq, which is followed by a message for the channel's owner.
struct [[gnu::packed]] MsgChannelRequest {
    MsgCode code;
    uint32_t channel;
};

/// TrmReq and TrmNextReq. The reply is the first or the next chunk.
struct [[gnu::packed]] MsgFetchRequest {
    MsgCode code;
    uint32_t channel;
    uint32_t window;
};

} // namespace vek
