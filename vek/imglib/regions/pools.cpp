/*
 * Defines the pool handlers for imgrunlength and imgregionfeat, each of which also acquires a
 * record type when initialised and releases it when terminated.
 */
#include <vek/imglib/regions/pools.h>
#include <vek/imglib/regions/records.h>

namespace vek {

namespace {

template <class T, const RecordType& record>
constexpr prodhnd_ops table_with_record(const lightspec& spec)
{
    // Everything but init and term stays as in the ordinary table. `record` is a template
    // argument, so the lambdas below capture nothing and convert to plain function pointers.
    prodhnd_ops table = prodhnd_table<T, Value<T>::init>(spec);
    table.init = [](const prodhnd* self) {
        objalloc_init(self->allocator, sizeof(T));
        return record.acquire();
    };
    // Undoes init in reverse order, the record before the allocator.
    table.term = [](const prodhnd* self) {
        record.release();
        objalloc_term(self->allocator);
    };
    return table;
}

} // namespace

#define VEK_REGION_POOL(name, record)                                                                        \
    static objalloc alloc_##name;                                                                            \
    constinit const lightspec class_##name##hnd{#name "hnd", &vspec_##name##hnd, &class_prodhnd};            \
    constinit const prodhnd_ops vspec_##name##hnd = table_with_record<name, record>(class_##name##hnd);      \
    constinit const prodhnd prodhnd_##name = {{&vspec_##name##hnd}, #name, &alloc_##name}

VEK_REGION_POOL(imgrunlength, record_ImgRegionSegments);
VEK_REGION_POOL(imgregionfeat, record_ImgRegionFeatures);

} // namespace vek
