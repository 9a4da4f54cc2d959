// graphics/classes/pending.cpp: stand-ins for the class language (member programs, references,
// class statements and subcommands, style files) until it lands and replaces each line.
#include <string>

#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "graphics/classes/classes.h"
#include "graphics/classes/cls_internal.h"

// Member programs: none can be run yet, so every search answers "no such program".
int cls_run_memberpgm(const char*, cls_key) { return -1; }
int cls_run_memberpgm_safe(const char*, cls_key) { return -1; }
// References: nothing answers a member word yet.
int cls_runcmd(const char* ref, double* num, const char** text, cls_key* key, int* type, int* length)
{
    if (num) *num = 0x1p1023;
    if (text) *text = nullptr;
    if (key) *key = nullkey;
    if (type) *type = 0;
    if (length) *length = 0;
    return error2part(ref, 4023, 0);
}
int cls_pgm_newactive(const char* ref, cls_key) { return error2part(ref, 4023, 0); }
// No class program can post a return value yet.
void clsrtn_clear() {}

int cls() { return not_yet_implemented("_cls"); }
int cls_subcommand() { return not_yet_implemented("class"); }
int stypopcmd() { return not_yet_implemented("stypop"); }
int cls_clscmd() { return not_yet_implemented("class"); }
// Replaced by the class system's listings.
int cls_value_text(std::string&) { return not_yet_implemented("file classwrite"); }
