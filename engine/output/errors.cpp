// engine/output/errors.cpp: standard messages by return code and the message writers
// that parsers and commands share.
#include <cstdio>
#include <cstring>

#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"

// Plain one-line messages: written at the error level, the code itself returned.
struct plain_message { int rc; const char* text; };
static const plain_message plain_messages[] = {
    {104, "nothing to input"},
    {107, "not possible with numeric variable"},
    {108, "not possible with string variable"},
    {109, "type mismatch"},
    {119, "statement out of context"},
    {148, "too few categories"},
    {149, "too many categories"},
    {151, "non r-class program may not set r()"},
    {152, "non e-class program may not set e()"},
    {153, "non s-class program may not set s()"},
    {161, "ado-file has commands outside of program define ... end"},
    {162, "ado-file does not define command"},
    {171, "internal FV error: FV information not complete"},
    {172, "internal FV error: FV terms not parsed"},
    {173, "internal FV error: out of range for FV terms"},
    {175, "time-series operators not allowed on factor variables"},
    {176, "time-series operators not allowed in interactions"},
    {181, "may not label strings"},
    {184, "may not be combined"},
    {191, "request may not be combined with by() option"},
    {196, "could not restore sort order because variables were dropped"},
    {304, "ml model not found"},
    {305, "ml model not found"},
    {310, "not possible because object(s) in use"},
    {321, "requested action not valid after most recent estimation command"},
    {322, "something that should be true of your estimation results is not"},
    {402, "negative weights encountered"},
    {403, "may not specify norobust with pweights"},
    {404, "not possible with pweighted data"},
    {406, "not possible with analytic weights"},
    {407, "weights must be the same for all observations in a group"},
    {412, "redundant or inconsistent constraints"},
    {421, "could not determine between-subject error term; use bse() option"},
    {422, "could not determine between-subject basic unit; use bseunit() option"},
    {430, "convergence not achieved"},
    {450, "0/1 variable required"},
    {451, "invalid values for time variable"},
    {459, "something that should be true of your data is not"},
    {460, "fpc must be >= 0"},
    {461, "fpc for all observations within a stratum must be the same"},
    {462, "fpc must be <= 1 if a rate, or >= no. sampled units per stratum if unit totals"},
    {463, "sum of weights equals zero"},
    {464, "poststratum weights must be constant within poststrata"},
    {465, "poststratum weights must be >= 0"},
    {466, "standardization weights must be constant within standard strata"},
    {467, "standardization weights must be >= 0"},
    {471, "esample() invalid"},
    {481, "equation/system not identified"},
    {501, "matrix operation not found"},
    {503, "conformability error"},
    {504, "matrix has missing values"},
    {505, "matrix not symmetric"},
    {506, "matrix not positive definite"},
    {507, "name conflict"},
    {508, "matrix has zero values on diagonal"},
    {509, "matrix operators that return matrices not allowed in this context"},
    {550, "invalid matrix stripe"},
    {607, "no cmdlog file open"},
    {615, "cannot determine separator -- use tab or comma option"},
    {616, "wrong number of values in checksum file"},
    {621, "already preserved"},
    {622, "nothing to restore"},
    {631, "host not found"},
    {632, "web filename not supported in this context"},
    {633, "may not write files over Internet"},
    {639, "file transmission error (checksums do not match)"},
    {640, "package file too long"},
    {641, "package file invalid"},
    {651, "may not seek past end of file"},
    {660, "proxy host not found"},
    {662, "proxy server refused request to send"},
    {665, "could not set socket nonblocking"},
    {667, "wrong version winsock.dll"},
    {668, "could not find a valid anxsys0.lib library"},
    {669, "invalid URL"},
    {670, "invalid network port number"},
    {671, "unknown network protocol"},
    {672, "server refused to send file"},
    {673, "authorization required by server"},
    {674, "unexpected response from server"},
    {675, "server reported server error"},
    {676, "server refused request to send"},
    {678, "could not open local network socket"},
    {681, "too many open files"},
    {682, "could not connect to odbc dsn"},
    {683, "could not fetch variable in odbc table"},
    {691, "I/O error"},
    {694, "could not rename file"},
    {695, "could not copy file"},
    {702, "op. sys. refused to start new process"},
    {703, "op. sys. refused to open pipe"},
    {909, "op. sys. refuses to provide memory"},
    {910, "value too small"},
    {912, "value too large"},
    {914, "op. sys. refused to allow Nexum to open temporary file"},
    {920, "too many macros"},
    {1002, "too many by variables"},
    {1003, "too many options"},
    {1004, "command too long"},
    {1400, "numerical overflow"},
    {3000, "Lumo compile-time error"},
    {4000, "class system limit exceeded"},
    {4001, "class-system reference out of range"},
    {4002, "class-system reference not defined"},
    {4003, "invalid class-system reference"},
    {4005, "invalid type usage"},
    {4006, "invalid attribute type"},
    {4007, "no current class context"},
    {4008, "too many class keys"},
    {4009, "invalid class reference or reference found where not expected"},
    {4010, "class key not found"},
    {4011, "name too long"},
    {4012, "name not found"},
    {4013, "not a class type"},
    {4014, "not a class"},
    {4015, "class types are not the same"},
    {4017, "name already declared in current class"},
    {4018, "class type not found"},
    {4019, "source and target types are not compatible"},
    {4020, "not an array"},
    {4022, "no active class"},
    {4023, "class member function not found"},
    {4025, "clone creator may only be used with classes"},
    {4026, "rvalue invalid"},
    {4027, "incompatible types"},
    {4028, "target of assigment no longer available"},
    {4029, "invalid array reference"},
    {4030, "invalid array intializer"},
    {4031, "already exists"},
    {4050, "class system failure"},
    {4051, "class context out of range"},
    {4052, "class element too large to store"},
    {4099, "system failure in .class files"},
};

