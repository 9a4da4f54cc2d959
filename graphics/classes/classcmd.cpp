// graphics/classes/classcmd.cpp: the class command: a class body read line by line up to its
// closing brace, each line a member declaration, then the inherit() option and the class program.
#include <cstring>
#include <functional>
#include <string>

#include "engine/base/poll.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/classes/classes_state.h"
#include "graphics/classes/cls_internal.h"

int cls_subcommand();
bool peek_colon();

namespace {

// One body line: a section switch, a _cls statement or a declaration.
int parse_declaration(cls_key ctype, bool& classwide)
{
    if (!procflg) return 0;
    while (*c_ptr == ' ' || *c_ptr == '.') ++c_ptr;
    std::string tok = gettok(prseclsvar);
    if (tok.empty() || tok[0] == '*') return 0;
    if (peek_colon()) {
        if (cmdcmp(tok.c_str(), "classwide", 5)) {
            classwide = true;
            return 0;
        }
        if (cmdcmp(tok.c_str(), "instancespecific", 8)) {
            classwide = false;
            return 0;
        }
    }
    if (tok == "_cls") return cls();
    cls_key value;
    char name[33];
    int rc;
    {
        depth_guard d(1);
        rc = parse_new_or_decl(tok.c_str(), &value, name);
    }
    if (rc < 0) return 0;
    if (rc) return rc;
    cls_key member;
    return cls_addattrib(&member, ctype, value, name, classwide);
}

}  // namespace

bool peek_colon()
{
    const char* p = c_ptr;
    while (*p == ' ') ++p;
    return *p == ':';
}

// Reads body lines through the closing brace, each handled by `each` with the tokenizer on
// it; `options` receives the text behind that brace. The first failure is the result.
int parse_compound_with(const std::function<int()>& each, std::string& options)
{
    int first_err = 0;
    std::string line = c_ptr ? c_ptr : "";
    // A program's lines are traced as getreq fetches them; lines of a do-file or the console
    // only here, so each body line shows once.
    auto trace = [] {
        if (nexum_trace_flg && !runprog) tracepgm(0);
    };
    trace();
    for (;;) {
        bool ends = false;
        if (line.find('{') == std::string::npos) {
            size_t close = line.find('}');
            if (close != std::string::npos) {
                ends = true;
                options = line.substr(close + 1);
                line.resize(close);
            }
        }
        if (!first_err) {
            tok_borrow borrowed;
            settok(line.data());
            first_err = each();
        }
        if (ends) break;
        // A class file of many members takes a while: a Break stops it between two lines.
        if (poll_break() || getreq(1, 0)) {
            if (stopflag) {
                globalrc = 1;
                clsrtn_clear();
                return 1;
            }
            if (runprog) break;
            clsrtn_clear();
            if (!first_err) {
                outlev_guard lev(3);
                newline();
            }
            return first_err ? first_err : error(612);
        }
        trace();
        if (!first_err) {
            if (int rc = macexp()) first_err = error(rc);
            cmdinit();
        }
        line = console;
    }
    clsrtn_clear();
    return first_err;
}

int parse_compound(cls_key ctype, std::string& options)
{
    bool classwide = false;
    return parse_compound_with([&] { return parse_declaration(ctype, classwide); }, options);
}

namespace {

// The option text behind the closing brace: "" or ", inherit(names)". 0 or 198.
int read_inherit(const std::string& options, std::string& supers)
{
    const char* p = options.c_str();
    while (*p == ' ') ++p;
    if (!*p) return 0;
    if (*p != ',') return error(198);
    ++p;
    for (;;) {
        while (*p == ' ') ++p;
        if (!*p) return 0;
        const char* e = p + std::strcspn(p, " (");
        std::string word(p, e);
        if (word != "inherit" || *e != '(') return errline(198, {"option ", word.c_str(), " not allowed"});
        const char* close = std::strchr(e, ')');
        if (!close) return error(198);
        std::string list(e + 1, close);
        int n = 0;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] != ' ' && (i == 0 || list[i - 1] == ' ')) ++n;
        if (n > 20 || list.size() > 659) return error(103);
        supers += (supers.empty() ? "" : " ") + list;
        p = close + 1;
    }
}

}  // namespace

int nxclass()
{
    while (*c_ptr == ' ') ++c_ptr;
    tok_position pos;
    stattok(&pos);
    while (*c_ptr == '.') ++c_ptr;
    std::string tok = gettok(prseclsvar), name;
    if (tok != "{") {
        name = tok;
        bool valid = !name.empty() && cls_chkname(0, name.c_str(), 0) == 0;
        if (!valid || std::strcmp(gettok(prseclsvar), "{") != 0) {
            resettok(&pos);
            return procflg ? cls_subcommand() : 0;
        }
    }
    std::string options;
    if (!procflg) return parse_compound(nullkey, options);   // a skipped block: the body only
    if (name.empty()) {
        if (not_autoload || !reading_cls_pgm || !sys_pgmclass[0]) {
            parse_compound(nullkey, options);
            return errline(198, {"class command must be followed by a ", "name or command must appear in an class-file."});
        }
        name = sys_pgmclass;
    }
    if (chkreserved(name.c_str())) return reswordmsg(name.c_str());
    unsigned char saved_proc = procflg;
    cls_key ctype;
    int t = cls_t_classtype;
    cls_find_type_at_top(name.c_str(), &t, nullptr, &ctype);
    bool existed = ctype != nullkey;
    cls_key prev_active = active_class_key, prev_type = active_clstype_key;
    if (existed) {
        // The body is read either way, so that its lines never run as commands.
        procflg = 0;
        int rc = parse_compound(nullkey, options);
        procflg = saved_proc;
        if (rc) return rc;
        if (not_autoload) return error2(3, name.c_str());
    } else {
        procflg = 1;
        int rc;
        {
            depth_guard top(-cls_depth);
            rc = cls_newclasstype(&ctype, name.c_str());
        }
        if (!rc) {
            cls_set_active(ctype);
            rc = parse_compound(ctype, options);
            active_class_key = prev_active;
            active_clstype_key = prev_type;
        }
        procflg = saved_proc;
        if (rc) {
            if (ctype) cls_rem(ctype);
            return rc;
        }
    }
    std::string supers;
    if (int rc = read_inherit(options, supers)) return rc;
    if (int rc = add_supers(supers.c_str(), ctype, existed)) return rc;
    if (int rc = cls_mk_dummy_pgm(name.c_str())) {
        if (!existed) cls_rem(ctype);
        return rc;
    }
    return 0;
}
