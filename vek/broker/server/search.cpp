// The search list: the points that have clients but no server, and each peer's place among them.
#include <vek/broker/peering/srbncltchn.h>
#include <vek/broker/server/srbsvr.h>
#include <vek/kernel/endian.h>

#include <array>

namespace vek {

namespace {

constexpr size_t names_per_search = 10;

srbcnct* point_at(const lnode* node)
{
    return owner_of(&srbcnct::searched, static_cast<const assctxtN1*>(node));
}

void set_mark(srbncltchn* channel, srbcnct* point)
{
    assocN1_unlink(srbncltchn_assocSrbCnct(), channel);
    if (point)
        assocN1_link(srbncltchn_assocSrbCnct(), channel, point);
}

/// Moves the marks off a point that leaves the list, so that each search goes on with its successor.
void srbsvr_searchmark_adapt(srbcnct* point)
{
    for (srbncltchn* channel : srbcnct_assocSrbNclt()->partners(point))
        set_mark(channel, point_at(point->searched.prev));
}

int write_request(std::span<const Strpair> names, bool other_byte_order, srbmsgcont* request)
{
    uint32_t size = 0;
    for (const Strpair& name : names)
        size += str_length(&name.first) + 1 + str_length(&name.second) + 1;
    if (srbmsgcont_dresize(request, size) < 0)
        return -1;

    char* end = request->data->bytes();
    for (const Strpair& name : names)
        end = srbchn_svrspec_put(end, &name);
    if (other_byte_order)
        srbmsgcont_set_reqSrbSearch(request, endian_conv16(names.size()), endian_conv32(size));
    else
        srbmsgcont_set_reqSrbSearch(request, names.size(), size);
    return 0;
}

} // namespace

void srbsvr_searchlist_update(srbsvr* self, srbcnct* point)
{
    const bool wanted = point->clients.count > 0 && !srbcnct_getsrep(point);
    const bool listed = srbcnct_assocSrbSvr()->partner(point) != nullptr;
    if (wanted && !listed) {
        assocN1_link(srbcnct_assocSrbSvr(), point, self);
    } else if (listed && !wanted) {
        srbsvr_searchmark_adapt(point);
        assocN1_unlink(srbcnct_assocSrbSvr(), point);
    }
}

int srbsvr_svr_searchreq(srbsvr* self, srbncltchn* channel, srbmsgcont* request)
{
    const srbcnct* mark = srbncltchn_assocSrbCnct()->partner(channel);
    const lnode* next = mark ? mark->searched.next : self->search_list.first;

    std::array<Strpair, names_per_search> names;
    size_t count = 0;
    srbcnct* last = nullptr;
    for (; next && count < names.size(); next = next->next) {
        last = point_at(next);
        srbsvr_cnct_getsvrspec(self, last, &names[count++]);
    }

    set_mark(channel, nullptr);
    srbmsgcont_clear(request);
    if (count > 0 && write_request(std::span(names).first(count), channel->other_byte_order, request) < 0)
        return -1;
    set_mark(channel, last);
    return 0;
}

} // namespace vek
