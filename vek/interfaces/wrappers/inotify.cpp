#include <vek/interfaces/wrappers/forward.h>
#include <vek/interfaces/wrappers/inotify.h>

namespace vek {

namespace {

using Client = ClientForwarding<inotifyCltp, INotifyCnctSrb>;
using Server = ServerForwarding<inotifySvrp, INotifyAcptSrb>;

constexpr auto CltPort = Client::port_with({
    .cbInfo = Client::tell<&INotifyCnctHnd::cbInfo>,
});

constexpr auto SvrPort = Server::port_with({
    .enable = Server::request<&INotifyAcptHnd::enable>,
});

} // namespace

constinit const inotifyCltp* const INotifyCnctSrb::inotifyPort = &CltPort;
constinit const inotifySvrp* const INotifyAcptSrb::inotifyPort = &SvrPort;

} // namespace vek
