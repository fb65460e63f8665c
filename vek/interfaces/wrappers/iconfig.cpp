#include <vek/interfaces/wrappers/forward.h>
#include <vek/interfaces/wrappers/iconfig.h>

namespace vek {

namespace {

using Client = ClientForwarding<iconfigCltp, IConfigCnctSrb>;
using Server = ServerForwarding<iconfigSvrp, IConfigAcptSrb>;

constexpr auto CltPort = Client::port_with({
    .cbState = Client::tell_value<&IConfigCnctHnd::cbState, iconfig_getState>,
});

constexpr auto SvrPort = Server::port_with({
    .getState = Server::getter<&IConfigAcptHnd::getState>,
    .begin = Server::request<&IConfigAcptHnd::begin>,
    .prepare = Server::request<&IConfigAcptHnd::prepare>,
    .recur = Server::request<&IConfigAcptHnd::recur>,
    .commit = Server::request<&IConfigAcptHnd::commit>,
    .cancel = Server::request<&IConfigAcptHnd::cancel>,
    .update = Server::request<&IConfigAcptHnd::update>,
    .query = Server::request<&IConfigAcptHnd::query>,
});

} // namespace

constinit const iconfigCltp* const IConfigCnctSrb::iconfigPort = &CltPort;
constinit const iconfigSvrp* const IConfigAcptSrb::iconfigPort = &SvrPort;

} // namespace vek
