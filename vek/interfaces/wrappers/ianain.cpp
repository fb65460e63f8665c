#include <vek/interfaces/wrappers/forward.h>
#include <vek/interfaces/wrappers/ianain.h>

namespace vek {

namespace {

using Client = ClientForwarding<ianainCltp, IAnainCnctSrb>;
using Server = ServerForwarding<ianainSvrp, IAnainAcptSrb>;

constexpr auto CltPort = Client::port_with({
    .cbValue = Client::tell_value<&IAnainCnctHnd::cbValue, ianain_getValue>,
});

constexpr auto SvrPort = Server::port_with({
    .getValue = Server::getter<&IAnainAcptHnd::getValue>,
});

} // namespace

constinit const ianainCltp* const IAnainCnctSrb::ianainPort = &CltPort;
constinit const ianainSvrp* const IAnainAcptSrb::ianainPort = &SvrPort;

} // namespace vek
