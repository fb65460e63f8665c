#include <vek/objects/prodreg.h>
#include <vek/objects/table.h>

#include <cstdio>
#include <cstring>

namespace vek {

namespace {

int32_t prinit_cnt = 0;
list prlist;

prodentry* entry_of(lnode* node)
{
    return owner_of(&prodentry::node, node);
}

} // namespace

VEK_CLASS(prodtbl, objct, .construct = adapt<prodtbl_construct>, .destruct = adapt<prodtbl_destruct>);
constinit const objct_ops vspec_prodtbl = objct_table(class_prodtbl);

void prodreg_init()
{
    if (prinit_cnt++ == 0)
        list_init(&prlist);
}

void prodreg_term()
{
    if (prinit_cnt < 1)
        return;
    if (prinit_cnt == 1)
        for (const prodentry* entry : members(prlist, &prodentry::node))
            ops(entry->handler).term(entry->handler);
    --prinit_cnt;
}

int prodreg_add(prodentry* entry)
{
    const prodhnd* handler = entry->handler;
    if (!handler) {
        std::puts("prodreg_add(): invalid producthandler");
        return -1;
    }
    if (list_contains(&prlist, &entry->node))
        return 0;
    if (ops(handler).init(handler) < 0) {
        std::printf("prodreg_add(): unable to initialize '%s'\n", handler->name);
        return -1;
    }
    list_insert(&prlist, nullptr, &entry->node);
    return 0;
}

void prodreg_remove(prodentry* entry)
{
    ops(entry->handler).term(entry->handler);
    list_erase(&prlist, &entry->node);
}

const prodhnd* prodreg_find(const char* name)
{
    for (prodentry* entry = prodreg_first(); entry; entry = prodreg_next(entry))
        if (std::strcmp(entry->handler->name, name) == 0)
            return entry->handler;
    std::printf("prodreg_find(): unknown '%s'\n", name);
    return nullptr;
}

prodentry* prodreg_first()
{
    return prinit_cnt >= 1 ? entry_of(prlist.first) : nullptr;
}

prodentry* prodreg_next(prodentry* entry)
{
    return prinit_cnt >= 1 && entry ? entry_of(entry->node.next) : nullptr;
}

void prodreg_dump()
{
    if (!prodreg_first())
        return;
    std::printf("%-20s %10s %10s %10s\n", "Class", "Objsize", "Total", "Free");
    std::puts("-----------------------------------------------------");
    for (const prodentry* entry : members(prlist, &prodentry::node)) {
        uint32_t size = 0, total = 0, free = 0;
        ops(entry->handler).info(entry->handler, &size, &total, &free);
        std::printf("%-20s %10u %10u %10u\n", entry->handler->name, size, total, free);
    }
}

prodtbl* prodtbl_construct(prodtbl* self, prodentry* table)
{
    prodreg_init();
    if (table_init(table_entries(table, &prodentry::handler), prodreg_add, prodreg_remove) == 0)
        return self;
    prodreg_term();
    return nullptr;
}

void prodtbl_destruct(prodtbl*)
{
    prodreg_term();
}

} // namespace vek
