/*
 * Manages message containers, each with a descriptor, a tag and a data block that copies share by
 * counting. Blocks of up to 64 KiB come from pools and larger ones from malloc, and the size kept
 * in the block decides how it is freed. An empty container points to the static srbmsgdata_null,
 * which is neither counted nor freed, so the data can be read without a test for null. The setters
 * touch the descriptor alone; whoever fills a container has to keep the lengths in it in step with
 * the data.
 */
#include <vek/broker/srbmsgcont.h>
#include <vek/objects/objalloc.h>

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace vek {

constinit srbmsgdata srbmsgdata_null{};

namespace {

// There is one pool for each power of two. A pool that a burst has swollen gives its memory back.
constexpr uint32_t smallest_pooled = 32;
constexpr uint32_t largest_pooled = 64 * 1024;
constexpr uint32_t most_spare_bytes = 1024 * 1024;

// Indexed by the exponent of the block size, up to 16 for 64 KiB. The first five entries stay
// unused, as the smallest block has 2 to the 5th bytes.
objalloc pools[std::bit_width(largest_pooled)];

objalloc* pool_for(uint32_t size)
{
    // Rounds up to a power of two: 33 bytes get room for 64 and so pool 6, while 5 bytes are
    // raised to 32 and get pool 5.
    const uint32_t room = std::bit_ceil(std::max(size, smallest_pooled));
    objalloc* pool = &pools[std::countr_zero(room)];
    // Pools are set up at first use, and a size of 0 marks one that has not been. Each item has
    // the block's header in front of the rounded room.
    if (pool->size == 0)
        objalloc_init(pool, sizeof(srbmsgdata) + room);
    return pool;
}

// Writes a fresh header with one share at the start of the memory and leaves the bytes behind it
// alone. Null is passed through, so callers can wrap an allocation directly.
srbmsgdata* block_in(void* memory, uint32_t size)
{
    return memory ? new (memory) srbmsgdata{.shares = 1, .size = size} : nullptr;
}

void release_data(srbmsgcont* self)
{
    // The container is switched to the null block before the old one is let go, so it never points
    // to freed memory. The null block itself is left uncounted.
    srbmsgdata* block = std::exchange(self->data, &srbmsgdata_null);
    if (block != &srbmsgdata_null && --block->shares <= 0)
        srbmsgdata_destroy(block);
}

/// Lengthens the container's own block, keeping its bytes.
int grow_data(srbmsgcont* self, uint32_t size)
{
    // A pooled block, or the null block of an empty container, cannot be reallocated, so its bytes
    // move to a new one. The old block is released only when the new one exists, and a failure
    // leaves the container unchanged.
    if (self->data->size <= largest_pooled) {
        srbmsgdata* block = srbmsgdata_create(size);
        if (!block)
            return -1;
        std::memcpy(block->bytes(), self->data->bytes(), self->data->size);
        release_data(self);
        self->data = block;
        return 0;
    }
    // The block must have no other share here, because realloc may move it and the header is then
    // written anew with a count of one. If realloc fails, the old block stays valid and in place.
    srbmsgdata* block = block_in(std::realloc(self->data, sizeof(srbmsgdata) + size), size);
    if (!block)
        return -1;
    self->data = block;
    return 0;
}

} // namespace

srbmsgdata* srbmsgdata_create(uint32_t size)
{
    const bool pooled = size <= largest_pooled;
    return block_in(pooled ? objalloc_new(pool_for(size)) : std::malloc(sizeof(srbmsgdata) + size), size);
}

// Expects the size with which the block was made, since that alone tells malloc from the pools and
// one pool from another.
void srbmsgdata_destroy(srbmsgdata* block)
{
    if (block->size > largest_pooled) {
        std::free(block);
        return;
    }
    objalloc* pool = pool_for(block->size);
    objalloc_delete(pool, block);
    // A pool may keep up to 1 MiB of free items. Sixteen free blocks of 64 KiB are just over that,
    // because their headers count too.
    if (pool->free.count * pool->size > most_spare_bytes)
        objalloc_term(pool);
}

// Overwrites without releasing, so it is meant for a container that holds no counted block.
// Descriptor and tag become zero.
void srbmsgcont_init(srbmsgcont* self)
{
    *self = {.data = &srbmsgdata_null};
}

void srbmsgcont_term(srbmsgcont* self)
{
    srbmsgcont_clear(self);
}

void srbmsgcont_clear(srbmsgcont* self)
{
    release_data(self);
    srbmsgcont_init(self);
}

void srbmsgcont_swap(srbmsgcont* a, srbmsgcont* b)
{
    std::swap(*a, *b);
}

void srbmsgcont_copy(srbmsgcont* self, const srbmsgcont* source)
{
    // Equal blocks need no recounting, which also covers copying a container to itself. Otherwise
    // the old block goes first, and an empty source leaves the null block in place, so that one
    // never gains a share.
    if (self->data != source->data) {
        release_data(self);
        if (source->data->size > 0) {
            self->data = source->data;
            ++self->data->shares;
        }
    }
    self->tag = source->tag;
    self->dscr = source->dscr;
}

// Does not keep the old bytes: unless the block already has this size and no other holder, a new
// one takes its place. Copies that share the old block go on using it. On -1 the container still
// has its data.
int srbmsgcont_dresize(srbmsgcont* self, uint32_t size)
{
    if (self->data->size == size && self->data->shares == 1)
        return 0;
    srbmsgdata* block = srbmsgdata_create(size);
    if (!block)
        return -1;
    release_data(self);
    self->data = block;
    return 0;
}

// The block must not be null and must begin with room for the header, which is written over its
// first bytes; `size` counts only what follows. It is later freed by size, so up to 64 KiB it must
// stem from the matching pool, and above that from malloc.
void srbmsgcont_dadopt(srbmsgcont* self, void* block, uint32_t size)
{
    release_data(self);
    self->data = block_in(block, size);
}

// Grows the data towards the claimed size in steps, so that a large claim is not allocated all at
// once. The caller fills `room` before calling again, since the next call takes it as filled and
// may move the block.
int srbmsgcont_dextend(srbmsgcont* self, uint32_t claimed, bufseg* room)
{
    const uint32_t filled = self->data->size;
    // At least 64 KiB, then doubling, cut off at the claim. A claim of 300000 gives blocks of
    // 65536, 131072, 262144 and finally 300000 bytes. The bytes present must not exceed the claim,
    // or the subtraction wraps around.
    const uint32_t piece = std::min(claimed - filled, std::max(filled, largest_pooled));
    if (grow_data(self, filled + piece) < 0)
        return -1;
    *room = segment(self->data->bytes() + filled, piece);
    return 0;
}

uint32_t srbmsgcont_dscrsize(const srbmsgcont* self)
{
    return srbmsg_size(self->dscr.code);
}

void srbmsgcont_trace(const srbmsgcont* self)
{
    using Named = SrbMessages<reqSrbRegister, reqSrbAttach>;
    // The two messages with names are left out because the container would have to print them with
    // empty names. A size of 0 means that the descriptor holds no message that can be sent, as
    // after srbmsgcont_init().
    if (srbmsgcont_dscrsize(self) > 0 && !Named::accepts(self->dscr.code))
        srbmsg_trace(&self->dscr, "srbmsgcont");
}

// Like all the setters below, this one resets the trace mark to 0, so a mark has to be set after
// it.
void srbmsgcont_set_reqSrbRegister(srbmsgcont* self, uint32_t sctxt, uint32_t svclen, uint32_t svrlen)
{
    srbmsg_set(&self->dscr, reqSrbRegister{sctxt, svclen, svrlen});
}

void srbmsgcont_set_reqSrbUnregister(srbmsgcont* self, uint32_t shndl, uint32_t sctxt)
{
    srbmsg_set(&self->dscr, reqSrbUnregister{shndl, sctxt});
}

void srbmsgcont_set_reqSrbSinstall(srbmsgcont* self, uint32_t shndl, uint8_t endn, uint32_t tsize)
{
    srbmsg_set(&self->dscr, reqSrbSinstall{shndl, endn, tsize});
}

void srbmsgcont_set_reqSrbSuninstall(srbmsgcont* self, uint32_t sctxt, uint32_t shndl)
{
    srbmsg_set(&self->dscr, reqSrbSuninstall{sctxt, shndl});
}

void srbmsgcont_set_reqSrbSinit(srbmsgcont* self, uint32_t sctxt, uint32_t shndl_l, uint32_t shndl_n)
{
    srbmsg_set(&self->dscr, reqSrbSinit{sctxt, shndl_l, shndl_n});
}

void srbmsgcont_set_reqSrbSterm(srbmsgcont* self, uint32_t sctxt, uint32_t shndl_l, uint32_t shndl_n)
{
    srbmsg_set(&self->dscr, reqSrbSterm{sctxt, shndl_l, shndl_n});
}

void srbmsgcont_set_reqSrbSoperate(srbmsgcont* self, uint32_t sctxt, uint32_t shndl, uint8_t open,
                                   uint32_t openid, uint32_t dsize)
{
    srbmsg_set(&self->dscr, reqSrbSoperate{sctxt, shndl, open, openid, dsize});
}

void srbmsgcont_set_reqSrbSwrite(srbmsgcont* self, uint32_t shndl, uint32_t chndl, uint16_t mcode,
                                 uint32_t dsize)
{
    srbmsg_set(&self->dscr, reqSrbSwrite{shndl, chndl, mcode, dsize});
}

void srbmsgcont_set_reqSrbCinstall(srbmsgcont* self, uint32_t chndl, uint32_t sctxt)
{
    srbmsg_set(&self->dscr, reqSrbCinstall{chndl, sctxt});
}

void srbmsgcont_set_reqSrbCuninstall(srbmsgcont* self, uint32_t cctxt, uint32_t chndl)
{
    srbmsg_set(&self->dscr, reqSrbCuninstall{cctxt, chndl});
}

void srbmsgcont_set_reqSrbCwrite(srbmsgcont* self, uint32_t shndl, uint32_t chndl, uint16_t mcode,
                                 uint32_t openid, uint32_t dsize)
{
    // The parameters have `openid` before `dsize`, the struct has them the other way round. Both
    // are uint32_t, so a mix-up would compile.
    srbmsg_set(&self->dscr, reqSrbCwrite{shndl, chndl, mcode, dsize, openid});
}

void srbmsgcont_set_reqSrbConnect(srbmsgcont* self, uint32_t cctxt, uint32_t sctxt)
{
    srbmsg_set(&self->dscr, reqSrbConnect{cctxt, sctxt});
}

void srbmsgcont_set_reqSrbSearch(srbmsgcont* self, uint16_t ssize, uint32_t dsize)
{
    // Only `dsize` tells a reader how many data bytes follow; `ssize` is the number of name pairs
    // in them.
    srbmsg_set(&self->dscr, reqSrbSearch{ssize, dsize});
}

void srbmsgcont_set_rspSrbRegister(srbmsgcont* self, uint32_t sctxt, uint32_t shndl)
{
    srbmsg_set(&self->dscr, rspSrbRegister{sctxt, shndl});
}

void srbmsgcont_set_rspSrbUnregister(srbmsgcont* self, uint32_t sctxt)
{
    srbmsg_set(&self->dscr, rspSrbUnregister{sctxt});
}

void srbmsgcont_set_rspSrbSinit(srbmsgcont* self, uint32_t shndl_l, uint32_t shndl_n, int16_t ret,
                                uint8_t open, uint32_t openid, uint32_t dsize)
{
    srbmsg_set(&self->dscr, rspSrbSinit{shndl_l, shndl_n, ret, open, openid, dsize});
}

void srbmsgcont_set_rspSrbSterm(srbmsgcont* self, uint32_t shndl_l, uint32_t shndl_n)
{
    srbmsg_set(&self->dscr, rspSrbSterm{shndl_l, shndl_n});
}

void srbmsgcont_set_rspSrbCinstall(srbmsgcont* self, uint32_t chndl, uint32_t cctxt)
{
    srbmsg_set(&self->dscr, rspSrbCinstall{chndl, cctxt});
}

void srbmsgcont_set_rspSrbCuninstall(srbmsgcont* self, uint32_t chndl)
{
    srbmsg_set(&self->dscr, rspSrbCuninstall{chndl});
}

void srbmsgcont_set_reqSrbDiagResult(srbmsgcont* self, int16_t status, uint32_t dsize)
{
    // The trace mark would have no effect here, as the table lists this message as untraced.
    srbmsg_set(&self->dscr, reqSrbDiagResult{status, dsize});
}

} // namespace vek
