// The vision module. Its class `inspector` examines the next part whenever it is triggered, reports what it
// has found, and has two axes move the part into place. The trigger is answered once they have arrived, or
// at once with what failed (answers.h), which is also named in the log. The trigger is enabled while there is
// a pattern to find the parts by.
#include <vek/application/applclass.h>
#include <vek/application/appmodule.h>
#include <vek/imglib/regions/regionfeat.h>
#include <vek/interfaces/control/inotify.h>
#include <vek/interfaces/devices/imotor.h>
#include <vek/interfaces/ui/iactivator.h>

#include "answers.h"
#include "camera.h"
#include "inspection.h"
#include "parts.h"

using namespace vek;

// Serves one trigger at a time, from the picture to the corrected table. activate keeps the client
// in waiting, has inspect_next_part examine a picture, publishes the findings through report and
// starts both axes with correct_offset. The callbacks of the axes count axes_moving down, and
// finish then answers the client; a failure on the way ends in finish as well. The pattern that
// all this depends on comes from learn, which runs again after a commit.
VEK_RECORD(Finding, {"Offset", "dpnt"}, {"Score", "double"}, {"Spots", "uint32"}, {"Area", "uint32"});

namespace {

// The port constants below find their contexts in this struct by offset, and the attribute table
// binds range, threshold and picture_path to configured values.
struct inspector : applobjct {
    svrpctxt trigger;
    svrpctxt results;
    imotorCltpctxt axis_x;
    imotorCltpctxt axis_y;
    dpnt range;
    int32_t threshold;
    str picture_path;

