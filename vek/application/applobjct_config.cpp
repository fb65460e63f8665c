/*
 * Runs configuration transactions on one application object and describes its attributes as
 * records. Begin fills the caller's buffer through each attribute's tmp_init, setattr changes
 * single values there, and commit lets each attribute take its value over before the buffer's
 * contents are released. The object's config_state guards the order: begin needs Idle, setattr and
 * commit need Begun. During the commit it is Committing, which makes the resource functions of
 * applobjct.cpp hold their events back until the net result is known here. The readers leave the
 * staged values alone and give the committed ones.
 */
#include <vek/application/applobjct_config.h>
#include <vek/application/port_attr.h>
#include <vek/objects/number.h>

namespace vek {

VEK_RECORD(SvrpVal, {"Value", "string"}, {"Type", "string"}, {"State", "string"});
VEK_RECORD(ScltpVal, {"Value", "string"}, {"Type", "string"}, {"State", "string"});
VEK_RECORD(McltpVal, {"Value", "mstrpair"}, {"Type", "string"}, {"Channel", "mrcrd"});
VEK_RECORD(ChannelDef, {"Key", "string"}, {"Name", "string"}, {"State", "string"});

namespace {

constexpr std::string_view verbose_attribute = "Verbose";

// Every attribute gets the same base pointer and finds its own place in the staging area. The
// pointer is read anew on each use, since begin may have moved the buffer.
template <auto operation>
void for_each_attribute(applobjct* self, buf* staging)
{
    for (const attrentry& row : applobjct_attributes(self))
        (ops(row.attribute).*operation)(row.attribute, self, staging->data);
}

void deliver(applobjct* self, ApplEvent event)
{
    // Unlike its namesake in applobjct.cpp, this one does not look at config_state. The commit
    // sends its net event while the state is still Committing, and the other one would swallow it.
    fsm_event(&self->machine, self, event);
}

int set_verbosity(applobjct* self, const mrcrd* value)
{
    int8_t level = 0;
    Str text;
    // A number is tried first and then text, so both a typed client and a file, whose values are
    // strings, can set the level. Either way applobjct_set_verbose() keeps only the low four bits.
    if (mrcrd_read(value, 0, {{attr_value_field, &level}}) == 0)
        applobjct_set_verbose(self, level);
    else if (mrcrd_read(value, 0, {{attr_value_field, &text}}) == 0)
        applobjct_set_verbose(self, parse_int32(str_text(&text), 0));
    else
        return -1;
    return 0;
}

void report_setattr(const applobjct* self, const str* name, const mrcrd* value, const char* outcome)
{
    Str text;
    mrcrdrep_getstring(value->rep, 0, attr_value_field, &text);
    applobjct_report(self, ".config_setattr: (%s, %s) %s\n", str_text(name), str_text(&text), outcome);
}

const attr* readable_attribute(const applobjct* self, const str* name, bool idle_only)
{
    // A transaction in progress gives null just as an unknown name does, so the callers answer -1
    // to both.
    return idle_only && self->config_state != ConfigState::Idle ? nullptr : applobjct_attr_find(self, name);
}

template <class Kind>
const Kind* attribute_as(const attrspec& kind, const attr* attribute)
{
    // The class is tested before the cast, and null means that the attribute is of another kind.
    // This lets the caller try one kind after another.
    return is_class(&kind, class_of(attribute)) ? static_cast<const Kind*>(attribute) : nullptr;
}

const char* state_of(const svrpctxt* context)
{
    if (str_empty(&context->name))
        return "Unused";
    return context->open ? "Open" : "Registered";
}

const char* state_of(const cltpctxt* context)
{
    // The tests go from the least to the most advanced state, and the first that fails decides.
    // `held` therefore counts only for an open connection: one that is connected but not open is
    // "Connected", whatever `held` says.
    if (str_empty(&context->name))
        return "Unused";
    if (context->connection != ConnectionState::Connected)
        return "Attached";
    if (!context->open)
        return "Connected";
    return context->held ? "Busy" : "Open";
}

int describe_context(const RecordType& record, const auto* context, mrcrd* out)
{
    Str type, state;
    // Both strings are made before shape() touches `out`, so running out of memory for them leaves
    // the caller's record as it was.
    if (str_assign(&type, context->port->name) < 0 || str_assign(&state, state_of(context)) < 0 ||
        record.shape(out) < 0)
        return -1;
    return mrcrd_append(out, {{"Value", context->name}, {"Type", type}, {"State", state}});
}

int list_channels(applobjct* self, const cltp* port, mrcrd* out)
{
    // Shaping comes before the loop, so a port without channels gives an empty table of the right
    // type and 0, not an error.
    if (record_ChannelDef.shape(out) < 0)
        return -1;

    const cltpspec* spec = port->spec;
    void* channel = nullptr;
    // The port's spec does the walking, since only it knows where the object keeps its channels; a
    // null channel ends the walk. A failure in the middle leaves the earlier rows in `out`, which
    // the caller must then discard.
    for (ops(spec).channel_first(spec, self, &channel); channel;
         ops(spec).channel_next(spec, self, &channel)) {
        const cltpctxt* context = cltp_context(port, channel);
        Str key, state;
        if (ops(spec).channel_getkey(spec, self, channel, &key) < 0 ||
            str_assign(&state, state_of(context)) < 0 ||
            mrcrd_append(out, {{"Key", key}, {"Name", context->name}, {"State", state}}) < 0)
            return -1;
    }
    return 0;
}

int describe_channels(applobjct* self, const attrMcltp* attribute, mrcrd* out)
{
    Str type;
    Mrcrd channels;
    // The channels are gathered in a local table, and `out` is shaped only when that is complete,
    // so a failed walk never shows up as a partial answer.
    if (str_assign(&type, attribute->port->name) < 0 || list_channels(self, attribute->port, &channels) < 0 ||
        record_McltpVal.shape(out) < 0)
        return -1;
    return mrcrd_append(out, {{"Value", *attribute->value_in(self)}, {"Type", type}, {"Channel", channels}});
}

} // namespace

int applobjct_config_begin(applobjct* self, buf* staging)
{
    // The state is tested before the buffer is resized, so a refused begin cannot disturb the
    // values of a transaction that is under way. If the resize fails, the object stays Idle and
    // hears nothing.
    if (self->config_state != ConfigState::Idle || buf_resize(staging, ops(self).get_cfgsize()) < 0)
        return -1;
    for_each_attribute<&attr_ops::tmp_init>(self, staging);
    self->config_state = ConfigState::Begun;
    deliver(self, appl_begun);
    return 0;
}

int applobjct_config_setattr(applobjct* self, const str* name, const mrcrd* value, buf* staging)
{
    if (self->config_state != ConfigState::Begun)
        return -1;
    // Handled before the table is searched, so an attribute of this name in a class's table could
    // not be set from here. The level is not staged, and an abort does not bring the old one back.
    if (str_view(name) == verbose_attribute)
        return set_verbosity(self, value);

    const attr* attribute = applobjct_attr_find(self, name);
    if (!attribute) {
        applobjct_diagn(self, ".config_setattr: unknown attr '%s'\n", str_text(name));
        return -1;
    }
    const int result = ops(attribute).tmp_set(attribute, self, staging->data, value);
    // A refused value is reported even by a silent object, an accepted one only when the verbosity
    // is above 0. A refusal leaves the state at Begun, so further values can follow.
    if (result < 0 || self->verbosity > 0)
        report_setattr(self, name, value, result < 0 ? "error" : "ok");
    return result;
}

int applobjct_config_prepare(applobjct* self, buf* staging)
{
    // Nothing but the result records the outcome: the state stays Begun, and commit does not ask
    // for it. The caller has to act on a negative result itself.
    const int result = ops(self).attr_check(self, staging->data);
    applobjct_diagn(self, ".config_prepare() %d\n", result);
    return result;
}

int applobjct_config_commit(applobjct* self, buf* staging)
{
    if (self->config_state != ConfigState::Begun)
        return -1;

    // The readiness has to be read before the state changes and the values move, because it is one
    // half of the comparison below. Committing must be set before attr_preupd, so that events from
    // the hooks and the updates are held back.
    const bool was_ready = applobjct_rsc_check(self);
    self->config_state = ConfigState::Committing;
    ops(self).attr_preupd(self, staging->data);
    for_each_attribute<&attr_ops::update>(self, staging);
    ops(self).attr_postupd(self, staging->data);

    // Only the ends count. A resource that fails and recovers, 3 of 3 to 2 of 3 and back, sends no
    // readiness event. If a change was noted on the way, appl_changed goes out, but only if the
    // object is ready.
    const bool ready = applobjct_rsc_check(self);
    if (ready != was_ready)
        deliver(self, ready ? appl_ready : appl_not_ready);
    else if (ready && self->change_pending)
        deliver(self, appl_changed);

    // Cleared even when it was not reported, or the next commit would announce an old change. The
    // state is Idle before appl_committed, so resource events caused by that handler are delivered
    // at once.
    self->change_pending = false;
    self->config_state = ConfigState::Idle;
    deliver(self, appl_committed);
    // The staging area now holds the old values, and they are released only after the handlers
    // have run.
    for_each_attribute<&attr_ops::tmp_term>(self, staging);
    return 0;
}

void applobjct_config_abort(applobjct* self, buf* staging)
{
    self->config_state = ConfigState::Idle;
    deliver(self, appl_aborted);
    for_each_attribute<&attr_ops::tmp_term>(self, staging);
}

void applobjct_config_discard(applobjct* self, buf* staging)
{
    self->config_state = ConfigState::Idle;
    // This still walks the object's attributes, so it has to run before their val_term. The
    // on_destruct callback in applobjct_destruct() comes early enough.
    for_each_attribute<&attr_ops::tmp_term>(self, staging);
}

int applobjct_config_getattr(applobjct* self, const str* name, mrcrd* value, int idle_only)
{
    const attr* attribute = readable_attribute(self, name, idle_only);
    return attribute ? ops(attribute).val_get(attribute, self, value) : -1;
}

int applobjct_config_getattr2(applobjct* self, const str* name, mrcrd* value, int idle_only)
{
    const attr* attribute = readable_attribute(self, name, idle_only);
    if (!attribute)
        return -1;
    // The port kinds are tried in turn, and an attribute that is none of them falls through to
    // val_get, as in applobjct_config_getattr().
    if (const auto* server = attribute_as<attrSvrp>(class_attrSvrp, attribute))
        return describe_context(record_SvrpVal, svrp_context(server->port, self), value);
    // A port with a single connection has no separate channel, so the object itself is passed in
    // the channel's place.
    if (const auto* client = attribute_as<attrScltp>(class_attrScltp, attribute))
        return describe_context(record_ScltpVal, cltp_context(client->port, self), value);
    if (const auto* channels = attribute_as<attrMcltp>(class_attrMcltp, attribute))
        return describe_channels(self, channels, value);
    return ops(attribute).val_get(attribute, self, value);
}

const attr* applobjct_attr_find(const applobjct* self, const str* name)
{
    for (const attrentry& row : applobjct_attributes(self))
        if (str_view(name) == row.name)
            return row.attribute;
    return nullptr;
}

} // namespace vek
