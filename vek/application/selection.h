// Working on a selection of the registry's objects, and the queries behind the application-control interface.
//
// A selection is a list of {class, object} pairs, in which "*" stands for all. Its objects are marked first
// and then visited once each, in the order of the registry, whatever the order of the pairs.
//
// An object that does not exist is passed over. A class that does not exist ends the selection: it is named
// in a message, the pairs before it take effect, and the result is -1. So it is before applreg_init().
#pragma once

#include <vek/data/mrcrd.h>
#include <vek/objects/mstr.h>

namespace vek {

int applreg_start(const mstrpair* selection);
int applreg_stop(const mstrpair* selection);

/// Stops all the objects before it starts the first again.
int applreg_restart(const mstrpair* selection);

int applreg_set_verbose(const mstrpair* selection, int32_t level);

// The queries give 0 or -1. The caller gives `out` its fields: those of ClassRes, ObjctRes and AttrRes.

/// A record for each name, or, if "*" is among them, for each class. With none, `out` stays as it is.
int applreg_query_class(const mstr* classes, mrcrd* out);

/// A record for each selected object.
int applreg_query_objct(const mstrpair* selection, mrcrd* out);

/// A record for each pair, whose first string names an attribute of the one {class, object}.
int applreg_query_attr(const strpair* owner, const mstrpair* attributes, mrcrd* out);

} // namespace vek