// Messages that are a straight copy of a `msg` entry.
struct msg_message { int rc; int entry; };
static const msg_message msg_messages[] = {
    {3, 3},     {4, 2},     {5, 17},    {18, 8},    {111, 41},  {130, 5},
    {131, 10},  {135, 69},  {140, 57},  {141, 58},  {142, 59},  {143, 60},
    {144, 61},  {145, 62},  {147, 64},  {190, 7},   {199, 46},  {401, 70},
    {604, 16},  {606, 55},  {611, 50},  {612, 51},  {613, 52},  {614, 53},
    {1000, 18},
};

static void line(const char* text)
{
    spout21(text);
    newline();
}

static void vline(const char* text)
{
    spoutvml(text);
    newline();
}

static void vlines(const char* const* lines, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (lines[i][0] == '\0') newline();
        else vline(lines[i]);
    }
}

static void shortage_start()
{
    c_outlev = 3;
    spout_setcoloroflev();
}

static void vnumber(long v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld", v);
    vline(buf);
}

void errors(int n)
{
    char buf[128];
    c_outlev = 3;
    spout21(loadmsg(buf, n));
}

int error2s(const char* text, int n, int rc)
{
    char fmt[128];
    c_outlev = 3;
    loadmsg(fmt, n);
    // The entries used here hold exactly one %s; the caller's text is data, never a format.
    std::snprintf(outbuf, sizeof outbuf, fmt, text ? text : "");
    spout21(outbuf);
    return rc;
}

int required(const char* text) { return error2s(text, 26, 100); }
int notalow(const char* text) { return error2s(text, 25, 101); }

void spouterrblnk(const char* text)
{
    c_outlev = 3;
    spout21(text);
    spout21(" ");
}

int invalid(const char* what)
{
    c_outlev = 3;
    spouterrblnk("invalid");
    line(what);
    return 198;
}

int gnrnotfound(const char* name)
{
    c_outlev = 3;
    spoutsetvemlweak();
    spout21(name);
    spout21(" ");
    line("not found");
    return 111;
}

static int prefixed_notfound(const char* what, const char* name)
{
    c_outlev = 3;
    spout21(what);
    spout21(" ");
    return gnrnotfound(name);
}

int varnotfound(const char* name) { return prefixed_notfound("variable", name); }
int eqnotfound(const char* name) { return prefixed_notfound("equation", name); }
int regrnotfound(const char* name) { return prefixed_notfound("regressor", name); }
int labnotfound(const char* name) { return prefixed_notfound("label", name); }
int matnotfound(const char* name) { return prefixed_notfound("matrix", name); }

