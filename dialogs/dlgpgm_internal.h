// dialogs/dlgpgm_internal.h: the PROGRAM interpreter's run context and the helpers its three
// files share (statements, control readers, conditions).
#pragma once
#include <cstddef>
#include <string>

#include "graphics/classes/classes.h"

// The words of one PROGRAM line: blanks and | & ( ) [ ] { } separate; a quoted text ("..." or
// compound quotes) is one token that starts with '"' and holds the text without its quotes.
struct pgm_line {
    std::string text;
    size_t pos = 0;
    size_t last = 0;   // where the last token began (unget)
    void set(const std::string& t) { text = t; pos = last = 0; }
    std::string tok();
    void unget() { pos = last; }
    // The next character after blanks ('\0' at the end).
    char peek() const;
    std::string rest() const;   // the unread text, leading blanks dropped
};

// One run of one PROGRAM.
struct pgmdata {
    bool in_opts = false;        // the options buffer is current
    int cmdlen = 0;
    cls_key program = nullkey;
    cls_key dialog = nullkey;    // the resource object below which names are found
    bool stop = false;
    std::string errname;
    std::string cmd, opt;
    int rc = 0;                  // recorded code
    std::string rcname;          // error name at the time it was recorded
    int lastrc = 0;              // last code of a `nexum hidden` command (_rc)
    long line = 0, nlines = 0;
    std::string missing;         // a control the statement in hand named that the dialog lacks
    bool xi = false, allowxi = false, weight = false;
    pgm_line lt;

    std::string& cur() { return in_opts ? opt : cmd; }
};

// An object named by a statement.
enum pgm_type { t_str = 1, t_num = 2, t_other = 3 };
struct pgm_object {
    int type = 0;
    int kind = 0;
    cls_key key = nullkey;
    std::string name;
    bool hidden = false;
    bool disabled = false;
};

// Diagnostics at the error level while `set debug` is on; always for the few users must see.
void pgm_debug(const std::string& text);
void pgm_always(const std::string& text);

int addtocmd(pgmdata& pd, bool sep, const std::string& text, bool trailing);
bool update_error(pgmdata& pd, int rc);
int execute_line(pgmdata& pd, bool active);
std::string gui_getline(cls_key program, long index);
int p_geteol(pgmdata& pd);

// Control readers (dlgpgm_obj.cpp).
int makename(std::string& out, const std::string& text);
int findobj(pgmdata& pd, pgm_object& o, const std::string& name, bool allow_other, bool quiet);
int p_getobject(pgmdata& pd, pgm_object& o, bool quiet);
int p_getobject_wrk(pgmdata& pd, pgm_object& o, const std::string& tok);
std::string objsval(const pgm_object& o);
double objzval(const pgm_object& o);
std::string objaltsval(const pgm_object& o);
bool isdefault(const pgm_object& o);
int kind_type(int kind);
int c_put(pgmdata& pd);
int c_option(pgmdata& pd, bool hidden_ok);
int c_optionarg(pgmdata& pd, bool hidden_ok);
int c_varlist(pgmdata& pd);
int c_by(pgmdata& pd, bool sort);
int c_ifexp(pgmdata& pd);
int c_inrange(pgmdata& pd);
int c_weight(pgmdata& pd);
int c_require(pgmdata& pd);
int c_repfile(pgmdata& pd);

// Conditions (dlgpgm_if.cpp).
int c_if(pgmdata& pd, bool active);
int c_if_ifexp(pgmdata& pd, bool* result, const std::string& text);
