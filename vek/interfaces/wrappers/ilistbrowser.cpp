#include <vek/interfaces/wrappers/forward.h>
#include <vek/interfaces/wrappers/ilistbrowser.h>

namespace vek {

namespace {

using Client = ClientForwarding<ilistbrowserCltp, IListbrowserCnctSrb>;
using Server = ServerForwarding<ilistbrowserSvrp, IListbrowserAcptSrb>;

int get_listdiff(const ilistbrowserCltp* port, void* client, ilistbrowser_diff* diff)
{
    return ilistbrowser_getListdiff(port, client, &diff->first, &diff->second);
}

constexpr auto CltPort = Client::port_with({
    .cbEnable = Client::tell_value<&IListbrowserCnctHnd::cbEnable, ilistbrowser_getEnable>,
    .cbList = Client::tell_value<&IListbrowserCnctHnd::cbList, get_listdiff>,
    .cbState = Client::tell_value<&IListbrowserCnctHnd::cbState, ilistbrowser_getStatediff>,
    .cbValue = Client::tell_value<&IListbrowserCnctHnd::cbValue, ilistbrowser_getValuediff>,
    .cbCursor = Client::tell_value<&IListbrowserCnctHnd::cbCursor, ilistbrowser_getCursor>,
});

constexpr auto SvrPort = Server::port_with({
    .register_ = Server::request<&IListbrowserAcptHnd::register_>,
    .unregister = Server::request<&IListbrowserAcptHnd::unregister>,
    .getEnable = Server::getter<&IListbrowserAcptHnd::getEnable>,
    .release = Server::request<&IListbrowserAcptHnd::release>,
    .suppress = Server::request<&IListbrowserAcptHnd::suppress>,
    .querystate = Server::request<&IListbrowserAcptHnd::querystate>,
    .queryvalue = Server::request<&IListbrowserAcptHnd::queryvalue>,
    .select = Server::request<&IListbrowserAcptHnd::select>,
    .selectall = Server::request<&IListbrowserAcptHnd::selectall>,
    .getValuedef = Server::getter<&IListbrowserAcptHnd::getValuedef>,
    .getItemlist = Server::getter<&IListbrowserAcptHnd::getItemlist>,
    .getListdiff = Server::getter<&IListbrowserAcptHnd::getListdiff>,
    .getStatediff = Server::getter<&IListbrowserAcptHnd::getStatediff>,
    .getValuediff = Server::getter<&IListbrowserAcptHnd::getValuediff>,
    .setCursor = Server::request<&IListbrowserAcptHnd::setCursor>,
    .getCursor = Server::getter<&IListbrowserAcptHnd::getCursor>,
});

} // namespace

constinit const ilistbrowserCltp* const IListbrowserCnctSrb::ilistbrowserPort = &CltPort;
constinit const ilistbrowserSvrp* const IListbrowserAcptSrb::ilistbrowserPort = &SvrPort;

} // namespace vek
