// The library's self-test. It has a header to itself, since programs are likely to want its name.
#pragma once

namespace vek {

/// Fills a small multi-data, reads it back and releases it. It checks nothing and prints nothing.
void test();

} // namespace vek
