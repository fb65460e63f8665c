/*
 * Binds the application control interface to the protocol kit. Three record layouts come first,
 * then one type that ties the operations to the fields of the client's context, and last the
 * macros for the functions that the header declares. A call's arguments travel in those fields,
 * and a query's result comes back through one of them.
 */
#include <vek/interfaces/control/iapplctrl.h>
#include <vek/interfaces/kit/protocol.h>

namespace vek {

VEK_RECORD(ClassRes, {"Class", "string"}, {"AttrDef", "mstrpair"});
VEK_RECORD(ObjctRes, {"Class", "string"}, {"Objct", "string"}, {"State", "string"}, {"Active", "bool"},
           {"Running", "bool"}, {"Verbose", "bool"});
VEK_RECORD(AttrRes, {"Attr", "strpair"}, {"Value", "mrcrd"});

// These need the descriptors that belong to the records above. With constinit they are set before
// any dynamic initialisation, so static objects elsewhere may use them.
constinit const rcrddscr* const iapplctrl_rdfClassRes = &rcrddscr_ClassRes;
constinit const rcrddscr* const iapplctrl_rdfObjctRes = &rcrddscr_ObjctRes;
constinit const rcrddscr* const iapplctrl_rdfAttrRes = &rcrddscr_AttrRes;

namespace {

using namespace kit;

// The fields stand in the order of the operation's parameters: query_attr takes the object first,
// then the attributes, which travel in `selection`. The numbers are places in the list, so a
// request put in the middle shifts those after it.
struct ApplicationControl : Protocol<iapplctrlSvrp, iapplctrlCltp, iapplctrlCltpctxt> {
    using Requests =
        List<Request<&Svrp::shutdown>,                                                                   // 1
             Request<&Svrp::start, Field<&Context::selection>>,                                          // 2
             Request<&Svrp::stop, Field<&Context::selection>>,                                           // 3
             Request<&Svrp::restart, Field<&Context::selection>>,                                        // 4
             Request<&Svrp::set_verbose, Field<&Context::selection>, Flag<&Context::verbose>>,           // 5
             Query<&Svrp::query_class, ResultTable<&Context::class_result>, Field<&Context::classes>>,   // 6
             Query<&Svrp::query_objct, ResultTable<&Context::objct_result>, Field<&Context::selection>>, // 7
             Query<&Svrp::query_attr, ResultTable<&Context::attr_result>, Field<&Context::objct>,
                   Field<&Context::selection>>>; // 8
    static constexpr std::array records{&record_ClassRes, &record_ObjctRes, &record_AttrRes};
};

} // namespace

VEK_INTERFACE(iapplctrl, ApplicationControl);

// The last number counts the arguments after port and client: none for shutdown, two for
// set_verbose with its selection and flag.
VEK_CALL(ApplicationControl, iapplctrl_shutdown, shutdown, 0);
VEK_CALL(ApplicationControl, iapplctrl_start, start, 1);
VEK_CALL(ApplicationControl, iapplctrl_stop, stop, 1);
VEK_CALL(ApplicationControl, iapplctrl_restart, restart, 1);
VEK_CALL(ApplicationControl, iapplctrl_set_verbose, set_verbose, 2);
VEK_CALL(ApplicationControl, iapplctrl_query_class, query_class, 1);
VEK_CALL(ApplicationControl, iapplctrl_query_objct, query_objct, 1);
VEK_CALL(ApplicationControl, iapplctrl_query_attr, query_attr, 2);

VEK_READ_RESULT(ApplicationControl, iapplctrl_query_class_readres, query_class);
VEK_READ_RESULT(ApplicationControl, iapplctrl_query_objct_readres, query_objct);
VEK_READ_RESULT(ApplicationControl, iapplctrl_query_attr_readres, query_attr);
VEK_SET_RESULT(ApplicationControl, iapplctrl_query_class_setres, query_class);
VEK_SET_RESULT(ApplicationControl, iapplctrl_query_objct_setres, query_objct);
VEK_SET_RESULT(ApplicationControl, iapplctrl_query_attr_setres, query_attr);

} // namespace vek
