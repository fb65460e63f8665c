#include <vek/application/port_attr.h>
#include <vek/data/text.h>

#include <unordered_set>

namespace vek {

namespace {

/// What the three kinds share. `T` is the type of the value.
template <class Kind, class T>
struct PortOperations {
    using Actions = typename std::remove_pointer_t<decltype(Kind::action)>::Ops;

    static T* staged_in(const Kind* self, void* staging)
    {
        return at_offset<T>(staging, self->staged_offset);
    }

    static void act(const Kind* self, auto action, auto... arguments)
    {
        if (self->action)
            (ops(self->action).*action)(arguments...);
    }

    static int val_init(const Kind* self, void*) { return attr_class_acquire(attr_class(self)); }
    static void val_term(const Kind* self, void*) { attr_class_release(attr_class(self)); }
    static void val_oninit(const Kind* self, void* owner) { act(self, &Actions::iniaction, owner); }

    static void tmp_init(const Kind* self, void* owner, void* staging)
    {
        Value<T>::init(staged_in(self, staging));
        Value<T>::copy(staged_in(self, staging), self->value_in(owner));
    }

    static void tmp_term(const Kind* self, void*, void* staging) { Value<T>::term(staged_in(self, staging)); }

    static int val_get(const Kind* self, void* owner, mrcrd* table)
    {
        return attr_report(self, self->value_in(owner), table);
    }

    /// Takes the staged value over if it differs. `prepare` runs just before the exchange.
    static void exchange(const Kind* self, void* owner, T* staged, auto prepare)
    {
        if (Value<T>::equal(self->value_in(owner), staged))
            return;
        act(self, &Actions::preaction, owner, self->port, staged);
        prepare();
        Value<T>::swap(self->value_in(owner), staged);
        act(self, &Actions::postaction, owner, self->port, staged);
    }
};

template <class Kind>
struct NameOperations : PortOperations<Kind, str> {
    using Shared = PortOperations<Kind, str>;

    static void update(const Kind* self, void* owner, void* staging)
    {
        Shared::exchange(self, owner, Shared::staged_in(self, staging), [] {});
    }

    static int tmp_set(const Kind* self, void*, void* staging, const mrcrd* table)
    {
        return mrcrd_read(table, 0, {{attr_value_field, Shared::staged_in(self, staging)}});
    }
};

int read_channels(const mrcrd* table, mstrpair* channels)
{
    if (mrcrd_read(table, 0, {{attr_value_field, channels}}) == 0)
        return 0;
    Str text;
    return mrcrd_read(table, 0, {{attr_value_field, &text}}) < 0 ? -1 : str_to_mstrpair(&text, channels);
}

int check_keys(const mstrpair& channels)
{
    return catch_no_memory([&] {
        std::unordered_set<std::string_view> keys;
        for (const strpair& channel : channels)
            if (!keys.insert(str_view(&channel.first)).second)
                return -1;
        return 0;
    });
}

struct ChannelOperations : PortOperations<attrMcltp, mstrpair> {
    static int val_init(const attrMcltp* self, void* owner)
    {
        mstrpair_init(self->value_in(owner));
        return PortOperations::val_init(self, owner);
    }

    static void val_term(const attrMcltp* self, void* owner)
    {
        mstrpair_term(self->value_in(owner));
        PortOperations::val_term(self, owner);
    }

    static void tmp_term(const attrMcltp* self, void* owner, void* staging)
    {
        ops(self->port->spec).channel_free(self->port->spec, owner);
        PortOperations::tmp_term(self, owner, staging);
    }

    static void update(const attrMcltp* self, void* owner, void* staging)
    {
        mstrpair* staged = staged_in(self, staging);
        exchange(self, owner, staged, [&] {
            remove_channels(self, owner, *staged);
            add_channels(self, owner, *staged);
        });
    }

    static int tmp_set(const attrMcltp* self, void* owner, void* staging, const mrcrd* table)
    {
        const cltpspec* spec = self->port->spec;
        Mstrpair channels;
        if (read_channels(table, &channels) < 0 || check_keys(channels) < 0 ||
            ops(spec).channel_alloc(spec, owner, channels.size()) < 0)
            return -1;
        mstrpair_copy(staged_in(self, staging), &channels);
        return 0;
    }

private:
    static void remove_channels(const attrMcltp* self, void* owner, const mstrpair& wanted)
    {
        // Without memory for the difference all channels are replaced, for which the reserve is enough.
        Mstrpair unwanted = *self->value_in(owner);
        mstrpair_diff(self->value_in(owner), &wanted, &unwanted);

        const cltpspec* spec = self->port->spec;
        for (const strpair& entry : unwanted) {
            if (void* channel = ops(spec).channel_find(spec, owner, &entry.first)) {
                act(self, &Actions::rmovaction, owner, self->port, channel);
                ops(spec).channel_destroy(spec, self->port, owner, channel);
            }
        }
    }

    static void add_channels(const attrMcltp* self, void* owner, const mstrpair& wanted)
    {
        const cltpspec* spec = self->port->spec;
        for (const strpair& entry : wanted) {
            // A channel that has stayed holds its key, so none is made for it.
            if (void* channel = ops(spec).channel_create(spec, self->port, owner, &entry.first)) {
                str_copy(&cltp_context(self->port, channel)->name, &entry.second);
                act(self, &Actions::addaction, owner, self->port, channel);
            }
        }
    }
};

} // namespace

VEK_ATTR_CLASS(attrSvrp, "string", NameOperations<attrSvrp>);
VEK_ATTR_CLASS(attrScltp, "string", NameOperations<attrScltp>);
VEK_ATTR_CLASS(attrMcltp, "mstrpair", ChannelOperations);

} // namespace vek
