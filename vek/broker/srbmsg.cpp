/*
 * Describes each message body as a row of named fields and derives sizes, data lengths and trace
 * lines from those rows. A code is turned into its row through an index built at compile time, and
 * unknown codes share one empty row, so a lookup always yields something usable. Reading a message
 * takes the head first, because its code decides how many body bytes follow. Walking the fields is
 * common to counting data and tracing, and differs only in the visitor.
 */
#include <vek/broker/srbmsg.h>
#include <vek/kernel/platform.h>
#include <vek/objects/number.h>

#include <array>
#include <cstdio>

namespace vek {

namespace {

enum class Kind : uint8_t {
    Handle,
    Length, ///< counts bytes of the data part
    Unsigned,
    Signed,
};

// The width is the size in the packed body, and by it for_each_field() finds where the next field
// starts.
struct Field {
    const char* name;
    Kind kind;
    uint8_t width;
};

constexpr Field handle(const char* name)
{
    return {name, Kind::Handle, sizeof(uint32_t)};
}

constexpr Field length(const char* name)
{
    return {name, Kind::Length, sizeof(uint32_t)};
}

template <class T>
constexpr Field number(const char* name)
{
    return {name, std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned, sizeof(T)};
}

constexpr Field sctxt = handle("sctxt"), cctxt = handle("cctxt");
constexpr Field shndl = handle("shndl"), chndl = handle("chndl");
constexpr Field shndl_l = handle("shndl_l"), shndl_n = handle("shndl_n");
constexpr Field svclen = length("svclen"), svrlen = length("svrlen"), dsize = length("dsize");
constexpr Field mcode = number<uint16_t>("mcode");
constexpr Field open = number<uint8_t>("open"), openid = number<uint32_t>("openid");

// Decides two things: whether srbmsg_trace() prints the message, and, for TraceOnly, that its size
// is 0, so that srbmsg_pull() refuses it.
enum class Use : uint8_t {
    Traced,
    TracedWithNames,
    Untraced,
    TraceOnly, ///< no such message is ever sent
};

struct Layout {
    uint16_t code;
    const char* name;
    Use use;
    uint32_t size;
    uint32_t field_count;
    Field field_slots[6];