int macnotfound(const char* name)
{
    c_outlev = 3;
    if (name[0] == '_') {
        spout21("local macro ");
        spout21("`");
        spout21(name + 1);
        spout21("' ");
        line("not found");
        return 111;
    }
    spout21("global macro $");
    return gnrnotfound(name);
}

int veqnonf(const char* name)
{
    c_outlev = 3;
    spout21("equation ");
    if (name && *name) {
        spout21(name);
        spout21(" ");
    }
    line("not found");
    return 303;
}

int errornumlist(int rc, int numberform)
{
    static const char* const listform[] = {
        "invalid numlist",
        "invalid numlist has too few elements",
        "invalid numlist has too many elements",
        "invalid numlist has elements out of order",
        "invalid numlist has elements outside of allowed range",
        "invalid numlist has noninteger elements",
        "invalid numlist has missing values",
    };
    static const char* const numform[] = {
        "invalid number",
        "number required",
        "single number required",
        "invalid numlist has elements out of order",
        "invalid number, outside of allowed range",
        "invalid number, noninteger value",
        "invalid number, missing not allowed",
    };
    if (rc < 121 || rc > 127) return 0;
    outlev_guard saved(3);
    spoutsetvemlweak();
    spout_setcoloroflev();
    line((numberform ? numform : listform)[rc - 121]);
    return rc;
}

int errline(int rc, std::initializer_list<const char*> pieces)
{
    outlev_guard lev(3);
    for (const char* p : pieces)
        if (p) spout21(p);
    newline();
    return rc;
}

int errline(int rc, const std::string& text) { return errline(rc, {text.c_str()}); }

int error(int rc)
{
    if (rc == 0) return 0;
    outlev_guard saved;
    if (newerror) {
        c_outlev = 3;
        spoutsetvemlweak();
    }
    int ret = rc;
    bool done = false;
    for (const auto& m : plain_messages)
        if (m.rc == rc) { line(m.text); done = true; break; }
    if (!done)
        for (const auto& m : msg_messages)
            if (m.rc == rc) { errors(m.entry); done = true; break; }
    if (!done) {
        if (rc >= 3001 && rc <= 3999) {
            line("Lumo run-time error");
        } else if (rc >= 121 && rc <= 127) {
            errornumlist(rc, 0);
        } else {
            switch (rc) {
            case 2:
                vline("connection timed out -- see help {help r(2)} for troubleshooting");
                break;
            case 663:
                vline("remote connection to proxy failed -- see help {help r(663)} for troubleshooting");
                break;
            case 677:
                vline("remote connection failed -- see help {help r(677)} for troubleshooting");
                break;
            case 102: errors(12); errors(14); break;
            case 103: errors(13); errors(14); break;
            case 134:
            case 1001: errors(13); errors(15); break;
            case 120: { char b[128]; invalid(loadmsg(b, 6)); break; }
            case 197:
            case 198: { char b[128]; invalid(loadmsg(b, 4)); break; }
            case 146:
                spout21("too many variables or values");
                if (matsize < 800) {
                    line(" (matsize too small)");
                    spout_setcoloroflev();
                    static const char* const p[] = {
                        "{p 4 4}", "You can increase matsize using the",
                        "{cmd:set matsize} command; see help {help matsize}.", "{p_end}",
                    };
                    vlines(p, 4);
                } else {
                    newline();
                }
                break;
            case 301: { char b[128]; error2(5, loadmsg(b, 9)); break; }
            case 302: { char b[128]; error2(5, loadmsg(b, 11)); break; }
            case 411: spout21(strlist[94]); break;
            case 900: line("no room to add more variables"); varshortage(); break;
            case 901: line("no room to add more observations"); obsshortage(); break;
            case 902: line("no room to add more variables because of width"); widthshortage(); break;
            case 903:
                line("no room to promote variable (e.g., change int to float) because of width");
                widthshortage();
                break;
            case 908: line("matsize too small"); matsizeshortage(); break;
            case 913:
                line("op. sys. refuses to provide sufficient memory;");
                line("    op. sys. provided base request, but then refused to provide");
                line("    sufficient memory for matsize");
                break;
            case 1010: line("system limit exceeded -- width shortage"); maxwidthshortage(); break;
            case 2000:
            case 2001:
                // Under by an empty group is routine, so it is a note rather than an error.
                c_outlev = (byvar || nexum_adobycontext) ? 1 : 3;
                if (rc == 2000) { line("no observations"); ret = 0; }
                else spout21(strlist[93]);
                break;
            case 4024:
                line("creators new, clone, clone1, copy, and reference may not be combined");
                line(" with super");
                break;
            case 5101: line("iweights not allowed with robust"); ret = 101; break;
            case 6101: line("time-series operators not allowed"); ret = 101; break;
            case 7196: invalid("attempt to modify label"); ret = 180; break;
            case 7197: { char b[128]; invalid(loadmsg(b, 49)); ret = 198; break; }
            case 7198: errors(44); ret = 198; break;
            case 8001: c_outlev = 1; line("irrelevant under Macintosh"); ret = 0; break;
            case 8002: c_outlev = 1; line("request ignored because of batch mode"); ret = 0; break;
            default: break;
            }
        }
    }
    return ret;
}

