// engine/interp/programs.h: programs, ado-files, do-files, blocks and loops, and their levels.
#pragma once
#include <cstdint>

struct dofile_reader;

// The body of a type-7 store block named by the program; then (nlines + 1) int32 offsets from
// the record's start (the last is the end of the text), then the lines, each an indentation
// byte, the text with blanks reduced and a NUL.
struct program_record {
    int32_t ldstamp;        // sysldtime at definition: 0 unless defined by an autoload
    int32_t lastuse;        // sysclock at definition and at every start
    uint8_t running;
    uint8_t sortpreserve;
    uint8_t clspgm;         // defined while a class definition was read
    uint8_t pclass;         // 0 nclass, 1 rclass, 2 sclass, 3 eclass
    uint8_t byable;         // 0 no, 1 onecall, 2 recall, 3 recall with noheader
    uint8_t loop;           // a temporary loop program
    int16_t version;        // vernum at definition
    char owner[33];         // the defining ado-file or class, empty for a main program
    char props[83];         // properties() text
    int32_t nlines;
};
// The body of a type-31 store block named by the plug-in program (pluginhost.cpp).
struct plugin_record {
    int32_t ldstamp;        // sysldtime at definition: 0 unless defined by an autoload
    int32_t lastuse;        // sysclock at definition
    void* handle;           // the loaded library; null when not loaded
    int16_t major, minor;   // interface version returned by its pginit
    uint8_t pclass;         // always 1 (rclass)
    char file[499];         // the file name as written in using(), or name.plugin
    char owner[33];         // the defining ado-file or class, empty for a main plug-in
};
// The plug-in owned by owner, else the last one without owner; null when none.
plugin_record* plugfind(const char* name, const char* owner);
// program name, plugin [using(file)]: finds, loads and records the library. 0 or a code.
int plugingen(const char* name, const char* file);
// Calls into a plug-in (a copy of its record): mode 0 the export named by the next token,
// 1 nexum_entry, 2 nexum_call with the argument vector. The plug-in's result, or the host's code.
int pluginxeq_wrk(plugin_record* r, int mode, int argc, char** argv);
// Drops the main plug-in name and the plug-ins it owns, closing their libraries; 1 when any.
int plugkill(const char* name);
// The program dir lines of the plug-ins (with debug, the library handles).
void pluginlist(int debug);

// Line i (from 0) of the program and its indentation.
inline const char* pgm_line(const program_record* r, int i, int* indent)
{
    // Inline: a loop reads its lines from here every pass.
    const char* base = reinterpret_cast<const char*>(r);
    const int32_t* tab = reinterpret_cast<const int32_t*>(base + sizeof(program_record));
    const char* p = base + tab[i];
    if (indent) *indent = static_cast<unsigned char>(p[0]);
    return p + 1;
}
// "owner.name" or "name" into out (80 bytes).
char* pgm_fullname(const program_record* r, const char* name, char* out);
// kind 1 programs (2 plug-ins, 3 both): the one owned by owner, else the last without owner.
program_record* pgmfind(const char* name, const char* owner, int kind);
// Byable code of the program name in the current owner context; 9 when there is none.
int byability(const char* name);
// Reads and stores a definition from the console or the do-file; with first (brace mode) that
// line starts the body and reading stops where its braces close. 0 or a return code.
int pgmdefine(const char* name, int pclass, int byable, int sortpreserve, const char* props, const char* first);
// Drops the main program name and all it owns; 1 when dropped, 0 missing or running.
int pgmkill(const char* name);
// Frees the Lumo functions private to the ado program name.
void lumosubkill(const char* name);
// Drops every autoloaded main program that is not running.
void discardal();
// Count of "{" minus "}" outside quotes.
int bracecount(const char* text);
// Runs the stored program named `cmd` with the rest of the tokenizer's line as its
// arguments (the by prefix and the dispatcher come here); its return code.
int runpgm();
// The member program `name` of class `cls` (owner cls), or with name equal to cls the class's own
// program; exists tells whether a program named like the class exists.
program_record* cls_pgmfind(const char* name, const char* cls, int* exists = nullptr);

// Program trace: a line of a stored program (expanded 1 after macro expansion).
void tracepgm(int expanded);
// The begin (end 0) or end divider of a level; name null for a do-file.
void tracepgmdiv(int end, const char* owner, const char* name);

// The rest of the innermost foreach list.
void foreachrest(char* buf);

// ---- ado-file search and autoload -------------------------------------------------
// Looks for a relative file name in the current directory and along the search path and,
// when found, replaces the name (a buffer of 504 bytes) by the path found; 1 when found.
int srchfile(char* name, int flag);

// Loads and runs `cmd`.suffix from the ado path; with check, verifies that it defined the
// program `cmd`. Returns 0 or a return code (199 when nothing could be loaded).
int autoload(const char* suffix, int check);
// Finds the name along the ado-path entries themselves (no letter subfolders); the name (504
// bytes) becomes the path found. 1 when found.

// ---- do-file reader ---------------------------------------------------------------
// Reads one logical line of the do-file into out; sets *eof and returns 0 at its end.
int rddofile(char* out, dofile_reader* r, int maxlen, int delim, unsigned char* eof);
// Opens a do-file for reading; null with *rc set (message already shown) on failure.
dofile_reader* dofopen(const char* path, int* rc);
int getdofc(dofile_reader* r);     // next byte 0-255, -1 at the end or on a read error
int getdofcm(dofile_reader* r);    // as getdofc, CR LF and a lone CR come back as LF; a last line
                                   // without its line end gets one
void ungetdofc(dofile_reader* r, int c);
void dofclos(dofile_reader* r);
// The line ends getdofcm has taken (a line read by rddofile from its start: its first line is
// this count + 1).
long dofile_lines(const dofile_reader* r);
// In a batch run, the percentage of its do-file's lines read so far (the front end is told
// each change through drawdockstatus); -1 when no batch do-file is open.
long batch_percent();
// Stores the argument text as local 0 and its arguments as locals 1, 2, ...
int saveargs(const char* text);
extern int nexum_level;            // nesting depth of do-files and programs, 0 at the keyboard

// Built-in command handlers: called by the dispatcher with the tokenizer after the
// command word; each reads the rest of the line itself and returns a return code.
// The comment names the words it serves.
int continuecmd();                      // continue
int discard();                          // discard
int godo(int variant);                  // do (0), include (4), run (1)
int elsecmd();                          // else
int errcmd();                           // error
// The message the error command prints for code (rounded to an integer) and the return code it
// leaves; 0 prints nothing and gives 0.
int extended_error(double code);
int goexit();                           // exit
int forvals();                          // forvalues
int foreach();                          // foreach
int ifcmd(int variant);                 // if (0), while (1)
int plugin();                           // plugin
int pgm();                              // program
int opbrace();                          // {
