// engine/interp/settings.h: internals shared by set, query, c() and the preferences store.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct pref_store;

// ---- the settings table ------------------------------------------------------------------------
// One row per setting: set, query, creturn list, c(), : set and the start-up preferences read the
// rows, so a setting is written down once. The interpreter's own rows come first; another
// subsystem adds its rows from its own folder as a block (add_settings_block, below).

struct setting_row;

// Reads the rest of the set line and stores; returns the return code.
using setting_setter = int (*)(const setting_row&);
// The value c() and query show: 1 with a number in *num, 2 with text in *text.
using setting_value = int (*)(const setting_row&, std::string* text, double* num);

enum class set_kind : unsigned char {
    none,          // no set word: a value only query or c() shows
    onoff,         // on|off, nothing after
    onoff_perm,    // on|off [, permanently]; the preference key records it
    int_perm,      // an integer in lo..hi [, permanently]
    int_now,       // an integer in lo..hi, nothing after; says "recorded" when `recorded`
    choice_perm,   // one of `choices` [, permanently]; stores the choice's value
    irrelevant,    // accepted and ignored: irrelevant in this version
    outdated,      // accepted and ignored: irrelevant nowadays
    custom,        // `setter` reads and stores
};

// How `var` is typed.
enum class var_kind : unsigned char { none, flag, integer, text };

// A word the setting takes: its minimum abbreviation (0: exact) and the value it stands for.
struct setting_choice {
    const char* word = nullptr;
    int minlen = 0;
    int value = 0;
};

// The groups of query; the same groups make the settings sections of creturn list.
enum setting_group : unsigned char {
    sg_none, sg_memory, sg_output, sg_interface, sg_graphics, sg_efficiency, sg_network,
    sg_update, sg_trace, sg_lumo, sg_other, sg_debug, sg_count
};

// Flags of a query line.
enum : unsigned char {
    ql_rule = 1,     // a rule line before this one
    ql_plain = 2,    // value in plain text, not as a result
    ql_escape = 4,   // value escaped for markup
    ql_blank = 8,    // no value shown
};

// One line of query: its group, its place in the group, the help topic of the name (null:
// no link, "": the word's own), the note after the value, the label (null: the word),
// a version gate as in setting_row::gate, and a value of its own when query differs from c().
struct query_line {
    unsigned char group = sg_none;
    unsigned char pos = 0;
    unsigned char flags = 0;
    const char* topic = nullptr;
    const char* note = nullptr;
    const char* label = nullptr;
    int gate = 0;
    setting_value value = nullptr;
};

// One line of creturn list: its section, its place, a rule after it, and the note; "=" is
// {help W:set W}, "T" {help trace:set W}, "L" {help lumo_set:set W}.
struct clist_line {
    unsigned char group = sg_none;
    unsigned char pos = 0;
    bool rule_after = false;
    const char* note = nullptr;
    int gate = 0;
};

struct setting_row {
    const char* word = nullptr;  // the set word; null when set does not take it
    int minlen = 0;              // shortest abbreviation; 0: the whole word, exactly
    int gate = 0;                // 0 always; 1 with debug on; 2 current build only; 7, 8, 9: version below 7, 8, 9
    set_kind kind = set_kind::none;
    var_kind vk = var_kind::none;
    void* var = nullptr;         // the owner's variable
    int lo = 0, hi = 0;          // range of an integer
    const char* key = nullptr;   // preference key in set_w, or null
    bool loads = false;          // the key is read back at start-up (flags and integers)
    const setting_choice* choices = nullptr;
    int nchoices = 0;
    int other = 0;               // the choice shown for a value no choice has
    const char* expect = nullptr;   // what set expects, for the found-where-expected message
    bool recorded = false;       // int_now: say "preference recorded"
    setting_setter setter = nullptr;   // custom
    const char* cname = nullptr; // the c() name; null: the word; "": no c() value
    setting_value value = nullptr;   // null: from var, vk and choices
    setting_value macval = nullptr;  // the answer of the : set macro function; null: none
    query_line query[2] = {};    // group sg_none: unused
    clist_line clist = {};
};

// A block of rows owned by another subsystem, added at start-up by the installed list of
// subsystems (subsystem.h) before the table is first used. Blocks follow the interpreter's
// rows, sorted by owner name, so set matches its words in the same order on every build.
void add_settings_block(const char* owner, const setting_row* rows, size_t n);

// Shorthands for the lines of a row, as the tables write them: `using namespace setting_lines;`.
namespace setting_lines {
// A query line in a group: position, note, flags, help topic ("" the word's own).
constexpr query_line Q(setting_group g, int pos, const char* note = nullptr, unsigned char flags = 0,
                       const char* topic = "", setting_value value = nullptr, int gate = 0)
{
    return {g, static_cast<unsigned char>(pos), flags, topic, note, nullptr, gate, value};
}
// A line of the debug group: the name without a help link.
constexpr query_line D(int pos, const char* note = nullptr, unsigned char flags = 0, setting_value value = nullptr)
{
    return {sg_debug, static_cast<unsigned char>(pos), flags, nullptr, note, nullptr, 0, value};
}
// A debug line with a label of its own.
constexpr query_line T(int pos, const char* label, setting_value value = nullptr, unsigned char flags = 0)
{
    return {sg_debug, static_cast<unsigned char>(pos), flags, nullptr, nullptr, label, 0, value};
}
constexpr clist_line C(setting_group g, int pos, const char* note = "=", bool rule = false, int gate = 0)
{
    return {g, static_cast<unsigned char>(pos), rule, note, gate};
}
constexpr const char* onoffnote = "may be {cmd:on} or {cmd:off}";
}  // namespace setting_lines

