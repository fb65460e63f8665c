// The manager's Config port: who may do what to the transaction, and when.
//
//              begin       prepare     recur      commit              cancel, or the owner leaves
//   Idle       Begun       refused     stays      refused             stays
//   Begun      stays       Prepared    stays      refused             Idle
//   Prepared   refused     refused     Begun      Idle if accepted    Idle

#include <vek/application/applman.h>
#include <vek/application/applobjct_config.h>
#include <vek/broker/client/alive.h>

#include <cstdio>

namespace vek {

namespace {

using enum TransactionState;

void enter(applman* self, TransactionState state)
{
    self->state = state;
    self->verdict = Verdict::None;
    iconfig_cbState(&Config, self, nullptr);
}

/// The owner is forgotten first: if it left in the middle of a commit, the rest would be aborted.
void conclude(applman* self, void (*outcome)(Transaction*))
{
    self->owner = nullptr;
    outcome(&self->transaction);
    enter(self, Idle);
}

int check(applman* self)
{
    const int result = transaction_prepare(&self->transaction);
    self->verdict = result < 0 ? Verdict::None : Verdict::Accepted;
    return result;
}

bool owns(const applman* self, const cltpctxt* client, TransactionState state)
{
    return self->state == state && self->owner == client;
}

int update_row(applman* self, const mrcrd* selection, uint32_t row, const mrcrd* value)
{
    Strpair key;
    if (mrcrd_read(selection, row, {{"Objct", &key}}) < 0)
        return -1;
    if (str_empty(&key.first) || str_empty(&key.second))
        return 0;

    applcfg* record = transaction_join(&self->transaction, &key);
    if (!record) {
        std::printf("applman.Config_update(): error '%s:%s'\n", str_text(&key.first), str_text(&key.second));
        return -1;
    }
    if (self->verdict == Verdict::Accepted)
        self->verdict = Verdict::Outdated;

    Str attribute;
    if (mrcrd_read(selection, row, {{"Attr", &attribute}}) < 0)
        return -1;
    return applobjct_config_setattr(record->target, &attribute, value, &record->staging);
}

int Config_getState(applman* self, cltpctxt*, int16_t* state)
{
    *state = static_cast<int16_t>(self->state);
    return 0;
}

int Config_begin(applman* self, cltpctxt* client)
{
    if (self->state != Idle)
        return owns(self, client, Begun) ? 0 : -1;
    self->owner = client;
    enter(self, Begun);
    return 0;
}

int Config_prepare(applman* self, cltpctxt* client)
{
    if (!owns(self, client, Begun))
        return -1;
    enter(self, Prepared);
    return owns(self, client, Prepared) ? check(self) : -1; // it may have left on hearing the news
}

int Config_recur(applman* self, cltpctxt* client)
{
    if (self->state != Idle && self->owner != client)
        return -1;
    if (self->state == Prepared)
        enter(self, Begun);
    return 0;
}

int Config_commit(applman* self, cltpctxt* client)
{
    if (!owns(self, client, Prepared) || self->verdict == Verdict::None)
        return -1;
    if (self->verdict == Verdict::Outdated && check(self) < 0)
        return -1;
    conclude(self, transaction_commit);
    return 0;
}

int Config_cancel(applman* self, cltpctxt*)
{
    if (self->state != Idle)
        conclude(self, transaction_abort);
    return 0;
}

int Config_update(applman* self, cltpctxt*, const mrcrd* selection, const mrcrd* value)
{
    // The arguments are the client's, and go with it if it leaves meanwhile.
    const Mrcrd rows = *selection, new_value = *value;
    for (uint32_t row = 0; row < rows.size(); ++row)
        if (const int result = update_row(self, &rows, row, &new_value); result < 0)
            return result;
    return 0;
}

int Config_query(applman*, cltpctxt*, const mrcrd*)
{
    return -1;
}

/// An abort and a detach are the same to the transaction.
void Config_abort(applman* self, cltpctxt* client)
{
    if (client == self->owner)
        conclude(self, transaction_abort);
}

/// Runs a request and answers with its result. What the request sets off may destroy a client of this
/// process.
template <auto request>
constexpr auto answered = [](void* server, cltpctxt* client, auto... arguments) -> void {
    const Alive alive(client);
    const int result = request(static_cast<applman*>(server), client, arguments...);
    if (alive)
        cltpctxt_respond(client, static_cast<int16_t>(result));
};

constexpr const svrpspec& svrpspecConfig = svrpspec_at<VEK_OFFSETOF(applman, config)>;

} // namespace

constinit const iconfigSvrp Config =
    server_port<iconfigSvrp>(svrpspecConfig,
                             {
                                 .getState = adapt<Config_getState>,
                                 .begin = answered<Config_begin>,
                                 .prepare = answered<Config_prepare>,
                                 .recur = answered<Config_recur>,
                                 .commit = answered<Config_commit>,
                                 .cancel = answered<Config_cancel>,
                                 .update = answered<Config_update>,
                                 .query = answered<Config_query>,
                             },
                             {.detach = adapt<Config_abort>, .abort = adapt<Config_abort>});

} // namespace vek
