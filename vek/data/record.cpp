#include <vek/data/record.h>

#include <ranges>

namespace vek {

namespace {

/// Calls one of the operations of a field's accessor.
auto call(const rcrdfield& field, auto dbattr_ops::*operation, auto... arguments)
{
    return (ops(&field.accessor).*operation)(&field.accessor, arguments...);
}

/// The same for a field that was looked up: -1 if there is none.
int call(const rcrdfield* field, auto dbattr_ops::*operation, auto... arguments)
{
    return field ? call(*field, operation, arguments...) : -1;
}

const rcrdfield* field_at(const rcrddscrrep* rep, uint32_t index)
{
    return index < rep->count ? rep->begin() + index : nullptr;
}

void term_fields(const rcrdfield* first, const rcrdfield* last, void* record)
{
    while (last-- != first)
        call(*last, &dbattr_ops::val_term, record);
}

/// Pushes fields from the last to the first, holding verbatim ones back for as long as they adjoin.
class FieldPusher {
public:
    explicit FieldPusher(serport* port) : port_(port) {}

    int push(const dbattr* accessor, const std::byte* record)
    {
        if (!ops(accessor).verbatim)
            return flush() < 0 ? -1 : ops(accessor).val_push(accessor, record, port_);

        const std::byte* first = record + accessor->offset;
        const uint32_t size = ops(accessor).valsize(accessor);
        if (first + size != held_ && flush() < 0)
            return -1;
        held_ = first;
        held_size_ += size;
        return 0;
    }

    int flush() { return held_size_ > 0 ? serport_push(port_, held_, std::exchange(held_size_, 0)) : 0; }

private:
    serport* port_;
    const std::byte* held_ = nullptr;
    uint64_t held_size_ = 0;
};

} // namespace

int rcrddscrrep_rcrd_init(const rcrddscrrep* rep, void* record)
{
    for (const rcrdfield& field : *rep) {
        if (call(field, &dbattr_ops::val_init, record) < 0) {
            term_fields(rep->begin(), &field, record);
            return -1;
        }
    }
    return 0;
}

void rcrddscrrep_rcrd_term(const rcrddscrrep* rep, void* record)
{
    term_fields(rep->begin(), rep->end(), record);
}

void rcrddscrrep_rcrd_copy(const rcrddscrrep* rep, void* record, const void* source)
{
    for (const rcrdfield& field : *rep)
        call(field, &dbattr_ops::val_oset, record, source);
}

void rcrddscrrep_rcrd_swap(const rcrddscrrep* rep, void* a, void* b)
{
    for (const rcrdfield& field : *rep)
        call(field, &dbattr_ops::val_swap, a, b);
}

int rcrddscrrep_rcrd_equal(const rcrddscrrep* rep, const void* a, const void* b)
{
    return std::ranges::all_of(*rep, [&](const rcrdfield& field) {
        int equal = 0;
        call(field, &dbattr_ops::val_ocmp, a, b, &equal);
        return equal;
    });
}

int rcrddscrrep_rcrd_pushv(const rcrddscrrep* rep, const rcrddscrrep* order, const void* records,
                           uint32_t count, serport* port)
{
    if (count == 0 || order->count == 0)
        return 0;
    if (order == rep && rep->verbatim)
        return serport_push(port, records, uint64_t{count} * rep->record_size) < 0 ? -1 : 0;

    FieldPusher pusher(port);
    for (size_t index = count; index-- > 0;) {
        const std::byte* record = static_cast<const std::byte*>(records) + index * rep->record_size;
        for (const rcrdfield* wanted = order->end(); wanted-- != order->begin();) {
            const rcrdfield* field = order == rep ? wanted : rcrddscrrep_partner(rep, *wanted);
            if (!field || pusher.push(&field->accessor, record) < 0)
                return -1;
        }
    }
    return pusher.flush() < 0 ? -1 : 0;
}

int rcrddscrrep_rcrd_push(const rcrddscrrep* rep, const void* record, serport* port)
{
    return rcrddscrrep_rcrd_pushv(rep, rep, record, 1, port);
}

int rcrddscrrep_rcrd_pull(const rcrddscrrep* rep, void* record, serport* port)
{
    for (const rcrdfield& field : *rep)
        if (call(field, &dbattr_ops::val_pull, record, port) < 0)
            return -1;
    return 0;
}

int rcrddscrrep_rcrd_cget(const rcrddscrrep* rep, const void* record, uint32_t index, datacont* container)
{
    return call(field_at(rep, index), &dbattr_ops::val_cget, record, container);
}

int rcrddscrrep_rcrd_cset(const rcrddscrrep* rep, void* record, uint32_t index, datacont* container)
{
    return call(field_at(rep, index), &dbattr_ops::val_cset, record, container);
}

int rcrddscrrep_rcrd_ccmp(const rcrddscrrep* rep, const void* record, uint32_t index, datacont* container,
                          int* equal)
{
    return call(field_at(rep, index), &dbattr_ops::val_ccmp, record, container, equal);
}

int rcrddscrrep_rcrd_vget(const rcrddscrrep* rep, const void* record, const lightspec* spec, const char* name,
                          void* value)
{
    return call(rcrddscrrep_field(rep, spec, name), &dbattr_ops::val_vget, record, value);
}

int rcrddscrrep_rcrd_vset(const rcrddscrrep* rep, void* record, const lightspec* spec, const char* name,
                          const void* value)
{
    return call(rcrddscrrep_field(rep, spec, name), &dbattr_ops::val_vset, record, value);
}

int rcrddscrrep_rcrd_vcmp(const rcrddscrrep* rep, const void* record, const lightspec* spec, const char* name,
                          const void* value, int* equal)
{
    return call(rcrddscrrep_field(rep, spec, name), &dbattr_ops::val_vcmp, record, value, equal);
}

int rcrddscrrep_rcrd_sget(const rcrddscrrep* rep, const void* record, const char* name, str* text)
{
    return call(rcrddscrrep_field(rep, nullptr, name), &dbattr_ops::val_sget, record, text);
}

int rcrddscrrep_rcrd_sset(const rcrddscrrep* rep, void* record, const char* name, const str* text)
{
    return call(rcrddscrrep_field(rep, nullptr, name), &dbattr_ops::val_sset, record, text);
}

int rcrddscrrep_rcrd_scmp(const rcrddscrrep* rep, const void* record, const char* name, const str* text,
                          int* equal)
{
    return call(rcrddscrrep_field(rep, nullptr, name), &dbattr_ops::val_scmp, record, text, equal);
}

} // namespace vek
