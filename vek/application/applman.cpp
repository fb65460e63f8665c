#include <vek/application/applman.h>
#include <vek/application/applobjct_config.h>
#include <vek/application/applreg.h>
#include <vek/application/attr_table.h>
#include <vek/data/value_attr.h>
#include <vek/objects/file.h>

#include <cstdio>

namespace vek {

namespace {

constexpr char file_extension[] = ".cfg";
constexpr std::string_view name_column = "Name";
constexpr std::string_view no_value = "NONE";

void applman_sendreq(applman* self, cltpctxt* client)
{
    commque_put(&self->requests, &client->queue_link);
}

void applman_cancelreq(applman* self, cltpctxt* client)
{
    commque_remove(&self->requests, &client->queue_link);
}

int stage_columns(applman* self, applobjct* target, parser* row)
{
    while (const strpair* column = parser_getnextvar(row)) {
        if (str_view(&column->second) == no_value)
            continue;
        if (mrcrd_write(&self->value, 0, {{attr_value_field, column->second}}) < 0 ||
            applobjct_config_setattr(target, &column->first, &self->value, &self->staging) < 0)
            return -1;
    }
    return 0;
}

int configure(applman* self, applobjct* target, parser* row)
{
    if (applobjct_config_begin(target, &self->staging) < 0)
        return -1;
    if (stage_columns(self, target, row) < 0 || applobjct_config_prepare(target, &self->staging) < 0) {
        applobjct_config_abort(target, &self->staging);
        return -1;
    }
    return applobjct_config_commit(target, &self->staging);
}

int apply_row(applman* self, parser* row)
{
    const char* section = str_text(&row->section);
    const strpair* name = parser_getnextvar(row);
    if (!name || str_view(&name->first) != name_column) {
        std::printf("applman.cbRecord(): missing objname in sect '%s'\n", section);
        return -1;
    }
    applobjct* target = applreg_objct_create(&row->section, &name->second);
    if (!target) {
        std::printf("applman.cbRecord(): create error '%s:%s'\n", section, str_text(&name->second));
        return -1;
    }
    if (configure(self, target, row) < 0) {
        std::printf("applman.cbRecord(): setup error '%s:%s'\n", section, str_text(&name->second));
        return -1;
    }
    return 0;
}

void applman_cbRecord(applman* self, parser* row)
{
    if (apply_row(self, row) < 0)
        row->error = parser_user_error;
}

void ignore_section(void*, parser*) {}

constexpr parsclt_ops vtbl_parsclt{ignore_section, ignore_section, adapt<applman_cbRecord>};

void read_configuration(applman* self, const char* path)
{
    const parsclt client{self, &vtbl_parsclt};
    file input;
    file_init(&input);
    if (file_open(&input, path, "r") < 0)
        std::printf("applman.build(): cannot open configuration file '%s'\n", path);
    else
        parser_work(&self->reader, &client, &input);
    file_term(&input);
}

int name_file(str* path, const char* base)
{
    if (str_assign(path, base) < 0)
        return -1;
    return str_empty(path) ? 0 : str_ccat(path, file_extension);
}

int open_ports(applman* self, const char* name)
{
    if (str_assign(&self->config.name, name) < 0)
        return -1;
    if (str_empty(&self->config.name))
        return 0;

    str_copy(&self->control.name, &self->config.name);
    svrp_trace(&Config, self, true);
    if (svrp_register(&Config, self) < 0 || svrp_register(&Control, self) < 0)
        return -1;
    commobjct_svrp_open(self);
    return 0;
}

} // namespace

VEK_CLASS(applman, commobjct, .construct = adapt<applman_construct>, .destruct = adapt<applman_destruct>);
constinit const commobjct_ops vspec_applman =
    commobjct_table(class_applman, {.sendreq = adapt<applman_sendreq>,
                                    .cancelreq = adapt<applman_cancelreq>,
                                    .get_svrptbl = server_ports<&Config, &Control>});

applman* applman_construct(applman* self, const ApplmanConfig* config)
{
    const objcthnd* records = objcthnd_find("applcfg");
    Str path;
    if (!records || name_file(&path, config->configuration) < 0 || attr_acquire() < 0)
        return nullptr;

    commque_init(&self->requests, self, adapt<CompBase::comm_event>);
    parser_init(&self->reader);
    buf_init(&self->staging);
    mrcrd_init(&self->value, class_attrString.value_def);
    transaction_init(&self->transaction, records);
    self->state = TransactionState::Idle;
    self->verdict = Verdict::None;
    self->owner = nullptr;

    if (mrcrd_resize(&self->value, 1) < 0 || open_ports(self, config->name) < 0) {
        applman_destruct(self);
        return nullptr;
    }
    if (!str_empty(&path))
        read_configuration(self, str_text(&path));
    return self;
}

void applman_destruct(applman* self)
{
    // The ports go first, since a client that leaves may touch the transaction.
    commobjct_svrp_close(self);
    svrp_unregister(&Config, self);
    svrp_unregister(&Control, self);

    transaction_term(&self->transaction);
    mrcrd_term(&self->value);
    buf_term(&self->staging);
    parser_term(&self->reader);
    commque_term(&self->requests);
    attr_release();
}

} // namespace vek
