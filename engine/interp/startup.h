// engine/interp/startup.h: start-up, shut-down and the profile do-files.
#pragma once
#include <cstddef>
#include <cstdint>

// The engine's entry, called by the front end's main(); returns the process exit status.
int nexum_main(int argc, char** argv);
// Shuts down the stages that were reached and exits the process with status rc.
[[noreturn]] void sexit(int rc);
// Exit statuses of a batch run besides 0 and the return code that ended it (README.md):
// its log could not be written whole, or another run holds the log it would write.
constexpr int exit_log_unwritten = 74;
constexpr int exit_log_locked = 75;
// Ends the run for a signal (SIGTERM, SIGHUP), called where the engine may run (a poll, the
// wait for input), never from the handler: posted observations reach their files, file
// handles and logs close, the temporary folder goes; then the signal's own default ends the
// process, so the parent sees the conventional status. The preferences are kept as at exit.
[[noreturn]] void sexit_on_signal(int sig);
// Options of the command line, read by procopt.
struct startup_options {
    unsigned char show_notes = 1;   // banner and start-up notes; cleared by -q
    int batch_opt = 0;              // -b, -e, -s
    int markup_log = 0;             // -s: the batch log is a VEML log
    int update_opt = 0;             // -u
    unsigned char batch_exit = 0;   // batch mode ends without the completion alert
    unsigned char not_option = 0;   // the last option read is none of the program's (ignored)
};
// Start-up: -1 failed (messages shown), 0 ready, 1 a first command waits in `console`.
int sinit0(int argc, char** argv);
// One option without its dash: 0 taken, else the usage is to be shown.
int procopt(const char* opt, startup_options* o);
// Whether the leading options ask for a batch run (-b, -e, -s): a front end knows before the
// engine starts that it shows no window and takes nothing of the terminal.
bool batch_options(int argc, char** argv);
int syndiag();   // the usage text on standard output; -1
int sinit(const startup_options* o);
// The first command from the arguments from `first` on; a file name first gets its command.
void build_first_command(int argc, char** argv, int first, char* out, size_t cap);
// The command word that shows a graph file (.gph) in this build: "_asis use" for an as-is graph
// (version 33 of the graph file), else "graph7 using", whose own messages tell of a file that is
// no old graph or cannot be read.
const char* graph_file_command(const char* path);
// Start-up error lines: up to four are kept and shown together; null shows them.
void initerr(const char* line);
int sys0err(int n);   // 1 "Initialization failure.", 2 "Allocation failure."; -1
void wrterm(const char* text);
void lclwr(const char* text);
void note(int* counter, const char* text);
int suffixdn(char* path);
int is_nexum_dir(const char* dir);
int get_nexum_dir();   // 0 found, 1 no installation directory, 2 marker missing
char* defaultado(char* buf);
void setadir(char* dest, const char* dir, const char* sub);
void setplusdir(char* dest, const char* olddir, const char* newdir);
int setsysdirs();
int initkeys();
// The batch log's name (into name, fnlen bytes) and batchfn from the first command; 1 if empty.
int getfn(char* name, const char* command, int markup);
// Opens the batch log in the current directory and attaches it to the Results context: 0, or
// the exit status to end with after its message (1, or exit_log_locked).
int inibatch(const char* command, int markup);
void runsysprofile(int flag);
void runprofile(int flag);
void perform_execl();
int perform_update();

// ---- stored results ----------------------------------------------------------------
// Clears the r() results and sets the old numbered results usresult[0..20] to missing.
void killus();
extern double usresult[21];
