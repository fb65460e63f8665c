// Loading shared libraries.
//
// A bare file name is looked for in the directories given to shlib_adddir(), the latest first, then beside
// the program, then beside this library, and last wherever the system's loader looks. Code is never unloaded,
// because registries keep pointers into it. The libraries that a library depends on are found by the
// system's loader alone, so one that brings its own names their place in its run path.
#pragma once

namespace vek {

/// The library's handle, or null after a message and the loader's reason.
void* shlib_open(const char* file);

/// The address of a symbol, or null.
void* shlib_getsymb(void* library, const char* name);

/// Gives the handle back. Non-zero for success.
int shlib_close(void* library);

/// ".so"
const char* shlib_getext();

/// Puts a directory, made absolute, at the front of the search. 0, or -1 after a message.
int shlib_adddir(const char* directory);

} // namespace vek
