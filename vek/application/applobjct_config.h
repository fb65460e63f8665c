// Configuring one application object, and asking for its attributes.
//
// A transaction is begin, any number of setattr, prepare, and then commit or abort. The staged values live in
// a buffer of the caller's, which serves one object at a time. Whatever can fail does so before the commit.
#pragma once

#include <vek/application/applobjct.h>
#include <vek/objects/buf.h>

namespace vek {

/// Stages a copy of every attribute. 0, or -1 in a transaction or when the buffer cannot grow.
int applobjct_config_begin(applobjct* self, buf* staging);

/// Stages the field "Value" of the first record. 0, or -1 outside a transaction, for an unknown name, and,
/// after a message, for a value that the attribute refuses. The name "Verbose" sets the verbosity, at once.
int applobjct_config_setattr(applobjct* self, const str* name, const mrcrd* value, buf* staging);

/// The result of the class's `attr_check`, negative if it refuses the staged values.
int applobjct_config_prepare(applobjct* self, buf* staging);

/// Takes the staged values over. 0, or -1 outside a transaction.
int applobjct_config_commit(applobjct* self, buf* staging);

/// Drops the staged values. Only for a transaction that the caller has begun.
void applobjct_config_abort(applobjct* self, buf* staging);

/// The same without an event, for an object that is being destructed.
void applobjct_config_discard(applobjct* self, buf* staging);

/// Makes `value` one record whose field "Value" is the committed value. 0, or -1 for an unknown name, and
/// with `idle_only` during a transaction.
int applobjct_config_getattr(applobjct* self, const str* name, mrcrd* value, int idle_only);

/// The same, but a port's attribute gives one of the records below.
int applobjct_config_getattr2(applobjct* self, const str* name, mrcrd* value, int idle_only);

/// The first attribute of that name, or null.
const attr* applobjct_attr_find(const applobjct* self, const str* name);

/// {"Value", "Type", "State"}. The type is the interface, and the state "Unused", "Registered" or "Open".
VEK_DECLARE_RECORD(SvrpVal);

/// The same, with the state "Unused", "Attached", "Connected", "Open" or "Busy".
VEK_DECLARE_RECORD(ScltpVal);

/// {"Value", "Type", "Channel"}, the last a table with one {"Key", "Name", "State"} for each channel.
VEK_DECLARE_RECORD(McltpVal);
VEK_DECLARE_RECORD(ChannelDef);

} // namespace vek
