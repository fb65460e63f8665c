/*
 * Operates a running application through its two ports and turns asynchronous requests into calls
 * that wait. The constructor attaches both ports and runs the loop until they are open; config(),
 * update() and control() then issue a request and leave the waiting to answer(). Meanwhile the
 * port callbacks fill the shared Ports with announced states and query tables, which tests read
 * afterwards. The destructor ends the use of both ports while that state still exists.
 */
#include "application.h"

namespace vek::test {

VEK_RECORD(TextValue, {"Value", "string"});

std::string steady_lines(const std::string& output)
{
    std::string lines;
    std::istringstream text(output);
    for (std::string line; std::getline(text, line);)
        if (!line.starts_with("SRBTRACE") && !line.starts_with('/'))
            lines += line + '\n';
    return lines;
}

constinit const iconfigCltp Operator::Config =
    client_port<iconfigCltp>(scltpspec_at<VEK_OFFSETOF(Ports, config)>, {.cbState = adapt<state_changed>});

constinit const iapplctrlCltp Operator::Control = client_port<iapplctrlCltp>(
    scltpspec_at<VEK_OFFSETOF(Ports, control)>, {}, {.cbRespond = adapt<keep_table>});

Operator::Operator(const std::string& application)
{
    for (const cltp* port : std::initializer_list<const cltp*>{&Config, &Control}) {
        cltp_spec_init(port, &ports_);
        str_assign_view(&cltp_context(port, &ports_)->name, application);
        EXPECT_EQ(cltp_attach(port, &ports_), 0);
    }
    EXPECT_TRUE(run_until([&] { return ports_.config.open && ports_.control.open; }));
}

Operator::~Operator()
{
    cltp_spec_term(&Config, &ports_);
    cltp_spec_term(&Control, &ports_);
}

int Operator::config(int (*request)(const iconfigCltp*, void*))
{
    return answer(request(&Config, &ports_), ports_.config);
}

int Operator::update(const mrcrd& selection, const mrcrd& value)
{
    return answer(iconfig_update(&Config, &ports_, &selection, &value), ports_.config);
}

int Operator::update(const Str& objects, const Str& attribute, const Str& value)
{
    Mrcrd selection;
    record_AttrSel.shape(&selection);
    for (const strpair& object : pairs(objects))
        mrcrd_append(&selection, {{"Objct", object}, {"Attr", attribute}});
    return update(selection, text_value(value));
}

int16_t Operator::state()
{
    // The -1 is what a caller sees if the read fills in nothing.
    int16_t state = -1;
    iconfig_getState(&Config, &ports_, &state);
    return state;
}

void Operator::abort()
{
    cltp_abort(&Config, &ports_);
}

void Operator::state_changed(Ports* self)
{
    int16_t state = -1;
    iconfig_getState(&Config, self, &state);
    self->announced += std::to_string(state);
}

void Operator::keep_table(Ports* self)
{
    // The callback is not told which query was answered, so the readers are tried in turn until
    // one leaves rows in the table.
    for (auto read :
         {iapplctrl_query_class_readres, iapplctrl_query_objct_readres, iapplctrl_query_attr_readres}) {
        read(&Control, self, &self->table);
        if (!self->table.empty())
            return;
    }
}

int Operator::answer(int issued, const cltpctxt& context)
{
    EXPECT_EQ(issued, 0);
    // Runs the loop until the port lets go of the request; only then is the context's result the
    // answer to it.
    EXPECT_TRUE(run_until([&] { return !context.held; }));
    return context.result;
}

} // namespace vek::test
