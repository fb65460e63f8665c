/*
 * Keeps the readiness counts of an application object, turns their changes into events for its
 * state machine, queues client requests and prints diagnostics under the object's name.
 * Construction initialises the attribute values and then the counters; __applobjct_oninit() later
 * fills in the defaults and starts the machine. The applobjct_rsc_ functions that alter something
 * pass through deliver(), which holds events back while config_state is Committing, because
 * applobjct_config_commit() then compares the readiness before and after. Starting and stopping go
 * through the same counters as any other resource.
 */
#include <vek/application/applobjct.h>
#include <vek/application/applobjct_config.h>
#include <vek/application/port_attr.h>
#include <vek/objects/table.h>

#include <cstdarg>
#include <cstdio>

namespace vek {

VEK_ABSTRACT_CLASS(applobjct, commobjct, .class_init = adapt<applobjct_class_init>,
                   .class_term = adapt<applobjct_class_term>, .construct = adapt<applobjct_construct>,
                   .destruct = adapt<applobjct_destruct>);

// The braces at the end leave the added slots at their defaults: the getters stay null and the
// attr_ hooks get the functions below that do nothing. A derived class has to supply the getters,
// since even the constructor calls get_attrtbl().
constinit const applobjct_ops vspec_applobjct =
    extend<applobjct_ops>(commobjct_table(class_applobjct,
                                          {.sendreq = __applobjct_sendreq,
                                           .cancelreq = __applobjct_cancelreq,
                                           .get_svrptbl = nullptr,
                                           .get_cltptbl = nullptr},
                                          __applobjct_oninit, __applobjct_onterm),
                          {});

namespace {

constexpr int32_t verbosity_bits = 0x0F;

constexpr const RecordType* port_records[] = {&record_SvrpVal, &record_ScltpVal, &record_McltpVal,
                                              &record_ChannelDef};

int acquire_record(const RecordType* const* record)
{
    return (*record)->acquire();
}

void release_record(const RecordType* const* record)
{
    (*record)->release();
}

/// An attribute operation, as a step for the rows of this object's table.
template <auto operation>
auto step(applobjct* self)
{
    // The lambda keeps `self`, so that table_init() and table_term(), which hand over nothing but
    // the row, can reach an operation that also needs the object.
    return [self](const attrentry* row) { return (ops(row->attribute).*operation)(row->attribute, self); };
}

/// A commit reports its net change itself, and only needs to know whether a resource has changed.
void deliver(applobjct* self, ApplEvent event)
{
    // Readiness events that arrive during a commit are dropped, not queued: the counters already
    // hold their effect, and the commit reads those at the end. A change leaves no trace in the
    // counters, so it needs the flag.
    if (self->config_state != ConfigState::Committing)
        fsm_event(&self->machine, self, event);
    else if (event == appl_changed)
        self->change_pending = true;
}

int print_line(const applobjct* self, const char* format, va_list arguments)
{
    // The name is a local copy that has to live until fputs() is done. It is not part of the
    // length returned, which is that of the formatted text alone.
    const Str name = applobjct_name(self);
    std::fputs(str_text(&name), stdout);
    return std::vprintf(format, arguments);
}

void trace_callback(const applobjct* self, const char* callback, const cltp* port, const void* channel)
{
    applobjct_diagn(self, ".%s(): %s\n", callback, str_text(&cltp_context(port, channel)->name));
}

const CltpAction* action_of(const cltp* port)
{
    // Null for a port without an action, so callers test the result before they use it.
    return static_cast<const CltpAction*>(port->action);
}

} // namespace

int applobjct_class_init()
{
    return table_init<const RecordType* const>(port_records, acquire_record, release_record);
}

void applobjct_class_term()
{
    table_term<const RecordType* const>(port_records, release_record);
}

applobjct* applobjct_construct(applobjct* self, void*)
{
    const std::span rows = applobjct_attributes(self);
    // The rows come from ops(self), so the object's operations must be in place before this runs.
    // On failure nothing else has been set up yet, and returning null is enough.
    if (table_init(rows, step<&attr_ops::val_init>(self), step<&attr_ops::val_term>(self)) < 0)
        return nullptr;

    commque_init(&self->requests, self, adapt<CompBase::comm_event>);
    fsm_init(&self->machine);
    self->on_destruct = {};
    // The one resource counted here is being started, which matches `started` below. The counters
    // are set after every val_init has run, so a resource counted in val_init would be lost;
    // attributes can count theirs from val_oninit on.
    self->resources = 1;
    self->ready_resources = 1;
    self->config_state = ConfigState::Idle;
    self->verbosity = 0;
    self->change_pending = false;
    self->started = true;
    self->selected = false;
    return self;
}

void applobjct_destruct(applobjct* self)
{
    // Called first, while the machine, the queue and the attribute values still exist, so that the
    // holder of the callback can still work with the object.
    if (self->on_destruct.function)
        cbrec_call(&self->on_destruct);
    fsm_term(&self->machine);
    commque_term(&self->requests);
    for (const attrentry& row : applobjct_attributes(self))
        ops(row.attribute).val_term(row.attribute, self);
}

void __applobjct_oninit(objct* base)
{
    auto* self = static_cast<applobjct*>(base);
    // Defaults come before fsm_start(), so that the initial state already finds them in place.
    for (const attrentry& row : applobjct_attributes(self))
        ops(row.attribute).val_oninit(row.attribute, self);
    fsm_start(&self->machine, self, ops(self).get_initstate());
}

void __applobjct_onterm(objct* self)
{
    // Stopping comes first, so a ready object's machine hears appl_not_ready before the base class
    // takes the ports down. An object that was already stopped or not ready gets no event here.
    applobjct_stop(static_cast<applobjct*>(self));
    __commobjct_onterm(self);
}

void __applobjct_sendreq(commobjct* self, cltpctxt* client)
{
    commque_put(&static_cast<applobjct*>(self)->requests, &client->queue_link);
}

void __applobjct_cancelreq(commobjct* self, cltpctxt* client)
{
    commque_remove(&static_cast<applobjct*>(self)->requests, &client->queue_link);
}

int __applobjct_attr_check(applobjct*, void*)
{
    return 0;
}

void __applobjct_attr_preupd(applobjct*, void*) {}
void __applobjct_attr_postupd(applobjct*, void*) {}

std::span<const attrentry> applobjct_attributes(const applobjct* self)
{
    // The span ends before the row with the null name, so loops over it need no test for the end.
    return table_entries(ops(self).get_attrtbl(), &attrentry::name);
}

Str applobjct_name(const applobjct* self)
{
    const objcthnd* product = ops(self).get_prodhnd();
    Str name;
    // The product knows its elements by their start, and the object lies object_offset bytes into
    // one. With an offset of 16, an object at 0x1010 belongs to the element at 0x1000, and that
    // address is what getkey() gets.
    ops(product).getkey(product, at_offset<void>(self, -product->object_offset), &name);
    return name;
}

void applobjct_rsc_add(applobjct* self, int ready)
{
    // Only an object that was ready can produce an event here. From 2 of 2, a ready resource gives
    // 3 of 3 and appl_changed, an unready one 2 of 3 and appl_not_ready. From 1 of 2, even a ready
    // one gives 2 of 3, and nothing is sent.
    const bool was_ready = applobjct_rsc_check(self);
    ++self->resources;
    self->ready_resources += ready != 0;
    if (was_ready)
        deliver(self, ready ? appl_changed : appl_not_ready);
}

void applobjct_rsc_remove(applobjct* self, int ready)
{
    // `ready` must be the state in which the resource is counted at this moment, or the counters
    // drift apart for good. Removing the unready one from 2 of 3 leaves 2 of 2 and sends
    // appl_ready; removing a ready one from 3 of 3 sends appl_changed.
    --self->resources;
    self->ready_resources -= ready != 0;
    if (applobjct_rsc_check(self))
        deliver(self, ready ? appl_changed : appl_ready);
}

void applobjct_rsc_ready(applobjct* self)
{
    // Call this once for each resource that turns ready. The check is for equality, so a second
    // call for the same resource would push the count past `resources` or hide another that is
    // still missing.
    ++self->ready_resources;
    if (applobjct_rsc_check(self))
        deliver(self, appl_ready);
}

void applobjct_rsc_fault(applobjct* self)
{
    // Taken before the decrement, so only the first fault sends an event: 3 of 3 to 2 of 3 does, 2
    // of 3 to 1 of 3 does not.
    const bool was_ready = applobjct_rsc_check(self);
    --self->ready_resources;
    if (was_ready)
        deliver(self, appl_not_ready);
}

void applobjct_rsc_change(applobjct* self)
{
    deliver(self, appl_changed);
}

int applobjct_rsc_check(const applobjct* self)
{
    return self->ready_resources == self->resources;
}

void applobjct_start(applobjct* self)
{
    // The flag is set before the event goes out, so a state that calls start again from its
    // handler finds it true and counts nothing twice.
    if (!std::exchange(self->started, true))
        applobjct_rsc_ready(self);
}

void applobjct_stop(applobjct* self)
{
    if (std::exchange(self->started, false))
        applobjct_rsc_fault(self);
}

void applobjct_halt(applobjct* self)
{
    commque_halt(&self->requests);
}

void applobjct_run(applobjct* self)
{
    commque_run(&self->requests);
}

void applobjct_set_verbose(applobjct* self, int32_t level)
{
    // Higher bits are cut off, not clamped: 18 becomes 2, 16 becomes 0 and silences the object,
    // and -1 becomes 15.
    self->verbosity = static_cast<uint8_t>(level & verbosity_bits);
}

int applobjct_diagn(const applobjct* self, const char* format, ...)
{
    // Tested before anything is formatted, so a silent object does not even look up its name. The
    // arguments are still evaluated by the caller.
    if (self->verbosity == 0)
        return 0;
    va_list arguments;
    va_start(arguments, format);
    const int length = print_line(self, format, arguments);
    va_end(arguments);
    return length;
}

int applobjct_report(const applobjct* self, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = print_line(self, format, arguments);
    va_end(arguments);
    return length;
}

int applobjct_attachreq(applobjct* self, const svrp*, cltpctxt*)
{
    applobjct_diagn(self, ".attachreq()\n");
    return 1;
}

void applobjct_attachackn(applobjct* self, cltpctxt*)
{
    applobjct_diagn(self, ".attachackn()\n");
}

void applobjct_detach(applobjct* self, cltpctxt*)
{
    applobjct_diagn(self, ".detach()\n");
}

void applobjct_abort(applobjct* self, cltpctxt*)
{
    applobjct_diagn(self, ".abort()\n");
}

void applobjct_cbConnect(applobjct* self, const cltp* port, void* channel)
{
    trace_callback(self, "cbConnect", port, channel);
}

void applobjct_cbDisconn(applobjct* self, const cltp* port, void* channel)
{
    trace_callback(self, "cbDisconn", port, channel);
}

void applobjct_cbAbort(applobjct* self, const cltp* port, void* channel)
{
    trace_callback(self, "cbAbort", port, channel);
}

void applobjct_cbRespond(applobjct* self, const cltp* port, void* channel)
{
    trace_callback(self, "cbRespond", port, channel);
}

void applobjct_cbOpen(applobjct* self, const cltp* port, void* channel)
{
    trace_callback(self, "cbOpen", port, channel);
    // A port may do without an action, in which case opening it is only traced.
    if (const CltpAction* action = action_of(port))
        ops(action).openaction(self, port, channel);
}

void applobjct_cbClose(applobjct* self, const cltp* port, void* channel)
{
    trace_callback(self, "cbClose", port, channel);
    if (const CltpAction* action = action_of(port))
        ops(action).closeaction(self, port, channel);
}

} // namespace vek
