// engine/interp/sprefs.h: the global preference groups, kept from one run to the next in the
// user's preferences store. Each owner registers its group; the table runs them in its order.
#pragma once

#include <string>

// Places in the table; groups of one place run in the order they registered.
enum spref_place : int {
    spref_frontend = 1,      // the front end's own
    spref_gschemes = 2,      // graph colour schemes
    spref_gdevices = 3,      // screen, printer, PostScript, EPS and picture graph preferences
    spref_trmap = 4,         // the translators' extension map
    spref_translators = 5,   // the translators' settings
};

struct spref_group {
    spref_place place;
    const char* name;
    void (*init)();   // the defaults; null: none
    void (*load)();   // from the store; null: not stored
    void (*save)();   // into the store's cache; null: not stored
};

// Adds a group at its place, after the groups already there: a subsystem's groups come with its
// record (subsystem.h). The engine's own group, the Results window's scroll-back size
// (frontprefs.cpp), is in the table from the start.
void add_spref_group(const spref_group& g);
extern const spref_group results_group;

void sprefs_init();     // the defaults, at start-up before sprefs_load
void sprefs_load();     // after the store opened, and when the front end reads a preference file
void sprefs_save();     // at exit, and when the front end saves a preference file
void sprefs_reinit();   // the front end's restore of the default preferences

// The settings every front end keeps the same way (notify user, play sound, line ends, the proxy):
// each front end's fe_load_prefs and fe_save_prefs call these first.
void load_frontend_settings();
void save_frontend_settings();
// What a Preferences window applies the same way in every front end: the command that sets the
// data memory to kb kilobytes for good (false, nothing to run, when that is the memory now), and
// the graph scheme in force stored as the one to start with.
bool memory_change_command(long long kb, std::string* line);
// Why the memory cannot change now, as the window says it beside its memory field ("" when it
// can): the data area changes size only with no data in memory.
const char* memory_change_refused();
void store_graph_scheme();
// A named set of preferences, "<folder><name>.rc" (null folder: the preferences folder): a copy
// of the whole store after fe_save_prefs, or read back with every group reloaded; 0 or 1.
int save_named_prefs(const char* folder, const char* name);
int load_named_prefs(const char* name);
