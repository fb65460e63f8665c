// The container in which a broker holds a message: the descriptor by value, the data in a shared block.
//
// A message is stored once, however many relays and queues pass it on. Blocks of ordinary sizes come from
// pools, so relaying does not touch the heap.
#pragma once

#include <vek/broker/srbmsg.h>
#include <vek/objects/value.h>

#include <array>

namespace vek {

/// Followed in its block by `size` bytes.
struct srbmsgdata {
    int32_t shares;
    uint32_t size;

    char* bytes() { return reinterpret_cast<char*>(this + 1); }
};

/// The data of every message that has none. It is never counted or freed.
extern srbmsgdata srbmsgdata_null;

/// A block with one share, or null when memory runs out.
srbmsgdata* srbmsgdata_create(uint32_t size);
void srbmsgdata_destroy(srbmsgdata* block);

struct srbmsgcont {
    uint32_t tag; ///< for srbsndque_remove(); never sent
    srbmsgdscr dscr;
    srbmsgdata* data; ///< never null
};

void srbmsgcont_init(srbmsgcont* self);
void srbmsgcont_term(srbmsgcont* self);
void srbmsgcont_clear(srbmsgcont* self);
void srbmsgcont_swap(srbmsgcont* a, srbmsgcont* b);

/// Copies tag and descriptor, and shares the data.
void srbmsgcont_copy(srbmsgcont* self, const srbmsgcont* source);

/// Gives the container a block of `size` bytes that it alone holds. The old bytes are not carried over.
/// -1, with nothing changed, when memory runs out.
int srbmsgcont_dresize(srbmsgcont* self, uint32_t size);

/// The same with a block from malloc() that holds more than 64 KB of data behind room for an `srbmsgdata`.
void srbmsgcont_dadopt(srbmsgcont* self, void* block, uint32_t size);

/// Makes `room` for the next piece of data that is `claimed` bytes long in all, keeping the earlier pieces.
/// The block at most doubles, so a claim costs memory only as its bytes arrive. The container must have
/// started without data, and still hold less than the claim. 0, or -1 when memory runs out.
int srbmsgcont_dextend(srbmsgcont* self, uint32_t claimed, bufseg* room);

/// The size of the descriptor, head included. 0 for an empty container.
uint32_t srbmsgcont_dscrsize(const srbmsgcont* self);

/// The message as it is sent: its descriptor and its data, which may be empty.
inline std::array<bufseg, 2> srbmsgcont_segments(const srbmsgcont* self)
{
    return {srbmsg_segment(&self->dscr), segment(self->data->bytes(), self->data->size)};
}

/// Prints the line of a marked message, unless that line needs the names.
void srbmsgcont_trace(const srbmsgcont* self);

// The setters write an unmarked descriptor and leave the data alone.

void srbmsgcont_set_reqSrbRegister(srbmsgcont* self, uint32_t sctxt, uint32_t svclen, uint32_t svrlen);
void srbmsgcont_set_reqSrbUnregister(srbmsgcont* self, uint32_t shndl, uint32_t sctxt);
void srbmsgcont_set_reqSrbSinstall(srbmsgcont* self, uint32_t shndl, uint8_t endn, uint32_t tsize);
void srbmsgcont_set_reqSrbSuninstall(srbmsgcont* self, uint32_t sctxt, uint32_t shndl);
void srbmsgcont_set_reqSrbSinit(srbmsgcont* self, uint32_t sctxt, uint32_t shndl_l, uint32_t shndl_n);
void srbmsgcont_set_reqSrbSterm(srbmsgcont* self, uint32_t sctxt, uint32_t shndl_l, uint32_t shndl_n);
void srbmsgcont_set_reqSrbSoperate(srbmsgcont* self, uint32_t sctxt, uint32_t shndl, uint8_t open,
                                   uint32_t openid, uint32_t dsize);
void srbmsgcont_set_reqSrbSwrite(srbmsgcont* self, uint32_t shndl, uint32_t chndl, uint16_t mcode,
                                 uint32_t dsize);
void srbmsgcont_set_reqSrbCinstall(srbmsgcont* self, uint32_t chndl, uint32_t sctxt);
void srbmsgcont_set_reqSrbCuninstall(srbmsgcont* self, uint32_t cctxt, uint32_t chndl);
void srbmsgcont_set_reqSrbCwrite(srbmsgcont* self, uint32_t shndl, uint32_t chndl, uint16_t mcode,
                                 uint32_t openid, uint32_t dsize);
void srbmsgcont_set_reqSrbConnect(srbmsgcont* self, uint32_t cctxt, uint32_t sctxt);
void srbmsgcont_set_reqSrbSearch(srbmsgcont* self, uint16_t ssize, uint32_t dsize);
void srbmsgcont_set_rspSrbRegister(srbmsgcont* self, uint32_t sctxt, uint32_t shndl);
void srbmsgcont_set_rspSrbUnregister(srbmsgcont* self, uint32_t sctxt);
void srbmsgcont_set_rspSrbSinit(srbmsgcont* self, uint32_t shndl_l, uint32_t shndl_n, int16_t ret,
                                uint8_t open, uint32_t openid, uint32_t dsize);
void srbmsgcont_set_rspSrbSterm(srbmsgcont* self, uint32_t shndl_l, uint32_t shndl_n);
void srbmsgcont_set_rspSrbCinstall(srbmsgcont* self, uint32_t chndl, uint32_t cctxt);
void srbmsgcont_set_rspSrbCuninstall(srbmsgcont* self, uint32_t chndl);
void srbmsgcont_set_reqSrbDiagResult(srbmsgcont* self, int16_t status, uint32_t dsize);

template <>
struct Value<srbmsgcont> : HandleValue<srbmsgcont, srbmsgcont_init, srbmsgcont_term, srbmsgcont_clear,
                                       srbmsgcont_copy, srbmsgcont_swap> {};

} // namespace vek