// Every row: the interpreter's, then the registered blocks.
const std::vector<const setting_row*>& settings_rows();
// The row set matches for typed (gates applied), or null.
const setting_row* settings_find_word(const char* typed);
// The row whose c() name is name, or null.
const setting_row* settings_find_c(const char* name);
// The row's c() name, or null when it has none.
const char* settings_cname(const setting_row& r);
// The row's c() value: 1 number, 2 text, 0 none.
int settings_cvalue(const setting_row& r, std::string* text, double* num);
// Every name c() knows: its own values' and the settings' (the help tests read them).
std::vector<std::string> cfcn_names();
// The row's gate holds now.
bool settings_gate(int gate);
// query's title of a group; creturn list's title of the same section.
const char* settings_group_title(int group, bool clist);
// Shows a query group; returns stopflag for the groups that stop on Break, else 0.
int query_group(int group);

// Markup at the text level, the level restored after it.
void textmarkup(const std::string& text);
// The default confidence level as text: 95, 99.5, 99.05.
std::string level_text(double lev);
extern pref_store* prefH;   // the user's default preferences, null when unavailable

// Readers shared by commands that take setting-like arguments.
int onoffwrk(unsigned char* flag, int endcheck);
int onoffp(const char* name, unsigned char* flag);
int permoption(int* perm);
int vereol(int flag);
int get_nint(int* out);
// The text left on the set line, blanks skipped; the rest of the line consumed.
const char* setting_rest();
void setting_consume_rest();
// "(set WORD preference recorded)".
void setting_recorded(const char* word);
// The row's choice that typed selects, or -1.
int setting_pick_choice(const setting_row& r, const char* typed);
// A file-name token, quotes removed ("" is the empty text), at most 498 characters; "" when the line is empty.
int setting_text(std::string* out);
// An option after the comma: `word` (abbreviated to minlen) sets *flag to 1, `noword` to 0.
struct setting_option {
    const char* word;
    int minlen;
    int* flag;
};
int setting_options(setting_option* opts, int nopts);
// The c() value of a number or text: the return of a setting_value.
int setting_number(double* out, double v);
int setting_string(std::string* out, std::string v);
int irrel(const char* word);
int out_of_date(const char* word);
// With perm, the value saved under key in section set_w, the preferences written and the
// recorded line shown: 0, or the code of record_prefs.
int setpref_nint(int perm, const char* key, int value);
int setpref_str(int perm, const char* key, const char* shown, const char* text);
// The full set word that typed selects (same rules as set), or null.
const char* set_fullword(const char* typed);

// Preferences store.
pref_store* prefopen(const char* basedir, const char* basefile);
void prefclose(pref_store* s);
char* prefget(pref_store* s, const char* section, const char* key, const char* dflt, char* dest, int n);
int prefgetnint(const char* section, const char* key, int dflt);
int prefsave(pref_store* s, const char* section, const char* key, const char* value);
int prefsavenint(const char* section, const char* key, int n);
int prefdel(pref_store* s, const char* section, const char* key);
int prefwrite(pref_store* s);
// A complete copy of a store's records written to the file at path, or read back from it in
// place of the store's records (a named set of preferences); 0, or 1 on failure.
int prefexport(pref_store* s, const char* path);
int prefimport(pref_store* s, const char* path);
int get_prefs_path(char* buf);
void open_prefs();
void close_prefs();
int write_prefs();
// Writes the user's preferences now, for a command that records one: 0, or, when they cannot be
// written, "preference not recorded: " and prefs_unwritten() at the error level and the code
// (699 a full disk, 603 the file or its folder could not be made, 693 another failed write).
int record_prefs();
// Why the last write of the user's preferences failed: the file and the system's reason.
std::string prefs_unwritten();
void prefdump(pref_store* s, std::string* out);
// The value scrambler of stored secrets: hexadecimal text; 0, or 1 on failure.
int pfencrypt(std::string* out, const std::string& text);
int pfdecrypt(std::string* out, const std::string& text);
// Reads the set_w preferences back into the settings (start-up).
void load_set_prefs();

// Owned elsewhere; stand-ins live in pending.cpp until their owners land.
int query();
void setsortseed(int seed);
int sortseed();                          // the current sort seed
int set_memory_word(const char* word);   // set memory/matsize/maxobs/old_maxvar
void setlevel_macro(const char* text);   // S_level
void load_set_prefs_late();
void reset_gprefs();
