#include <vek/application/applobjct_config.h>
#include <vek/application/applreg.h>
#include <vek/application/transaction.h>

namespace vek {

VEK_CLASS(applcfg, objct, .construct = adapt<applcfg_construct>, .destruct = adapt<applcfg_destruct>);
constinit const objct_ops vspec_applcfg = objct_table(class_applcfg);
VEK_PRODUCT(applcfg, strpairframe);

namespace {

void leave(Transaction* self, applcfg* record)
{
    list_erase(&self->participants, &record->link);
    record->taking_part = false;
}

/// The record's object is being destructed.
void drop_record(applcfg* record)
{
    if (record->taking_part) {
        leave(record->transaction, record);
        applobjct_config_discard(record->target, &record->staging);
    }
    objctreg_destroy_objct(&record->transaction->records, record);
}

applcfg* create_record(Transaction* self, const strpair* key)
{
    applobjct* target = applreg_objct_find(&key->first, &key->second);
    auto* record = static_cast<applcfg*>(target ? objctreg_create_objct(&self->records, key) : nullptr);
    if (record) {
        record->transaction = self;
        record->target = target;
        target->on_destruct = {record, adapt<drop_record>};
    }
    return record;
}

void finish(Transaction* self, auto end)
{
    for (applcfg* record : members(self->participants, &applcfg::link)) {
        leave(self, record);
        end(record->target, &record->staging);
    }
}

} // namespace

applcfg* applcfg_construct(applcfg* self, void*)
{
    self->transaction = nullptr;
    self->target = nullptr;
    buf_init(&self->staging);
    self->taking_part = false;
    return self;
}

void applcfg_destruct(applcfg* self)
{
    if (self->target)
        self->target->on_destruct = {};
    buf_term(&self->staging);
}

void transaction_init(Transaction* self, const objcthnd* records)
{
    objctreg_init(&self->records, records);
    list_init(&self->participants);
}

void transaction_term(Transaction* self)
{
    transaction_abort(self);
    list_term(&self->participants);
    objctreg_term(&self->records);
}

applcfg* transaction_join(Transaction* self, const strpair* key)
{
    auto* record = static_cast<applcfg*>(objctreg_find_objct(&self->records, key));
    if (!record)
        record = create_record(self, key);
    if (!record || record->taking_part)
        return record;

    if (applobjct_config_begin(record->target, &record->staging) < 0)
        return nullptr;
    record->taking_part = true;
    list_insert(&self->participants, nullptr, &record->link);
    return record;
}

int transaction_prepare(Transaction* self)
{
    for (applcfg* record : members(self->participants, &applcfg::link)) {
        if (applobjct_config_prepare(record->target, &record->staging) < 0) {
            applobjct_report(record->target, ": prepare error\n");
            return -1;
        }
    }
    return 0;
}

void transaction_commit(Transaction* self)
{
    finish(self, applobjct_config_commit);
}

void transaction_abort(Transaction* self)
{
    finish(self, applobjct_config_abort);
}

} // namespace vek
