// engine/interp/settings.h: internals shared by set, query, c() and the preferences store.
#pragma once

#include <string>

struct pref_store;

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
int irrel(const char* word);
int out_of_date(const char* word);
void setpref_nint(int perm, const char* key, int value);
void setpref_str(int perm, const char* key, const char* shown, const char* text);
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
int get_prefs_path(char* buf);
void open_prefs();
void close_prefs();
int write_prefs();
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
extern int ndialogs_exist;
void setlevel_macro(const char* text);   // S_level
int GetHTTPProxySetting(char* host, int size, int* port);
void load_set_prefs_late();
void reset_gprefs();
