#include <vek/broker/client/alive.h>

#include <utility>

namespace vek {

namespace {
Alive* innermost = nullptr;
}

Alive::Alive(const cltpctxt* watched) : watched_(watched), outer_(std::exchange(innermost, this)) {}

Alive::~Alive()
{
    innermost = outer_;
}

void Alive::end(const cltpctxt* context)
{
    for (Alive* watch = innermost; watch; watch = watch->outer_)
        if (watch->watched_ == context)
            watch->watched_ = nullptr;
}

} // namespace vek
