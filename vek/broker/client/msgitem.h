// What the proxies of an interface say to each other: a message code, and values as a list of items.
#pragma once

#include <vek/objects/serport.h>

namespace vek {

// From client to server. Requests are numbered in the order of the server port.
inline constexpr uint16_t mcode_abort = 0;
inline constexpr uint16_t mcode_first_request = 1;

// From server to client. Events are numbered in the order of the client port.
inline constexpr uint16_t mcode_open = 0; ///< carries the full state
inline constexpr uint16_t mcode_close = 1;
inline constexpr uint16_t mcode_response = 2; ///< carries an int16_t result, then the request's output
inline constexpr uint16_t mcode_first_event = 13;

/// One value of a message, and its wire form.
struct msgitem {
    void* value;
    int (*push)(const void* value, serport* port);
    int (*pull)(void* value, serport* port);
};

/// The item for a value that travels as `Kind`, such as Bool. A constant value can only be sent.
template <class Kind>
msgitem item_as(const typename Wire<Kind>::Type* value)
{
    return {const_cast<typename Wire<Kind>::Type*>(value), adapt<Wire<Kind>::push>, adapt<Wire<Kind>::pull>};
}

/// The item for a value that travels as what it is.
template <class T>
msgitem item_of(const T* value)
{
    return item_as<T>(value);
}

} // namespace vek