    cell::Inspection inspection;
    uint32_t parts_seen;
    cltpctxt* waiting; ///< the client whose trigger is being served
    int axes_moving;
};

void finish(inspector* self, cell::Answer result)
{
    // With the count at 0, an axis that arrives after a failure is ignored. The client is taken
    // out of waiting before it is answered, so a second call answers nobody.
    self->axes_moving = 0;
    if (cltpctxt* client = std::exchange(self->waiting, nullptr))
        cltpctxt_respond(client, result);
}

// The axes.

void axis_responded(inspector* self, const cltp* port, void* channel)
{
    // A response that is not negative does not end the move; only the arrivals, counted in
    // axis_arrived, do.
    if (cltp_context(port, channel)->result < 0)
        finish(self, cell::failed);
}

void axis_arrived(inspector* self)
{
    // Two axes take the count from 2 to 1 to 0, and the last one answers the trigger. The first
    // test keeps a late arrival from taking it below 0.
    if (self->axes_moving > 0 && --self->axes_moving == 0)
        finish(self, cell::inspected);
}

constexpr imotorCltp axis_port(const scltpspec& spec)
{
    return client_port<imotorCltp>(spec, {.cbDone = adapt<axis_arrived>},
                                   applobjct_client(g_rscScltpReq, {.cbRespond = adapt<axis_responded>}));
}

constexpr auto AxisX = axis_port(scltpspec_at<VEK_OFFSETOF(inspector, axis_x)>);
constexpr auto AxisY = axis_port(scltpspec_at<VEK_OFFSETOF(inspector, axis_y)>);

int correct_offset(inspector* self)
{
    const dpnt offset = self->inspection.offset;
    // Set before either request goes out, so that no arrival can find the count still at 0.
    self->axes_moving = 2;
    // The table moves against the offset: (7, -4) sends it to (-7, 4). If X is refused, Y is not
    // asked; if Y is refused, the caller's finish clears the count, so that X's arrival is
    // ignored.
    return imotor_gotoabs(&AxisX, self, -offset.x, 0) < 0 ? -1 : imotor_gotoabs(&AxisY, self, -offset.y, 0);
}

// The results.

void accept(void*, cltpctxt* client)
{
    // Grants enable on Results, and register and unregister on Trigger, at once, since nothing is
    // kept for each client.
    cltpctxt_respond(client, 0);
}

constexpr auto Results = server_port<inotifySvrp>(svrpspec_at<VEK_OFFSETOF(inspector, results)>,
                                                  {.enable = adapt<accept>}, applobjct_server());

int report(inspector* self)
{
    const cell::Inspection& found = self->inspection;
    uint32_t area = 0;
    for (const imgregion* spot : imgregset_regions(&found.spots))
        area += imgregion_features(spot)->area;

    Mrcrd finding;
    if (record_Finding.shape(&finding) < 0 || mrcrd_append(&finding, {{"Offset", found.offset},
                                                                      {"Score", found.score},
                                                                      {"Spots", found.spots.size()},
                                                                      {"Area", area}}) < 0)
        return -1;
    // The record is set before clients are told, because the operator's cbInfo fetches it with
    // inotify_getInfo.
    inotify_setInfo(&Results, self, nullptr, &finding);
    inotify_cbInfo(&Results, self, nullptr);
    return 0;
}

// The trigger.

cell::Answer inspect_next_part(inspector* self)
{
    // Counted before anything can fail, so a part that is not inspected still uses up its place in
    // the line.
    const uint32_t part = ++self->parts_seen;
    if (!self->inspection.has_pattern()) {
        applobjct_report(self, ": part %u is not inspected, as there is no pattern to go by\n", part);
        return cell::no_pattern;
    }
    // Parts count from 1: part 1 takes entry 0, part 4 entry 3, and part 5 entry 0 again.
    const lpnt true_offset = cell::part_offsets[(part - 1) % std::size(cell::part_offsets)];
    Image picture;
    if (cell::take_picture(&picture, true_offset) < 0 ||
        self->inspection.examine(&picture, self->threshold) < 0) {
        applobjct_report(self, ": part %u cannot be examined\n", part);
        return cell::failed;
    }
    const char* path = str_text(&self->picture_path);
    // An empty path means that no picture is wanted. If saving fails, the part is neither reported
    // nor moved, although it was examined.
    if (!str_empty(&self->picture_path) && self->inspection.save_annotated(&picture, path) < 0) {
        applobjct_report(self, ": cannot write the Picture '%s'\n", path);
        return cell::not_saved;
    }
    return cell::inspected;
}

void activate(inspector* self, cltpctxt* client)
{
    // A trigger that comes while another is served is refused directly, not through finish, which
    // would answer the waiting client instead. It does not count as a part.
    if (self->waiting)
        return cltpctxt_respond(client, cell::failed);
    self->waiting = client;
    // When all three steps succeed nothing is answered here; that is left to the last axis to
    // arrive.
    if (const cell::Answer inspected = inspect_next_part(self); inspected != cell::inspected)
        finish(self, inspected);
    else if (report(self) < 0 || correct_offset(self) < 0)
        finish(self, cell::failed);
}

void client_left(inspector* self, cltpctxt* client)
{
    // Forgetting the client keeps finish from answering one that has left.
    if (client == self->waiting)
        self->waiting = nullptr;
}

int get_enable(inspector* self, cltpctxt*, bool32* enabled)
{
    *enabled = self->inspection.has_pattern();
    return 0;
}

constexpr auto Trigger = server_port<iactivatorSvrp>(svrpspec_at<VEK_OFFSETOF(inspector, trigger)>,
                                                     {.register_ = adapt<accept>,
                                                      .unregister = accept,
                                                      .getEnable = adapt<get_enable>,
                                                      .activate = adapt<activate>},
                                                     applobjct_server({.detach = adapt<client_left>}));

// The class.

void learn(inspector* self)
{
    Image reference;
    // The reference lies at offset (0, 0), so the offsets found later are measured from there. A
    // failure here is only logged; has_pattern then decides whether the trigger is enabled.
    if (cell::take_picture(&reference, {0, 0}) < 0)
        applobjct_report(self, ": there is no reference picture to learn from\n");
    else if (self->inspection.learn(&reference, self->range) < 0)
        applobjct_report(self, ": there is no pattern to go by within the Range %g:%g\n", self->range.x,
                         self->range.y);
}

/// A commit may have changed the range, and with it whether there is a pattern.
void learn_again(inspector* self)
{
    // Learning comes first, so that a client that asks after the callback gets the new state.
    learn(self);
    iactivator_cbEnable(&Trigger, self, nullptr);
}

/// The ports have closed, and that has ended any request.
void stand_down(inspector* self)
{
    self->waiting = nullptr;
    self->axes_moving = 0;
}

inspector* inspector_construct(inspector* self)
{
    self->parts_seen = 0;
    // A new object starts idle, in the same state as after its ports have closed.
    stand_down(self);
    return self->inspection.init() < 0 ? nullptr : self;
}

void inspector_destruct(inspector* self)
{
    self->inspection.term();
}

// These names are the object's interface to its configuration: the operator's transaction selects
// "Threshold" by name, so renaming it here would break that.
constexpr AttrTable inspector_attributes{
    port_attr("Trigger", Trigger),
    port_attr("Results", Results),
    port_attr("AxisX", AxisX),
    port_attr("AxisY", AxisY),
    VEK_MEMBER_ATTR("Range", attrDpnt, inspector, range, dpnt{16, 16}),
    VEK_MEMBER_ATTR("Threshold", attrInt32, inspector, threshold, 128, 0, 255),
    VEK_MEMBER_ATTR("Picture", attrString, inspector, picture_path, "", nullptr),
};

} // namespace

VEK_APPLCLASS(inspector, inspector_attributes, .construct = adapt<inspector_construct>,
              .destruct = adapt<inspector_destruct>,
              .get_initstate = ReadyMachine<learn, stand_down, learn_again>::initial);
VEK_MODULE(vision, prodhnd_inspector);
