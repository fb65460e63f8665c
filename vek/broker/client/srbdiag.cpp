/*
 * Passes diagnostics calls on to the process's one g_srbclt, and turns its plain callback record
 * into a virtual call on the installed Srbdiag.
 */
#include <vek/broker/client/srbclt.h>
#include <vek/broker/client/srbdiag.h>

#include <cstdio>

namespace vek {

namespace {
cbrec diagres_evt;
}

int srbdiag_query_connections(const str* name)
{
    return srbclt_send_reqSrbDiagConnection(&g_srbclt, name);
}

int srbdiag_read_result(mrcrd* records)
{
    return srbclt_read_SrbDiagResult(&g_srbclt, records);
}

int srbdiag_setcallb(const cbrec* callback)
{
    if (!callback) {
        srbclt_cbDiagResult_detach(&g_srbclt);
        return 0;
    }
    // The client holds on to the pointer it is given, while install() builds its record on the
    // stack; hence the static copy.
    diagres_evt = *callback;
    return srbclt_cbDiagResult_attach(&g_srbclt, &diagres_evt);
}

Srbdiag* Srbdiag::installed = nullptr;

Srbdiag::~Srbdiag()
{
    // An instance whose install() failed must not remove the callback of another.
    if (installed == this) {
        srbdiag_setcallb(nullptr);
        installed = nullptr;
    }
}

int Srbdiag::install()
{
    const cbrec callback{this, adapt<cbResult>};
    // The check of `installed` comes first, because srbdiag_setcallb() would overwrite the record
    // in use.
    if (installed || srbdiag_setcallb(&callback) < 0)
        return -1;
    installed = this;
    return 0;
}

void Srbdiag::cbResult(Srbdiag* self, void*)
{
    self->OnResult();
}

void Srbdiag::OnResult()
{
    std::puts("Srbdiag::OnResult()");
}

} // namespace vek