int error2part(const char* text, int rc, int colon)
{
    if (!text || !*text) return error(rc);
    outlev_guard saved(3);
    spoutsetvemlweak();
    spout_setcoloroflev();
    spoutvml("{p 0 4}\n");
    spout21(text);
    if (colon) spout21(":");
    spout21(" ");
    unsigned char ne = newerror;
    newerror = 0;
    int ret = error(rc);
    newerror = ne;
    c_outlev = 3;
    spoutvml("{p_end}\n");
    return ret;
}

int error2(int kind, const char* name)
{
    outlev_guard saved(3);
    int ret;
    switch (kind) {
    case 1:
    case 2:
        if (name && *name) {
            spout21(name);
            spout21(" ");
        }
        if (kind == 1) { char b[128]; invalid(loadmsg(b, 40)); }
        else invalid("varname");
        ret = 198;
        break;
    case 3: ret = error2s(name, 42, 110); break;
    case 4: ret = error2s(name, 43, 111); break;
    case 5:
        spout21(name ? name : "");
        spout21(" ");
        line("not found");
        ret = 111;
        break;
    case 6:
        if (name && *name) {
            spout21(name);
            spout21(" ");
        }
        spout21(strlist[95]);
        ret = 182;
        break;
    default: ret = error(9202); break;
    }
    return ret;
}

// Writes a found/expected text: quoted ones literally between apostrophes, the others as markup.
static void experr_text(const char* text, int quoted)
{
    if (!text || !*text) {
        spoutvml("nothing");
        return;
    }
    if (!quoted) {
        spoutvml(text);
        return;
    }
    spout21("'");
    size_t n = std::strlen(text);
    if (n > 20) {
        char head[20];
        std::memcpy(head, text, 19);
        head[19] = '\0';
        spout21(head);
        spout21("...");
        spout21(text + n - 3);
    } else {
        spout21(text);
    }
    spout21("'");
}

int experr(const char* found, int fquote, const char* expected, int equote)
{
    c_outlev = 3;
    spout_setcoloroflev();
    spoutvml("{p}\n");
    experr_text(found, found && *found ? fquote : 0);
    newline();
    spout21("found where\n");
    experr_text(expected, expected && *expected ? equote : 0);
    newline();
    spout21("expected\n");
    spoutvml("{p_end}\n");
    return 198;
}

int nomatchbrace()
{
    c_outlev = 3;
    line("program error:  matching close brace not found");
    return 198;
}

int braceerror(char c)
{
    c_outlev = 3;
    line(c == '{' ? "program error:  code follows on the same line as open brace"
                  : "program error:  code follows on the same line as close brace");
    return 198;
}

int unbalanced_quotes()
{
    c_outlev = 3;
    line("quotes unbalanced");
    return 198;
}

int unmatchedquote()
{
    c_outlev = 3;
    line("unmatched quote");
    return 198;
}

void strcolonbb(const char* text)
{
    c_outlev = 3;
    if (!text) return;
    spout21(text);
    if (std::strlen(text) <= 29) spout21(":  ");
    else newline();
}

