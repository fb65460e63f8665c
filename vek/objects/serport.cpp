#include <vek/objects/serport.h>

#include <bit>

namespace vek {

static_assert(std::endian::native == std::endian::little, "values travel as they lie in memory");

VEK_ROOT_CLASS(serport);

const uint8_t c_True = 1;
const uint8_t c_False = 0;

namespace {
constexpr int deepest_nesting = 64;
int nesting_depth = 0;
} // namespace

Nesting::Nesting()
{
    ++nesting_depth;
}

Nesting::~Nesting()
{
    --nesting_depth;
}

Nesting::operator bool() const
{
    return nesting_depth <= deepest_nesting;
}

int serport_push(serport* port, const void* bytes, uint64_t size)
{
    const bufseg whole = segment(bytes, static_cast<uint32_t>(size));
    return size <= UINT32_MAX ? ops(port).push(port, &whole, 1) : -1;
}

int serport_pull(serport* port, void* bytes, uint64_t size)
{
    const bufseg whole = segment(bytes, static_cast<uint32_t>(size));
    return size <= UINT32_MAX ? ops(port).pull(port, &whole, 1) : -1;
}

bool serport_holds(const serport* port, uint64_t count, uint64_t size)
{
    return size == 0 || count <= ops(port).remaining(port) / size;
}

VEK_WIRE(byte, uint8_t);
VEK_WIRE(word, uint16_t);
VEK_WIRE(dword, uint32_t);
VEK_WIRE(lword, uint64_t);
VEK_WIRE(double, double);
VEK_WIRE_ARRAYS(bool, bool32);

int bool_push(const bool32* value, serport* port)
{
    return byte_push(!value ? nullptr : *value ? &c_True : &c_False, port);
}

int bool_pull(bool32* value, serport* port)
{
    uint8_t byte = 0;
    const int result = byte_pull(value ? &byte : nullptr, port);
    if (value && result >= 0)
        *value = byte;
    return result;
}

int ptr_push(void* const* value, serport* port)
{
    return serport_push(port, value, sizeof(uint32_t));
}

int ptr_pull(void** value, serport* port)
{
    uint32_t token = 0;
    const int result = dword_pull(value ? &token : nullptr, port);
    if (value && result >= 0)
        *value = reinterpret_cast<void*>(uintptr_t{token});
    return result;
}

// As with the other primitives, a null array is an empty one.

int ptr_pushv(void* const* values, uint32_t n, serport* port)
{
    return Wire<void*>::pushv(values, values ? n : 0, port);
}

int ptr_pullv(void** values, uint32_t n, serport* port)
{
    return Wire<void*>::pullv(values, values ? n : 0, port);
}

} // namespace vek
