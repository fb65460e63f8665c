/*
 * Binds a protocol of one request and one event to the kit, and gives the notification table
 * functions that pass straight to those of mrcrd, as inotifyInfo is another name for that type.
 */
#include <vek/interfaces/control/inotify.h>
#include <vek/interfaces/kit/protocol.h>

namespace vek {

namespace {

using namespace kit;

struct Notification : Protocol<inotifySvrp, inotifyCltp, inotifyCltpctxt> {
    using Requests = List<Request<&Svrp::enable, Flag<&Context::on>>>;
    using Events = List<ClientEvent<&Cltp::cbInfo, &Context::info>>;
};

} // namespace

VEK_INTERFACE(inotify, Notification);

VEK_CALL(Notification, inotify_enable, enable, 1);

VEK_EVENT(Notification, inotify_cbInfo, cbInfo);
// inotify_getInfo hands out a pointer, so a client that keeps the table past its callback needs
// inotifyInfo_copy.
VEK_EVENT_DATA(Notification, inotify_getInfo, inotify_setInfo, cbInfo);

void inotifyInfo_init(inotifyInfo* self)
{
    // The interface fixes no record layout, so the table starts from the null descriptor.
    mrcrd_init(self, &rcrddscr_null);
}

void inotifyInfo_term(inotifyInfo* self)
{
    mrcrd_term(self);
}

void inotifyInfo_clear(inotifyInfo* self)
{
    mrcrd_clear(self);
}

void inotifyInfo_copy(inotifyInfo* self, const inotifyInfo* source)
{
    mrcrd_copy(self, source);
}

int inotifyInfo_equal(const inotifyInfo* a, const inotifyInfo* b)
{
    return mrcrd_equal(a, b);
}

} // namespace vek
