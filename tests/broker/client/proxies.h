// The proxies of "iprobe". They leave all they can to their bases, and note every message in the journal.
#pragma once

#include <vek/broker/client/cltproxy.h>
#include <vek/broker/client/ifacereg.h>
#include <vek/broker/client/svrproxy.h>

namespace vek::test {

VEK_DECLARE_CLASS(probeSproxy, svrproxy_ops);
VEK_DECLARE_CLASS(probeCproxy, cltproxy_ops);
VEK_DECLARE_PRODUCT(probeSproxy);
VEK_DECLARE_PRODUCT(probeCproxy);

/// A descriptor whose hooks do nothing.
inline ifacehnd probe_interface(const char* name = "iprobe")
{
    return {name, [] { return 0; }, [] {}, &prodhnd_probeSproxy, &prodhnd_probeCproxy};
}

} // namespace vek::test
