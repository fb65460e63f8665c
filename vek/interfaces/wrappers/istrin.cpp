/*
 * Fills the port tables for a source of text, one callback for the client and one getter for the
 * server, and points the wrapper classes at them before any dynamic initialization.
 */
#include <vek/interfaces/wrappers/forward.h>
#include <vek/interfaces/wrappers/istrin.h>

namespace vek {

namespace {

using Client = ClientForwarding<istrinCltp, IStrinCnctSrb>;
using Server = ServerForwarding<istrinSvrp, IStrinAcptSrb>;

constexpr auto CltPort = Client::port_with({
    .cbValue = Client::tell_value<&IStrinCnctHnd::cbValue, istrin_getValue>,
});

constexpr auto SvrPort = Server::port_with({
    .getValue = Server::getter<&IStrinAcptHnd::getValue>,
});

} // namespace

constinit const istrinCltp* const IStrinCnctSrb::istrinPort = &CltPort;
constinit const istrinSvrp* const IStrinAcptSrb::istrinPort = &SvrPort;

} // namespace vek
