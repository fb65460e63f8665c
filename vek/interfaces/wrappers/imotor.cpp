#include <vek/interfaces/wrappers/forward.h>
#include <vek/interfaces/wrappers/imotor.h>

namespace vek {

namespace {

using Client = ClientForwarding<imotorCltp, IMotorCnctSrb>;
using Server = ServerForwarding<imotorSvrp, IMotorAcptSrb>;

constexpr auto CltPort = Client::port_with({
    .cbState = Client::tell_value<&IMotorCnctHnd::cbState, imotor_getState>,
    .cbMove = Client::tell_value<&IMotorCnctHnd::cbMove, imotor_getMove>,
    .cbPosition = Client::tell_value<&IMotorCnctHnd::cbPosition, imotor_getPosition>,
    .cbDone = Client::tell<&IMotorCnctHnd::cbDone>,
    .cbFault = Client::tell<&IMotorCnctHnd::cbFault>,
});

constexpr auto SvrPort = Server::port_with({
    .getConstraints = Server::getter<&IMotorAcptHnd::getConstraints>,
    .getPosRange = Server::getter<&IMotorAcptHnd::getPosRange>,
    .getSpeedMax = Server::getter<&IMotorAcptHnd::getSpeedMax>,
    .getState = Server::getter<&IMotorAcptHnd::getState>,
    .getMove = Server::getter<&IMotorAcptHnd::getMove>,
    .getPosition = Server::getter<&IMotorAcptHnd::getPosition>,
    .getSpeed = Server::getter<&IMotorAcptHnd::getSpeed>,
    .run = Server::request<&IMotorAcptHnd::run>,
    .gotoabs = Server::request<&IMotorAcptHnd::gotoabs>,
    .gotorel = Server::request<&IMotorAcptHnd::gotorel>,
    .stop = Server::request<&IMotorAcptHnd::stop>,
});

} // namespace

constinit const imotorCltp* const IMotorCnctSrb::imotorPort = &CltPort;
constinit const imotorSvrp* const IMotorAcptSrb::imotorPort = &SvrPort;

} // namespace vek