int rcpdtoobig(const char* op)
{
    strcolonbb(op);
    line("operator invalid:  D20 is maximum allowed difference");
    return 198;
}

int rcpinvalid(const char* op)
{
    strcolonbb(op);
    line("operator invalid");
    return 198;
}

int rcptoolong(const char* op)
{
    strcolonbb(op);
    line("operator too long");
    return 1000;
}

int noobsnoerr()
{
    c_outlev = 1;
    line("no observations");
    return 0;
}

void varshortage()
{
    shortage_start();
    static const char* const a[] = {
        "{p 4 4}", "An attempt was made to add a variable that would have", "resulted in more than",
    };
    vlines(a, 3);
    vnumber(maxmaxvar);
    vline("or");
    vnumber(maxmaxvar - 1);
    static const char* const b[] = {
        "variables (Nexum reserves one variable for its own use).",
        "You have the following alternatives:", "",
        "{p 5 9}", "1.  Drop some variables; see help {help drop}.", "",
        "{p 5 9}", "2.  If you are using Nexum/WD, increase maxvar;", "see help {help maxvar}.",
        "{p_end}",
    };
    vlines(b, sizeof b / sizeof b[0]);
}

void obsshortage()
{
    shortage_start();
    static const char* const a[] = {
        "{p 4 4}", "An attempt was made to increase the number of",
        "observations beyond what is currently possible.",
        "You have the following alternatives:", "",
        "{p 5 9}", "1.  Store your variables more efficiently;", "see help {help compress}.",
        "(Think of Nexum's data area as the area of a rectangle;",
        "Nexum can trade off width and length.)", "",
        "{p 5 9}", "2.  Drop some variables or observations;", "see help {help drop}.", "",
        "{p 5 9}", "3.  Increase the amount of memory allocated to the",
        "data area using the {cmd:set memory} command;", "see help {help memory}.",
        "{p_end}",
    };
    vlines(a, sizeof a / sizeof a[0]);
}

void widthshortage()
{
    shortage_start();
    static const char* const a[] = {
        "{p 4 4}", "An attempt was made to add a variable that would have increased",
        "the memory required to store an observation beyond", "what is currently possible.",
        "You have the following alternatives:", "",
        "{p 5 9}", "1.  Store existing variables more efficiently;", "see help {help compress}.", "",
        "{p 5 9}", "2.  Drop some variables or observations;", "see help {help drop}.",
        "(Think of Nexum's data area as the area of a rectangle;",
        "Nexum can trade off width and length.)", "",
        "{p 5 9}", "3.  Increase the amount of memory allocated to the",
        "data area using the {cmd:set memory} command;", "see help {help memory}.",
        "{p_end}",
    };
    vlines(a, sizeof a / sizeof a[0]);
}

void maxwidthshortage()
{
    shortage_start();
    static const char* const a[] = {
        "{p 4 4}", "An attempt was made to add a variable that would have increased",
        " the memory required to store an observation beyond",
    };
    vlines(a, 3);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", maxlrecl);
    spoutvml(buf);
    static const char* const b[] = {
        " bytes, the maximum width allowed.",
        "You have the following alternatives:", "",
        "{p 5 9}", "1.  Store existing variables more efficiently;", "see help {help compress}.", "",
        "{p 5 9}", "2.  Drop some variables; see help {help drop}.", "",
        "{p 5 9}", "3.  If you are using Nexum/WD, increase the maximum width",
        "by increasing maxvar;", "see help {help maxvar}.",
        "The maximum width is set to 12*maxvar.",
        "{p_end}",
    };
    vlines(b, sizeof b / sizeof b[0]);
}

void matsizeshortage()
{
    shortage_start();
    vline("{p 4 4}");
    vline("You have attempted to create a matrix with more than");
    vnumber(matsize);
    vline("rows or columns or to fit a model with more than");
    vnumber(matsize);
    static const char* const a[] = {
        "variables plus ancillary parameters.", "You need to increase matsize using the",
        "{cmd:set matsize} command; see help {help matsize}.", "{p_end}",
    };
    vlines(a, 4);
}
