// The application manager: the last system module to start. It creates and configures the objects that the
// configuration file lists, and then serves two ports under the application's name.
//
//     [lamp]                     ; a class
//     Name   Output  Watts       ; "Name", then attributes
//     left   hall    60          ; one object, configured in one transaction
//     right  porch   NONE        ; NONE leaves a value as it is
//
// A file that is missing or broken does not stop the application: what came before the fault stays, and the
// rest can be put right through the ports.
#pragma once

#include <vek/application/transaction.h>
#include <vek/interfaces/control/iapplctrl.h>
#include <vek/interfaces/control/iconfig.h>
#include <vek/objects/parser.h>

namespace vek {

/// The construction argument.
struct ApplmanConfig {
    const char* configuration = "application"; ///< the file's name without ".cfg"; empty for no file
    const char* name = "application";          ///< of both ports; empty for no ports
};

/// What iconfig_getState() gives.
enum class TransactionState : int16_t { Idle, Begun, Prepared };

/// What is known of the staged values.
enum class Verdict : uint8_t {
    None,     ///< not checked, or refused
    Accepted, ///< ready to be committed
    Outdated, ///< accepted, but updated since
};

struct applman : commobjct {
    svrpctxt config;
    svrpctxt control;
    commque requests; ///< of both ports

    // For reading the file.
    parser reader;
    buf staging;
    mrcrd value; ///< one record, whose "Value" is a string

    // For the Config port.
    Transaction transaction;
    TransactionState state;
    Verdict verdict;
    cltpctxt* owner; ///< the client that has begun the transaction
};

VEK_DECLARE_CLASS(applman, commobjct_ops);

/// Null if the product "applcfg" is missing, a port cannot be registered, or memory runs out.
applman* applman_construct(applman* self, const ApplmanConfig* config);

/// Aborts a transaction in progress. The objects outlive the manager.
void applman_destruct(applman* self);

/// Reconfigures running objects. One client begins, and only that one may prepare, recur and commit; if it
/// leaves, the transaction is aborted. Anyone may update or cancel, at any time. Queries are refused.
extern const iconfigSvrp Config;

/// Starts, stops and inspects objects (selection.h), and shuts the application down.
extern const iapplctrlSvrp Control;

} // namespace vek
