// An example of everything that each interface can say, with its bytes written out by hand.

#include <vek/interfaces/control/iapplctrl.h>
#include <vek/interfaces/control/iconfig.h>
#include <vek/interfaces/control/inotify.h>
#include <vek/interfaces/control/iresult.h>
#include <vek/interfaces/devices/ianain.h>
#include <vek/interfaces/devices/ianaout.h>
#include <vek/interfaces/devices/idigin.h>
#include <vek/interfaces/devices/idigout.h>
#include <vek/interfaces/devices/imotor.h>
#include <vek/interfaces/devices/istrin.h>
#include <vek/interfaces/devices/itimerdrv.h>
#include <vek/interfaces/devices/itouchframe.h>
#include <vek/interfaces/ui/iactivator.h>
#include <vek/interfaces/ui/idataviewer.h>
#include <vek/interfaces/ui/idisplay.h>
#include <vek/interfaces/ui/ilistbrowser.h>
#include <vek/interfaces/ui/ipointer.h>
#include <vek/interfaces/ui/iseqviewer.h>
#include <vek/interfaces/ui/isheet.h>
#include <vek/interfaces/ui/istrdisplay.h>
#include <vek/interfaces/ui/istrfillin.h>

#include "specimen.h"
#include "thermostat.h"

namespace vek::test {

namespace {

using Form = Specimen::Form;

// One getter and one event are enough to show how the names hang together. first_values() stores
// 1.5 under the getter's name, answer<"value"> looks it up under its own, and the event's news
// replace it under theirs. All three must be the same word: if the one in answer differs,
// answers() finds no text and the getter's output is left unwritten.
Specimen ianain()
{
    // 1.5 is the double 0x3FF8000000000000, and the bytes are written lowest first, hence
    // 000000000000F83F. In the same way -2, which is 0xC000000000000000, becomes 00000000000000C0.
    // Both numbers are exact in binary and short in decimal, so neither parse() nor show() rounds
    // them.
    return {
        .form = Form::Device,
        .server_port = serving<ianainSvrp>({.getValue = answer<"value">}),
        .client_port = hearing<ianainCltp>({.cbValue = hear<"cbValue">}),
        .getters = {{"value", ianain_getValue, "1.5"}},
        .state = "000000000000F83F",
        .events = {{"cbValue", ianain_cbValue, {{"value", "-2"}}, "00000000000000C0"}},
    };
}

// The text "setValue(0.5)" works at both ends. Request cuts the argument out and parses it for the
// client's call, and serve<"setValue"> builds the call's text anew from what reached the server.
// The text must therefore be spelled as show() prints it: 0.5, not .5 or 0.50.
Specimen ianaout()
{
    // serving() and hearing() each keep one static port for a port type, filled at the first call.
    // A second specimen with the same port type would get the operations of the first, whatever it
    // passed. The request's bytes hold its argument alone: 0.5 is 0x3FE0000000000000, hence
    // 000000000000E03F.
    return {
        .form = Form::Device,
        .server_port = serving<ianaoutSvrp>({.getValue = answer<"value">, .setValue = serve<"setValue">}),
        .client_port = hearing<ianaoutCltp>({.cbValue = hear<"cbValue">}),
        .getters = {{"value", ianaout_getValue, "1.5"}},
        .state = "000000000000F83F",
        .requests = {{"setValue(0.5)", ianaout_setValue, "000000000000E03F"}},
        .events = {{"cbValue", ianaout_cbValue, {{"value", "-2"}}, "00000000000000C0"}},
    };
}

// Site::settle() builds its short-lived server and client from this specimen too, so a change here
// reaches every test that settles. It relies on the name "idigin" and on the "connect" that
// noting_callbacks() writes, not on the state.
Specimen idigin()
{
    // The state begins as 1 and the event brings 0, so a client that missed the news would still
    // say state=1. An event's value should differ from the first one for this reason. Either value
    // takes a single byte, 01 or 00.
    return {
        .form = Form::Device,
        .server_port = serving<idiginSvrp>({.getState = answer<"state">}),
        .client_port = hearing<idiginCltp>({.cbState = hear<"cbState">}),
        .getters = {{"state", idigin_getState, "1"}},
        .state = "01",
        .events = {{"cbState", idigin_cbState, {{"state", "0"}}, "00"}},
    };
}

// setState(1) does not change what getState says. Server::serve() notes the call and responds, but
// leaves the values alone, so the getter goes on saying 0 until cbState is raised with its news. A
// test that wants the new state after the request has to raise the event itself.
Specimen idigout()
{
    // Request and event both carry just the state, so both have the byte 01, while the first value
    // 0 gives the state 00.
    return {
        .form = Form::Device,
        .server_port = serving<idigoutSvrp>({.getState = answer<"state">, .setState = serve<"setState">}),
        .client_port = hearing<idigoutCltp>({.cbState = hear<"cbState">}),
        .getters = {{"state", idigout_getState, "0"}},
        .state = "00",
        .requests = {{"setState(1)", idigout_setState, "01"}},
        .events = {{"cbState", idigout_cbState, {{"state", "1"}}, "01"}},
    };
}

// 4711 is a text here and not a number: it goes as four characters, and show() gives it back
// unchanged.
Specimen istrin()
{
    // A string is its length in four bytes, lowest first, and then its characters with no zero at
    // the end. '4711' has four, hence 04000000, and 'ab' has two, hence 02000000. Whoever changes
    // a text must change the length before it as well. The part in quotes stands for the
    // characters themselves, the rest is hexadecimal.
    return {
        .form = Form::Device,
        .server_port = serving<istrinSvrp>({.getValue = answer<"value">}),
        .client_port = hearing<istrinCltp>({.cbValue = hear<"cbValue">}),
        .getters = {{"value", istrin_getValue, "4711"}},
        .state = "04000000 '4711'",
        .events = {{"cbValue", istrin_cbValue, {{"value", "ab"}}, "02000000 'ab'"}},
    };
}

// Two orders meet here. The designated members of a port must follow the order of their
// declaration, as C++ demands. The getters stand in the order in which their values follow one
// another in .state, from constraints to speed. cbDone and cbFault bring no news, so heard()
// expects the values known before, and they have no bytes either.
Specimen imotor()
{
    // 258 is 0x0102. As constraints it takes four bytes, 02010000, and as the state in cbState
    // two, 0201, so the width matters as much as the value. The state -3 is 0xFFFD in two bytes,
    // hence FDFF. posrange is one value with two members, so a colon parts -2 and 4, while the
    // semicolon in gotoabs(1.5;2) parts two arguments. In both cases the doubles simply follow one
    // another.
    return {
        .form = Form::Device,
        .server_port = serving<imotorSvrp>({.getConstraints = answer<"constraints">,
                                            .getPosRange = answer<"posrange">,
                                            .getSpeedMax = answer<"speedmax">,
                                            .getState = answer<"state">,
                                            .getMove = answer<"move">,
                                            .getPosition = answer<"position">,
                                            .getSpeed = answer<"speed">,
                                            .run = serve<"run">,
                                            .gotoabs = serve<"gotoabs">,
                                            .gotorel = serve<"gotorel">,
                                            .stop = serve<"stop">}),
        .client_port = hearing<imotorCltp>({.cbState = hear<"cbState">,
                                            .cbMove = hear<"cbMove">,
                                            .cbPosition = hear<"cbPosition">,
                                            .cbDone = hear<"cbDone">,
                                            .cbFault = hear<"cbFault">}),
        .getters = {{"constraints", imotor_getConstraints, "258"},
                    {"posrange", imotor_getPosRange, "-2:4"},
                    {"speedmax", imotor_getSpeedMax, "2"},
                    {"state", imotor_getState, "-3"},
                    {"move", imotor_getMove, "1"},
                    {"position", imotor_getPosition, "1.5"},
                    {"speed", imotor_getSpeed, "0.5"}},
        .state = "02010000 00000000000000C0 0000000000001040 0000000000000040 FDFF 01 "
                 "000000000000F83F 000000000000E03F",
        .requests = {{"run(1)", imotor_run, "000000000000F03F"},
                     {"gotoabs(1.5;2)", imotor_gotoabs, "000000000000F83F 0000000000000040"},
                     {"gotorel(-2;0.5)", imotor_gotorel, "00000000000000C0 000000000000E03F"},
                     {"stop()", imotor_stop}},
        .events = {{"cbState", imotor_cbState, {{"state", "258"}}, "0201"},
                   {"cbMove", imotor_cbMove, {{"move", "0"}}, "00"},
                   {"cbPosition", imotor_cbPosition, {{"position", "4"}}, "0000000000001040"},
                   {"cbDone", imotor_cbDone},
                   {"cbFault", imotor_cbFault}},
    };
}

// These getters return a pointer to an event's data, and the server port has no answer for them.
// The data is handed to a setter just before the event is raised. The zeros are what the getters
// say outside a callback, and since none of them belongs to the server's state, .state stays
// empty.
Specimen itouchframe()
{
    // Naming a setter before the event function chooses the Event constructor that makes the kind
    // Private, so heard() shows the data once and leaves the known values as they were. The key
    // 513 is 0x0201, hence 0102, followed by 01 for pressed; the 258 of led_change is the mirror
    // image, 0201. The four numbers of the area all differ and go in the order left, top, right,
    // bottom, so swapped members would be noticed.
    return {
        .form = Form::Device,
        .server_port = serving<itouchframeSvrp>({.enable = serve<"enable">,
                                                 .posgrab_enable = serve<"posgrab_enable">,
                                                 .led_change = serve<"led_change">}),
        .client_port = hearing<itouchframeCltp>(
            {.cbKeyState = hear<"cbKeyState">, .cbPos = hear<"cbPos">, .cbArea = hear<"cbArea">}),
        .getters = {{"keystate", itouchframe_getKeyState, "0:0"},
                    {"pos", itouchframe_getPos, "0:0"},
                    {"area", itouchframe_getArea, "0:0:0:0"}},
        .requests = {{"enable(1)", itouchframe_enable, "01"},
                     {"posgrab_enable(0)", itouchframe_posgrab_enable, "00"},
                     {"led_change(258;1)", itouchframe_led_change, "0201 01"}},
        .events = {{"cbKeyState",
                    itouchframe_setKeyState,
                    itouchframe_cbKeyState,
                    {{"keystate", "513:1"}},
                    "0102 01"},
                   {"cbPos",
                    itouchframe_setPos,
                    itouchframe_cbPos,
                    {{"pos", "1:-2"}},
                    "000000000000F03F 00000000000000C0"},
                   {"cbArea",
                    itouchframe_setArea,
                    itouchframe_cbArea,
                    {{"area", "0.5:1:2:4"}},
                    "000000000000E03F 000000000000F03F 0000000000000040 0000000000001040"}},
    };
}

// The info is a table, yet its first value is an empty text. Outside the callback it has no
// records, and show_data(), which this kind of getter uses, makes nothing of such a table whatever
// its definition. With show() the text would at least contain "=".
Specimen inotify()
{
    // A table goes as the number of its fields, the name and type of each, the number of records
    // and then the values. For s:string={hot} that is 01000000, 's' and 'string' with their
    // lengths 1 and 6, 01000000 for the one record, and 'hot' after its length 03000000.
    return {
        .form = Form::Device,
        .server_port = serving<inotifySvrp>({.enable = serve<"enable">}),
        .client_port = hearing<inotifyCltp>({.cbInfo = hear<"cbInfo">}),
        .getters = {{"info", inotify_getInfo, ""}},
        .requests = {{"enable(1)", inotify_enable, "01"}},
        .events = {{"cbInfo",
                    inotify_setInfo,
                    inotify_cbInfo,
                    {{"info", "s:string={hot}"}},
                    "01000000 01000000 's' 06000000 'string' 01000000 03000000 'hot'"}},
    };
}

// There are neither getters nor events, so the client port is given no callbacks of its own. It
// still gets those of noting_callbacks(), and its opening is noted as "open{}", because there are
// no values to show. The three queries name a function that sets the result at the server and one
// that reads it at the client, so none of them fills a table of the caller's.
Specimen iapplctrl()
{
    // The count shows what is a list. start(a:1) has 01000000 before its pair, while the a:1 of
    // query_attr goes without one and only the k:v after it is counted. query_class(a,bc) is one
    // argument of two elements, hence 02000000. No argument and one empty argument look alike in
    // the text, since arguments() yields one empty text for both; the bytes tell them apart from
    // each other, as with restart(), which has 00000000, and shutdown(), which has none.
    return {
        .form = Form::Device,
        .server_port = serving<iapplctrlSvrp>({.shutdown = serve<"shutdown">,
                                               .start = serve<"start">,
                                               .stop = serve<"stop">,
                                               .restart = serve<"restart">,
                                               .set_verbose = serve<"set_verbose">,
                                               .query_class = serve<"query_class">,
                                               .query_objct = serve<"query_objct">,
                                               .query_attr = serve<"query_attr">}),
        .client_port = hearing<iapplctrlCltp>({}),
        .requests = {{"shutdown()", iapplctrl_shutdown},
                     {"start(a:1)", iapplctrl_start, "01000000 01000000 'a' 01000000 '1'"},
                     {"stop(b:*)", iapplctrl_stop, "01000000 01000000 'b' 01000000 '*'"},
                     {"restart()", iapplctrl_restart, "00000000"},
                     {"set_verbose(c:3;1)", iapplctrl_set_verbose, "01000000 01000000 'c' 01000000 '3' 01"},
                     {"query_class(a,bc)", iapplctrl_query_class, "02000000 01000000 'a' 02000000 'bc'",
                      iapplctrl_query_class_setres, iapplctrl_query_class_readres},
                     {"query_objct(*:*)", iapplctrl_query_objct, "01000000 01000000 '*' 01000000 '*'",
                      iapplctrl_query_objct_setres, iapplctrl_query_objct_readres},
                     {"query_attr(a:1;k:v)", iapplctrl_query_attr,
                      "01000000 'a' 01000000 '1' 01000000 01000000 'k' 01000000 'v'",
                      iapplctrl_query_attr_setres, iapplctrl_query_attr_readres}},
    };
}

// The place in the list is the request's code, counted from 1: begin() is 1, update() 6 and
// query() 7. The events count from 13, so cbState is 13. A request put in the middle would move
// all that follow it. The five requests from begin() to cancel() have no arguments and so no
// bytes.
Specimen iconfig()
{
    // update takes two tables, which follow one another with no count before them. The first has
    // one record, and its int16 takes two bytes, 0100. The second has two records, 02000000, and
    // its bools take a byte each, 01 00. Arguments are split at every semicolon, so no value
    // inside a table may contain one. The 7 of the query is an int32 and fills four bytes,
    // 07000000.
    return {
        .form = Form::Device,
        .server_port = serving<iconfigSvrp>({.getState = answer<"state">,
                                             .begin = serve<"begin">,
                                             .prepare = serve<"prepare">,
                                             .recur = serve<"recur">,
                                             .commit = serve<"commit">,
                                             .cancel = serve<"cancel">,
                                             .update = serve<"update">,
                                             .query = serve<"query">}),
        .client_port = hearing<iconfigCltp>({.cbState = hear<"cbState">}),
        .getters = {{"state", iconfig_getState, "1"}},
        .state = "0100",
        .requests = {{"begin()", iconfig_begin},
                     {"prepare()", iconfig_prepare},
                     {"recur()", iconfig_recur},
                     {"commit()", iconfig_commit},
                     {"cancel()", iconfig_cancel},
                     {"update(a:int16={1};b:bool={1}{0})", iconfig_update,
                      "01000000 01000000 'a' 05000000 'int16' 01000000 0100 "
                      "01000000 01000000 'b' 04000000 'bool' 02000000 01 00"},
                     {"query(q:int32={7})", iconfig_query,
                      "01000000 01000000 'q' 05000000 'int32' 01000000 07000000", iconfig_query_setres,
                      iconfig_query_readres}},
        .events = {{"cbState", iconfig_cbState, {{"state", "2"}}, "0200"}},
    };
}

// register is a C++ keyword, so the port's member is called register_, but the name given to serve
// stays "register". That name is what the server writes into its journal, and it has to equal the
// part of the request's text before the parenthesis. 305419896 is 0x12345678, lowest byte first
// 78563412; its four bytes all differ, so a wrong order cannot pass unnoticed.
Specimen iactivator()
{
    // The state has 00 although the getter says 1, and ipointer has 01 for 0: in .state the flag
    // stands the other way round, while cbEnable sends 0 as 00. Whoever changes the first value
    // must keep the two apart.
    return {
        .form = Form::Element,
        .server_port = serving<iactivatorSvrp>({.register_ = serve<"register">,
                                                .unregister = serve<"unregister">,
                                                .getEnable = answer<"enable">,
                                                .activate = serve<"activate">}),
        .client_port = hearing<iactivatorCltp>({.cbEnable = hear<"cbEnable">}),
        .getters = {{"enable", iactivator_getEnable, "1"}},
        .state = "00",
        .requests = {{"register(305419896)", iactivator_register, "78563412"},
                     {"unregister()", iactivator_unregister},
                     {"activate()", iactivator_activate}},
        .events = {{"cbEnable", iactivator_cbEnable, {{"enable", "0"}}, "00"}},
    };
}

// The flag runs opposite to iactivator: it begins as 0 and the event brings 1. Between them the
// two specimens cover both values as a first value and as news.
Specimen ipointer()
{
    // deliver(here) has one string for its argument, so the bytes begin with its length, 04000000.
    // The server notes "deliver(here)" only if the characters arrive with that same length.
    return {
        .form = Form::Element,
        .server_port = serving<ipointerSvrp>({.register_ = serve<"register">,
                                              .unregister = serve<"unregister">,
                                              .getEnable = answer<"enable">,
                                              .deliver = serve<"deliver">}),
        .client_port = hearing<ipointerCltp>({.cbEnable = hear<"cbEnable">}),
        .getters = {{"enable", ipointer_getEnable, "0"}},
        .state = "01",
        .requests = {{"register(305419896)", ipointer_register, "78563412"},
                     {"unregister()", ipointer_unregister},
                     {"deliver(here)", ipointer_deliver, "04000000 'here'"}},
        .events = {{"cbEnable", ipointer_cbEnable, {{"enable", "1"}}, "01"}},
    };
}

// No event changes the info, so it stays "Lamp" in all that a client notes. After the first
// values, cbValue has to be heard as "cbValue{enable=1;info=Lamp;value=off}": the news replace
// "on", the rest is kept, and the names are sorted.
Specimen istrdisplay()
{
    // The port lists getInfo before getValue, but the state follows .getters, where the value
    // comes first: the flag, then 02000000 'on', then 04000000 'Lamp'. Swapping two getters
    // therefore means swapping their bytes as well.
    return {
        .form = Form::Element,
        .server_port = serving<istrdisplaySvrp>({.register_ = serve<"register">,
                                                 .unregister = serve<"unregister">,
                                                 .release = serve<"release">,
                                                 .suppress = serve<"suppress">,
                                                 .getEnable = answer<"enable">,
                                                 .getInfo = answer<"info">,
                                                 .getValue = answer<"value">}),
        .client_port = hearing<istrdisplayCltp>({.cbEnable = hear<"cbEnable">, .cbValue = hear<"cbValue">}),
        .getters = {{"enable", istrdisplay_getEnable, "1"},
                    {"value", istrdisplay_getValue, "on"},
                    {"info", istrdisplay_getInfo, "Lamp"}},
        .state = "00 02000000 'on' 04000000 'Lamp'",
        .requests = {{"register(305419896)", istrdisplay_register, "78563412"},
                     {"unregister()", istrdisplay_unregister},
                     {"release()", istrdisplay_release},
                     {"suppress()", istrdisplay_suppress}},
        .events = {{"cbEnable", istrdisplay_cbEnable, {{"enable", "0"}}, "00"},
                   {"cbValue", istrdisplay_cbValue, {{"value", "off"}}, "03000000 'off'"}},
    };
}

// The event brings an empty value, which is not the same as none. The server's map then holds the
// key with an empty text, split() makes one empty part of it, and answer() parses that into the
// output. Had the key been missing, answers() would have returned no parts and the output would
// have stayed unwritten. The client notes "value=" with nothing after it.
Specimen istrfillin()
{
    // An empty string is a length of zero and no characters, hence 00000000 for cbValue.
    // setValue(Bo) has two characters, 02000000 'Bo', and leaves the server's own value "Ann" as
    // it is.
    return {
        .form = Form::Element,
        .server_port = serving<istrfillinSvrp>({.register_ = serve<"register">,
                                                .unregister = serve<"unregister">,
                                                .getEnable = answer<"enable">,
                                                .release = serve<"release">,
                                                .suppress = serve<"suppress">,
                                                .getInfo = answer<"info">,
                                                .getValue = answer<"value">,
                                                .setValue = serve<"setValue">}),
        .client_port = hearing<istrfillinCltp>({.cbEnable = hear<"cbEnable">, .cbValue = hear<"cbValue">}),
        .getters = {{"enable", istrfillin_getEnable, "1"},
                    {"value", istrfillin_getValue, "Ann"},
                    {"info", istrfillin_getInfo, "Name"}},
        .state = "00 03000000 'Ann' 04000000 'Name'",
        .requests = {{"register(305419896)", istrfillin_register, "78563412"},
                     {"unregister()", istrfillin_unregister},
                     {"release()", istrfillin_release},
                     {"suppress()", istrfillin_suppress},
                     {"setValue(Bo)", istrfillin_setValue, "02000000 'Bo'"}},
        .events = {{"cbEnable", istrfillin_cbEnable, {{"enable", "0"}}, "00"},
                   {"cbValue", istrfillin_cbValue, {{"value", ""}}, "00000000"}},
    };
}

// cbList, cbState and cbValue are Fetched: each client gets a message of its own. That changes
// only the way they travel, for heard() keeps their news as it does those of a Shared event.
// querystate and queryvalue name a setter but no reader, so their answer goes into the caller's
// table, which is Client::own_table. Their last argument, such as x:int32=, gives that table its
// definition and no records, and the bytes end with the field's type, without a number of records.
Specimen ilistbrowser()
{
    // A list begins with its count, a single string does not: itemlist a,b starts with 02000000,
    // while the cursor g is just 01000000 'g'. listdiff has two lists as outputs, so "c;d" is one
    // element in each. In cbList the text "i;" ends with the semicolon, which makes the second
    // list empty, hence the closing 00000000; without it at() would throw for the missing second
    // part. Unlike the other specimens' suppress(), this one takes an argument, a flag of one
    // byte.
    return {
        .form = Form::Browser,
        .server_port = serving<ilistbrowserSvrp>({.register_ = serve<"register">,
                                                  .unregister = serve<"unregister">,
                                                  .getEnable = answer<"enable">,
                                                  .release = serve<"release">,
                                                  .suppress = serve<"suppress">,
                                                  .querystate = serve<"querystate">,
                                                  .queryvalue = serve<"queryvalue">,
                                                  .select = serve<"select">,
                                                  .selectall = serve<"selectall">,
                                                  .getValuedef = answer<"valuedef">,
                                                  .getItemlist = answer<"itemlist">,
                                                  .getListdiff = answer<"listdiff">,
                                                  .getStatediff = answer<"statediff">,
                                                  .getValuediff = answer<"valuediff">,
                                                  .setCursor = serve<"setCursor">,
                                                  .getCursor = answer<"cursor">}),
        .client_port = hearing<ilistbrowserCltp>({.cbEnable = hear<"cbEnable">,
                                                  .cbList = hear<"cbList">,
                                                  .cbState = hear<"cbState">,
                                                  .cbValue = hear<"cbValue">,
                                                  .cbCursor = hear<"cbCursor">}),
        .getters = {{"enable", ilistbrowser_getEnable, "1"},
                    {"valuedef", ilistbrowser_getValuedef, "k:v"},
                    {"itemlist", ilistbrowser_getItemlist, "a,b"},
                    {"listdiff", ilistbrowser_getListdiff, "c;d"},
                    {"statediff", ilistbrowser_getStatediff, "e"},
                    {"valuediff", ilistbrowser_getValuediff, "f"},
                    {"cursor", ilistbrowser_getCursor, "g"}},
        .state = "00 01000000 01000000 'k' 01000000 'v' 02000000 01000000 'a' 01000000 'b' "
                 "01000000 01000000 'c' 01000000 01000000 'd' "
                 "01000000 01000000 'e' 01000000 01000000 'f' 01000000 'g'",
        .requests = {{"register(305419896)", ilistbrowser_register, "78563412"},
                     {"unregister()", ilistbrowser_unregister},
                     {"release()", ilistbrowser_release},
                     {"suppress(1)", ilistbrowser_suppress, "01"},
                     {"querystate(a;x:int32=)", ilistbrowser_querystate,
                      "01000000 01000000 'a' 01000000 01000000 'x' 05000000 'int32'",
                      ilistbrowser_querystate_result},
                     {"queryvalue(b;t;y:bool=)", ilistbrowser_queryvalue,
                      "01000000 01000000 'b' 01000000 't' 01000000 01000000 'y' 04000000 'bool'",
                      ilistbrowser_queryvalue_result},
                     {"select(a)", ilistbrowser_select, "01000000 'a'"},
                     {"selectall(0)", ilistbrowser_selectall, "00"},
                     {"setCursor(b)", ilistbrowser_setCursor, "01000000 'b'"}},
        .events = {{"cbEnable", ilistbrowser_cbEnable, {{"enable", "0"}}, "00"},
                   {"cbList",
                    ilistbrowser_cbList,
                    {{"itemlist", "h"}, {"listdiff", "i;"}},
                    "01000000 01000000 'h' 01000000 01000000 'i' 00000000",
                    Event::Kind::Fetched},
                   {"cbState",
                    ilistbrowser_cbState,
                    {{"statediff", "j"}},
                    "01000000 01000000 'j'",
                    Event::Kind::Fetched},
                   {"cbValue",
                    ilistbrowser_cbValue,
                    {{"valuediff", "k"}},
                    "01000000 01000000 'k'",
                    Event::Kind::Fetched},
                   {"cbCursor", ilistbrowser_cbCursor, {{"cursor", "h"}}, "01000000 'h'"}},
    };
}

// This interface does not come with the library: Site registers it, and its names are in the
// namespace plant, which is opened only inside this function. It has both kinds of getter. The
// temperature is answered by the server, while the alarm is an event's data and has no operation
// in the server port.
Specimen ithermostat()
{
    using namespace plant;
    // The state holds the temperature alone, 4 as 0000000000001040, because the alarm exists only
    // during cbAlarm and is an empty text at other times. So "frost" must not be among the known
    // values after that event. In aim(2;1) the first argument is a double of eight bytes and the
    // second a single byte, 01.
    return {
        .form = Form::Device,
        .server_port = serving<ithermostatSvrp>(
            {.getTemperature = answer<"temperature">, .aim = serve<"aim">, .history = serve<"history">}),
        .client_port =
            hearing<ithermostatCltp>({.cbTemperature = hear<"cbTemperature">, .cbAlarm = hear<"cbAlarm">}),
        .getters = {{"temperature", ithermostat_getTemperature, "4"}, {"alarm", ithermostat_getAlarm, ""}},
        .state = "0000000000001040",
        .requests = {{"aim(2;1)", ithermostat_aim, "0000000000000040 01"},
                     {"history(Mon)", ithermostat_history, "03000000 'Mon'", ithermostat_history_setres,
                      ithermostat_history_readres}},
        .events = {{"cbTemperature", ithermostat_cbTemperature, {{"temperature", "2"}}, "0000000000000040"},
                   {"cbAlarm",
                    ithermostat_setAlarm,
                    ithermostat_cbAlarm,
                    {{"alarm", "frost"}},
                    "05000000 'frost'"}},
    };
}

// A Local interface does not cross processes, so neither .state nor the bytes of requests and
// events are given. What a test can compare here is the journals.
Specimen idisplay()
{
    // 1099511627777 is 2^40 + 1 and needs more than 32 bits. If it were cut down to 32 on its way,
    // the server would note register(1). The interfaces with bytes use 305419896 instead, which
    // fits into the four bytes they send.
    return {
        .form = Form::Local,
        .server_port = serving<idisplaySvrp>({.register_ = serve<"register">,
                                              .unregister = serve<"unregister">,
                                              .release = serve<"release">,
                                              .suppress = serve<"suppress">,
                                              .getEnable = answer<"enable">,
                                              .getValue = answer<"value">}),
        .client_port = hearing<idisplayCltp>({.cbEnable = hear<"cbEnable">, .cbUpdate = hear<"cbUpdate">}),
        .getters = {{"enable", idisplay_getEnable, "1"}, {"value", idisplay_getValue, "red"}},
        .requests = {{"register(1099511627777)", idisplay_register},
                     {"unregister()", idisplay_unregister},
                     {"release()", idisplay_release},
                     {"suppress()", idisplay_suppress}},
        .events = {{"cbEnable", idisplay_cbEnable, {{"enable", "0"}}},
                   {"cbUpdate", idisplay_cbUpdate, {{"value", "green"}}}},
    };
}

// The query names no setter, so set_result is null. Server::offer_table() passes over it, and
// Client::table() returns nothing for it, so the client's note of the response ends after the
// result.
Specimen idataviewer()
{
    // The number in the query is 2^40, whose lower 32 bits are all zero: cut down, it would be
    // noted as 0. cbData changes only one of the two getters, so after the first values a client
    // notes "cbData{datadiff=c;tablelist=a}".
    return {
        .form = Form::Local,
        .server_port = serving<idataviewerSvrp>({.register_ = serve<"register">,
                                                 .unregister = serve<"unregister">,
                                                 .release = serve<"release">,
                                                 .suppress = serve<"suppress">,
                                                 .query = serve<"query">,
                                                 .getTablelist = answer<"tablelist">,
                                                 .getDatadiff = answer<"datadiff">}),
        .client_port = hearing<idataviewerCltp>({.cbData = hear<"cbData">}),
        .getters = {{"tablelist", idataviewer_getTablelist, "a"}, {"datadiff", idataviewer_getDatadiff, "b"}},
        .requests = {{"register(1099511627777)", idataviewer_register},
                     {"unregister()", idataviewer_unregister},
                     {"release()", idataviewer_release},
                     {"suppress()", idataviewer_suppress},
                     {"query(parts;1099511627776)", idataviewer_query}},
        .events = {{"cbData", idataviewer_cbData, {{"datadiff", "c"}}}},
    };
}

// Each of the three events changes one getter: cbSequence the seqlist, cbSeqinfo the seqinfo and
// cbData the last. seqdiff and first keep their b and d throughout. Every value is a different
// letter, so an operation connected to the wrong getter shows up in the note.
Specimen iseqviewer()
{
    // The three arguments of the query differ as well, so two that changed places would be noted
    // in the wrong order. The last of them, 2^40, also has to keep its full width.
    return {
        .form = Form::Local,
        .server_port = serving<iseqviewerSvrp>({.register_ = serve<"register">,
                                                .unregister = serve<"unregister">,
                                                .release = serve<"release">,
                                                .suppress = serve<"suppress">,
                                                .query = serve<"query">,
                                                .getSeqlist = answer<"seqlist">,
                                                .getSeqdiff = answer<"seqdiff">,
                                                .getSeqinfo = answer<"seqinfo">,
                                                .getFirst = answer<"first">,
                                                .getLast = answer<"last">}),
        .client_port = hearing<iseqviewerCltp>(
            {.cbSequence = hear<"cbSequence">, .cbSeqinfo = hear<"cbSeqinfo">, .cbData = hear<"cbData">}),
        .getters = {{"seqlist", iseqviewer_getSeqlist, "a"},
                    {"seqdiff", iseqviewer_getSeqdiff, "b"},
                    {"seqinfo", iseqviewer_getSeqinfo, "c"},
                    {"first", iseqviewer_getFirst, "d"},
                    {"last", iseqviewer_getLast, "e"}},
        .requests = {{"register(1099511627777)", iseqviewer_register},
                     {"unregister()", iseqviewer_unregister},
                     {"release()", iseqviewer_release},
                     {"suppress()", iseqviewer_suppress},
                     {"query(1;2;1099511627776)", iseqviewer_query}},
        .events = {{"cbSequence", iseqviewer_cbSequence, {{"seqlist", "f"}}},
                   {"cbSeqinfo", iseqviewer_cbSeqinfo, {{"seqinfo", "g"}}},
                   {"cbData", iseqviewer_cbData, {{"last", "h"}}}},
    };
}

// querystate and queryvalue have much the same texts as in ilistbrowser, but no setter. They are
// therefore not treated as queries, and their responses are noted without a table. The "=" at the
// end of x:int32= has to stay, because parsing a table takes the part after it, even if that is
// empty.
Specimen isheet()
{
    // The three separators meet in queryvalue(a,b;t;y:bool=): two elements in the first argument,
    // one text in the second, and in the third a field's name and type parted by a colon. sheetdim
    // is one value with two members, 3:4, and its event changes both. cylwidth has no event, so it
    // stays "wide" in every note.
    return {
        .form = Form::Local,
        .server_port = serving<isheetSvrp>({.register_ = serve<"register">,
                                            .unregister = serve<"unregister">,
                                            .getEnable = answer<"enable">,
                                            .release = serve<"release">,
                                            .suppress = serve<"suppress">,
                                            .querystate = serve<"querystate">,
                                            .queryvalue = serve<"queryvalue">,
                                            .updatevalue = serve<"updatevalue">,
                                            .select = serve<"select">,
                                            .selectall = serve<"selectall">,
                                            .getItemlist = answer<"itemlist">,
                                            .getStatediff = answer<"statediff">,
                                            .getValuediff = answer<"valuediff">,
                                            .getSheetdim = answer<"sheetdim">,
                                            .getSheetoffs = answer<"sheetoffs">,
                                            .getCylwidth = answer<"cylwidth">}),
        .client_port = hearing<isheetCltp>({.cbEnable = hear<"cbEnable">,
                                            .cbList = hear<"cbList">,
                                            .cbState = hear<"cbState">,
                                            .cbValue = hear<"cbValue">,
                                            .cbSheetdim = hear<"cbSheetdim">,
                                            .cbSheetoffs = hear<"cbSheetoffs">}),
        .getters = {{"enable", isheet_getEnable, "1"},
                    {"itemlist", isheet_getItemlist, "a,b"},
                    {"statediff", isheet_getStatediff, "c"},
                    {"valuediff", isheet_getValuediff, "d"},
                    {"sheetdim", isheet_getSheetdim, "3:4"},
                    {"sheetoffs", isheet_getSheetoffs, "0.5"},
                    {"cylwidth", isheet_getCylwidth, "wide"}},
        .requests = {{"register(1099511627777)", isheet_register},
                     {"unregister()", isheet_unregister},
                     {"release()", isheet_release},
                     {"suppress()", isheet_suppress},
                     {"querystate(a;x:int32=)", isheet_querystate},
                     {"queryvalue(a,b;t;y:bool=)", isheet_queryvalue},
                     {"updatevalue(z:int16={1}{2})", isheet_updatevalue},
                     {"select(b)", isheet_select},
                     {"selectall(1)", isheet_selectall}},
        .events = {{"cbEnable", isheet_cbEnable, {{"enable", "0"}}},
                   {"cbList", isheet_cbList, {{"itemlist", "e"}}},
                   {"cbState", isheet_cbState, {{"statediff", "f"}}},
                   {"cbValue", isheet_cbValue, {{"valuediff", "g"}}},
                   {"cbSheetdim", isheet_cbSheetdim, {{"sheetdim", "5:6"}}},
                   {"cbSheetoffs", isheet_cbSheetoffs, {{"sheetoffs", "7"}}}},
    };
}

// 4000000000 lies above 2147483647, the largest signed 32-bit number, but below 2^32, so a clock
// taken for signed would turn negative. A double holds it exactly, so going through stod() does no
// harm. The 78 of cbClock shows that a clock may also go back.
Specimen itimerdrv()
{
    // getDateTime has two outputs, so its text is split at the semicolon into the date 2024:2:29
    // and the time 1:2:3, and the colons are left to the conversion of each. 2024 is a leap year,
    // so 29 February exists. The date in setDateTime is the last day of a year, two seconds before
    // midnight.
    return {
        .form = Form::Local,
        .server_port = serving<itimerdrvSvrp>({.getClock = answer<"clock">,
                                               .getDateTime = answer<"datetime">,
                                               .setClock = serve<"setClock">,
                                               .setDateTime = serve<"setDateTime">}),
        .client_port = hearing<itimerdrvCltp>({.cbClock = hear<"cbClock">}),
        .getters = {{"clock", itimerdrv_getClock, "4000000000"},
                    {"datetime", itimerdrv_getDateTime, "2024:2:29;1:2:3"}},
        .requests = {{"setClock(77)", itimerdrv_setClock},
                     {"setDateTime(2010:12:31;23:59:58)", itimerdrv_setDateTime}},
        .events = {{"cbClock", itimerdrv_cbClock, {{"clock", "78"}}}},
    };
}

// The first argument of both queries is a block without a length. show_argument() takes exactly 32
// characters from it, so the text must have that many: 26 letters and 6 digits. A shorter one
// would be read past its end, and a longer one would be noted without its tail. A semicolon inside
// would split the argument in two.
Specimen iresult()
{
    // getResult has two outputs, a text and a number, both kept under the one name: "good;12" is
    // split when the getter is answered and joined again when the client asks. The mode begins at
    // -1, so its sign has to survive too.
    return {
        .form = Form::Local,
        .server_port = serving<iresultSvrp>({.register_ = serve<"register">,
                                             .unregister = serve<"unregister">,
                                             .getMode = answer<"mode">,
                                             .getResult = answer<"result">,
                                             .results_query = serve<"results_query">,
                                             .stats_query = serve<"stats_query">}),
        .client_port = hearing<iresultCltp>({.cbMode = hear<"cbMode">, .cbResult = hear<"cbResult">}),
        .getters = {{"mode", iresult_getMode, "-1"}, {"result", iresult_getResult, "good;12"}},
        .requests = {{"register(1099511627777)", iresult_register},
                     {"unregister()", iresult_unregister},
                     {"results_query(abcdefghijklmnopqrstuvwxyz012345;7)", iresult_results_query},
                     {"stats_query(543210zyxwvutsrqponmlkjihgfedcba;1099511627776)", iresult_stats_query}},
        .events = {{"cbMode", iresult_cbMode, {{"mode", "3"}}},
                   {"cbResult", iresult_cbResult, {{"result", "bad;13"}}}},
    };
}

// A new specimen has to be added to this list, or neither the lookup by name nor the lists of
// interfaces will find it.
const std::vector<Specimen>& specimens()
{
    // Built at the first call and never changed afterwards, so references to a specimen and
    // pointers to its requests stay valid until the program ends. The initializer list is copied
    // into the vector. That works because the functions inside Getter, Request and Event capture
    // their texts and function pointers by value, and not the object they were made in.
    static const std::vector<Specimen> all{
        ianain(),      ianaout(),    idigin(),       idigout(),     istrin(),     imotor(),
        itouchframe(), inotify(),    iapplctrl(),    iconfig(),     iactivator(), ipointer(),
        istrdisplay(), istrfillin(), ilistbrowser(), ithermostat(), idisplay(),   idataviewer(),
        iseqviewer(),  isheet(),     itimerdrv(),    iresult()};
    return all;
}

// Gives the names in the order of the list above. The two comparisons select either side: with
// false it takes the sixteen from ianain to ithermostat, with true the six from idisplay to
// iresult.
Texts interfaces(bool local)
{
    Texts names;
    for (const Specimen& specimen : specimens())
        if ((specimen.form == Form::Local) == local)
            names.push_back(specimen.server_port->name);
    return names;
}

} // namespace

// The name is the one in the server port, not that of the function that makes the specimen. The
// reference may be kept, as EachInterface and the servers and clients do. An unknown name throws,
// and the message contains it.
const Specimen& specimen_of(const std::string& interface)
{
    for (const Specimen& specimen : specimens())
        if (specimen.server_port->name == interface)
            return specimen;
    throw std::out_of_range("no specimen of " + interface);
}

// Each of these has a Form other than Local, which tells how its responses and its closed server
// behave.
Texts proxied_interfaces()
{
    return interfaces(false);
}

// These have no bytes to compare, so a test of messages has to take its names from
// proxied_interfaces().
Texts local_interfaces()
{
    return interfaces(true);
}

} // namespace vek::test
