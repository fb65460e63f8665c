// The parameters of a server port's operation, for stamping out a public function that takes the same.
#pragma once

#include <vek/interfaces/kit/table.h>

namespace vek::kit {

/// The type of an operation's argument, counted from after the server and the client.
template <auto operation, size_t index>
using ArgumentOf = typename Signature<TypeOf<operation>>::template Param<2 + index>;

} // namespace vek::kit

// Each list continues one that has already begun.
// clang-format off
#define VEK_PARAMETERS_0(operation)
#define VEK_PARAMETERS_1(operation) , ::vek::kit::ArgumentOf<operation, 0> first
#define VEK_PARAMETERS_2(operation) VEK_PARAMETERS_1(operation), ::vek::kit::ArgumentOf<operation, 1> second
#define VEK_PARAMETERS_3(operation) VEK_PARAMETERS_2(operation), ::vek::kit::ArgumentOf<operation, 2> third
#define VEK_ARGUMENTS_0
#define VEK_ARGUMENTS_1 , first
#define VEK_ARGUMENTS_2 , first, second
#define VEK_ARGUMENTS_3 , first, second, third
// clang-format on
