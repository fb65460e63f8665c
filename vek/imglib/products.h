// The product handlers that the image library needs.
//
// An application has them among its own. A program that only processes images needs neither kernel nor
// broker, and registers this table instead:
//
//     prodtbl products;
//     construct(&class_prodtbl, &products, imglib_products);
//     ...
//     destruct(&products);
#pragma once

#include <vek/objects/prodreg.h>

namespace vek {

/// Ended by a null handler. It can be held by one `prodtbl` at a time.
extern prodentry imglib_products[];

} // namespace vek
