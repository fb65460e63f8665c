#include <vek/data/mdata.h>
#include <vek/data/selftest.h>

namespace vek {

void test()
{
    constexpr int32_t count = 10;
    Mdata numbers;
    mdata_redef(&numbers, &dtypeInt32);
    mdata_resize(&numbers, count);
    for (int32_t i = 0, read = 0; i < count; ++i) {
        mdata_set(&numbers, i, &i);
        mdatarep_get(numbers.rep, numbers.type, i, &read);
    }
}

} // namespace vek