    constexpr std::span<const Field> fields() const { return {field_slots, field_count}; }
};

template <class Body>
consteval Layout layout(const char* name, Use use, auto... fields)
{
    // Only the sum of the widths is checked. Two fields of equal width in the wrong order would
    // compile and be traced under each other's names, so a row must list them in the order of the
    // struct.
    if ((... + fields.width) != sizeof(Body))
        throw "the fields do not match the struct"; // a compile-time error
    // For example, reqSrbSinstall has a body of 4 + 1 + 4 = 9 bytes and, with the head of 4, a
    // size of 13.
    const uint32_t size = use == Use::TraceOnly ? 0 : sizeof(srbmsghead) + sizeof(Body);
    return {Body::code, name, use, size, sizeof...(fields), {fields...}};
}

#define MESSAGE(Body, use, ...) layout<Body>(#Body, Use::use, __VA_ARGS__)

// A field made with length() adds to the data size, one made with number() does not: `ssize` in
// reqSrbSearch counts pairs, so it is a plain number next to `dsize`.
constexpr Layout layouts[] = {
    MESSAGE(reqSrbRegister, TracedWithNames, sctxt, svclen, svrlen),
    MESSAGE(reqSrbUnregister, Traced, shndl, sctxt),
    MESSAGE(reqSrbAttach, TracedWithNames, cctxt, svclen, svrlen),
    MESSAGE(reqSrbDetach, Traced, chndl, cctxt),
    MESSAGE(reqSrbSinstall, Traced, shndl, number<uint8_t>("endn"), length("tsize")),
    MESSAGE(reqSrbSuninstall, Traced, sctxt, shndl),
    MESSAGE(reqSrbSinit, Traced, sctxt, shndl_l, shndl_n),
    MESSAGE(reqSrbSterm, Traced, sctxt, shndl_l, shndl_n),
    MESSAGE(reqSrbSoperate, Traced, sctxt, shndl, open, openid, dsize),
    MESSAGE(reqSrbSwrite, Traced, shndl, chndl, mcode, dsize),
    MESSAGE(reqSrbCinstall, Traced, chndl, sctxt),
    MESSAGE(reqSrbCuninstall, Traced, cctxt, chndl),
    MESSAGE(reqSrbCwrite, Traced, shndl, chndl, mcode, dsize, openid),
    MESSAGE(reqSrbConnect, Traced, cctxt, sctxt),
    MESSAGE(reqSrbSearch, Traced, number<uint16_t>("ssize"), dsize),
    MESSAGE(rspSrbRegister, Traced, sctxt, shndl),
    MESSAGE(rspSrbUnregister, Traced, sctxt),
    MESSAGE(rspSrbAttach, TraceOnly, cctxt, chndl),
    MESSAGE(rspSrbDetach, TraceOnly, cctxt),
    MESSAGE(rspSrbSinstall, Traced, shndl, sctxt),
    MESSAGE(rspSrbSuninstall, Traced, shndl),
    MESSAGE(rspSrbSinit, Traced, shndl_l, shndl_n, number<int16_t>("ret"), open, openid, dsize),
    MESSAGE(rspSrbSterm, Traced, shndl_l, shndl_n),
    MESSAGE(rspSrbCinstall, Traced, chndl, cctxt),
    MESSAGE(rspSrbCuninstall, Traced, chndl),
    MESSAGE(reqSrbDiagConnection, Untraced, length("namelen")),
    MESSAGE(reqSrbDiagResult, Untraced, number<int16_t>("status"), dsize),
    MESSAGE(SrbReserved, Untraced, number<uint16_t>("value")),
};

#undef MESSAGE

constexpr Layout no_message{.use = Use::Untraced};

// Has a slot for each code from 0 to 300, with the gaps pointing to the empty row. SrbReserved
// sets the upper end, so a message with a higher code needs a larger array.
constexpr auto layouts_by_code = [] {
    std::array<const Layout*, SrbReserved::code + 1> index{};
    index.fill(&no_message);
    for (const Layout& row : layouts)
        index[row.code] = &row;
    return index;
}();

const Layout& layout_of(uint16_t code)
{
    return code < layouts_by_code.size() ? *layouts_by_code[code] : no_message;
}

// Copies instead of casting, because fields of a packed body may be unaligned: `tsize` of
// reqSrbSinstall starts at byte 5.
template <class T>
T load(const uint8_t* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

int64_t value_of(const Field& field, const uint8_t* bytes)
{
    // Signed fields are read as 16 bits whatever their width, which fits the table: its signed
    // fields, `ret` and `status`, are both int16_t. Unsigned values are widened without a sign, so
    // a handle with its top bit set stays positive.
    if (field.kind == Kind::Signed)
        return load<int16_t>(bytes);
    if (field.width == sizeof(uint32_t))
        return load<uint32_t>(bytes);
    return field.width == sizeof(uint16_t) ? load<uint16_t>(bytes) : *bytes;
}

// Visits the fields in the order of the body. For an unknown code there are none, and the visitor
// is not called.
void for_each_field(const srbmsgdscr* self, auto&& visit)
{
    const uint8_t* bytes = self->body;
    for (const Field& field : layout_of(self->code).fields()) {
        visit(field, value_of(field, bytes));
        bytes += field.width;
    }
}

} // namespace

uint32_t srbmsg_size(uint16_t code)
{
    return layout_of(code).size;
}

uint64_t srbmsg_datasize(const srbmsgdscr* self)
{
    // The sum has 64 bits because two claimed lengths can exceed 32. A reqSrbRegister with
    // `svclen` 5 and `svrlen` 3 gives 8; its `sctxt` is no length and is passed over.
    uint64_t size = 0;
    for_each_field(self, [&](const Field& field, int64_t value) {
        if (field.kind == Kind::Length)
            size += value;
    });
    return size;
}

int srbmsg_pull(srbmsgdscr* self, serport* port)
{
    if (serport_pull(port, self, sizeof(srbmsghead)) < 0)
        return -1;
    const uint32_t size = srbmsg_size(self->code);
    // A size of 0 is tested first, since subtracting the head from it would wrap around. After a
    // failure the head has already been taken from the port.
    return size == 0 || serport_pull(port, self->body, size - sizeof(srbmsghead)) < 0 ? -1 : 0;
}

void srbmsg_trace(const srbmsgdscr* self, const char* module, const char* service, const char* server)
{
    const Layout& row = layout_of(self->code);
    if (!self->trace || row.use == Use::Untraced)
        return;

    // Several processes trace to one terminal, so the line is put together first and written whole.
    char fields[128];
    char* end = fields;
    // Each field is appended at `end`, with a space in front. A row has at least one field, so the
    // buffer holds a terminated string by the time it is printed.
    for_each_field(self, [&](const Field& field, int64_t value) {
        const NumberText text = field.kind == Kind::Handle ? format_handle(value) : format_int64(value);
        end += std::snprintf(end, std::end(fields) - end, " %s=%s", field.name, text.c_str());
    });
    const unsigned long clock = platform_getclock();
    // The names come from the caller, because the descriptor holds only their lengths.
    if (row.use == Use::TracedWithNames)
        std::printf("SRBTRACE %s %s %lu:%s name=%s:%s\n", row.name, module, clock, fields, service, server);
    else
        std::printf("SRBTRACE %s %s %lu:%s\n", row.name, module, clock, fields);
}

} // namespace vek
