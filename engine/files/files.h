// engine/files/files.h: Data files and foreign formats: the file layer, dataset files, import and export.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/files/files_state.h"

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int datasignature();                    // _datasignature
int merge();                            // _merge
int append();                           // append
int fdadescribe();                      // fdadescribe
int fdasave();                          // fdasave
int fdause();                           // fdause
int nxfilecmd();                        // file
int filefilter();                       // filefilter
int xdump();                            // hexdump
int infile();                           // infile
int infix();                            // infix
int insheet();                          // insheet
int odbc_cmd();                         // odbc
int outfile();                          // outfile
int postfile();                         // postfile
int post();                             // post
int postclos();                         // postclose
// Flushes and closes every open postfile (at shutdown, postutil clear, discard).
void post_shutdown();
// Flushes what the postfile handle (a named object of type 18) holds and closes it: a handle
// under a temporary name when its level ends keeps every observation posted.
void post_flush_drop(void* handle);
int postutil();                         // postutil
int preserve();                         // preserve
int restore(int variant);               // restore (0)
int save();                             // save
int nx_unzipfile_cmd();                 // unzipfile
int use();                              // use
int contfile();                         // describe [varlist] using name, the tokenizer after the command word
int xmlsave();                          // xmlsave
int xmluse();                           // xmluse
int nx_zipfile_cmd();                   // zipfile

// The Data Editor's paste: the clipboard's cells into the editor from column position col and
// absolute row row (both from 1) on. Each cell is mapped and stored through the front end's
// hooks (extsvna, extsobsa_inst, getvarcontents, extpost_edit_inst) with state and data handed
// back unchanged. bypass_insheet is 1 when the clipboard holds nothing or one value, which the
// editor puts into its cell directly.
int clippaste_inst(void* state, int col, int row, void* data);
int bypass_insheet();

// ---- the file layer ----------------------------------------------------------------------
// Open flags of nx_open, nx_open2 and nx_copyfile (sums of these bits).
constexpr int fl_write = 1;        // create, truncating an existing file (see fl_replace)
constexpr int fl_device = 4;       // a name ending in ':' names a device
constexpr int fl_quiet = 8;        // print nothing; failures come back as minus the code
constexpr int fl_replace = 16;     // with fl_write an existing file is erased first
constexpr int fl_public = 32;      // new file readable by everybody whatever the mask
constexpr int fl_search = 64;      // a failed read of a relative name tries the search path
constexpr int fl_append = 128;     // open for appending, creating when absent
constexpr int fl_nocksum = 256;    // do not verify a download against its checksum file
constexpr int fl_noweb = 512;      // URLs are refused here (632)
constexpr int fl_readwrite = 1024; // a write or append open uses read-write access
constexpr int fl_exec = 4096;      // new files get mode 0777 instead of 0666
constexpr int fl_stream = 8192;    // with fl_replace an existing FIFO or device is written as it
                                   // is (without it such a target is refused, never removed)

// Opens a local file or a URL (downloaded to a temporary copy). Returns a descriptor, or
// minus a return code after its message (no message with fl_quiet). A Break that ends the
// wait of a read open (a FIFO without a writer) gives -1, without a message, errno EINTR.
int nx_open(const char* name, int flags);
// The same for local names only.
int nx_open2(const char* name, int flags);
// The append open (fl_append): an absent file is created after the note of 698.
int nx_reopen(const char* name, int flags);
// Opens an existing local file the engine made itself, silently: read-only or read-write.
// Returns the descriptor or -1.
int nx_mustreopen(const char* name, int readwrite);
// Closes fd; a web copy is also erased and its slot freed. Returns close's result.
int nx_close(int fd);

// Bounded transfers: counts of 32768 or more move in pieces of 16384 bytes. The result
// is the number of bytes moved (fewer at end of file), or the failing call's negative result.
int nexum_read(int fd, void* buf, int n);
int nexum_write(int fd, const void* buf, int n);
// 64-bit counts, pieces of 16384 bytes; the count moved, or -1 when a call fails.
int64_t lnexum_read(int fd, void* buf, int64_t n);
int64_t lnexum_write(int fd, const void* buf, int64_t n);
// The writers go on after a partial write until every byte is stored: their result is n,
// or -1 with errno saying why (ENOSPC when a write stored nothing and gave no error).

// The target of a replacing write, checked before anything is written, as the open with
// replace checks it. A name that is a symbolic link is followed (a chain of links to its end)
// to the file it names: that file gets the new content and the link stays a link, so the
// scratch file and the rename go beside it.
struct write_target {
    char real[fnlen] = {};   // the file written: the name itself, or the file its link names
    bool existed = false;    // real exists
    unsigned mode = 0;       // its permission bits when it exists
    bool stream = false;     // set before check: a FIFO or a device is written as it is
    bool special = false;    // real exists and is a FIFO, a device or a socket
    int descriptor = -1;     // the open descriptor a stream name stands for (stream_descriptor)
    // Checks the completed name work: 0, or the code after its message naming work (no message
    // with quiet). An existing file is 602 without replace and 608 when read-only; an absent one
    // with replace and note gets the note of 698; a link chain that cannot be followed (a loop,
    // a name too long) is 603 with the system's reason; a FIFO or a device is 603 (not a regular
    // file) unless stream is set.
    int check(const char* work, bool replace, bool note, bool quiet);
    // Makes and opens the scratch file beside real, its name in scratch (fnlen bytes), with the
    // mode the flags ask for (fl_public, fl_exec, fl_readwrite) within limit: a descriptor, or
    // minus 603 after its message naming work with the system's reason (none with quiet).
    int open_scratch(const char* work, int flags, unsigned limit, bool quiet, char* scratch) const;
};

// The descriptor a name of this process's open streams stands for: /dev/stdin, /dev/stdout,
// /dev/stderr, /dev/fd/N and /proc/self/fd/N give 0, 1, 2 and N; any other name -1. Such a name
// is written into as the stream it is (the file the shell opened for it, a pipe, a terminal),
// at the stream's own position, never followed to a file that is then replaced.
int stream_descriptor(const char* name);
// A descriptor of this process's own for writing into stream n (a duplicate, closed on exec),
// after everything buffered for the process's standard streams is out; -1 with errno when n
// is not open for writing.
int open_stream_for_write(int n);

// Whether an existing file may not be written over: its permission bits grant this process no
// write, or the system refuses it write access (a read-only file system). The superuser, whom
// the system lets write any file, is refused a file that no permission bit lets anyone write.
bool read_only_file(const char* path);
// The file a name reaches through symbolic links, into real (fnlen bytes): the name itself when
// it is no link. 0, or the errno of why the chain cannot be followed (ELOOP, ENAMETOOLONG).
int link_target(const char* name, char* real);

// Writing a file whole: the data go to a scratch file beside the target, which is renamed
// over the target only when complete, so a failed write or a Break leaves the old file as it
// was and no partial new one. A new file keeps the permission bits of the file it replaces.
class replace_file {
public:
    replace_file() = default;
    replace_file(const replace_file&) = delete;
    replace_file& operator=(const replace_file&) = delete;
    ~replace_file() { abandon(); }
    // Opens for a completed name (write_target's checks): an existing file only with `replace`
    // (else 602 after its message), never a read-only one (608); with `note`, replacing an
    // absent file prints the note of 698. A FIFO or a device at the name is refused (603), or
    // with `stream` written as it is, without a scratch file. 0 or a code.
    int open(const char* name, bool replace, bool note, bool stream = false);
    int fd() const { return fd_; }
    // The name as the user wrote it, for messages; real() the file that gets the content.
    const char* target() const { return work_; }
    const char* real() const { return to_.real; }
    // Closes and renames over the target: 0, or the code after its message (the scratch file
    // removed).
    int commit();
    // Closes and removes the scratch file; the target is untouched. Safe to call twice.
    void abandon();

private:
    int fd_ = -1;
    bool direct_ = false;   // fd_ is the FIFO or device itself
    char work_[fnlen] = {};
    char tmp_[fnlen] = {};
    write_target to_;
};

// The clipboard's text as a file the paste reader reads: a copy taken at the opening (without a
// trailing zero byte), read and positioned like a file, freed at the closing.
bool clipopen();                           // false: the clipboard holds no text
long clipread(char* dest, long n);         // up to n bytes from the position on; 0 at the end
long clipseek(long pos, int mode);         // 0 set, 1 by, 2 to the end; a bad result is refused
int clipclose();

// Writes n bytes as the whole new content of name through a replace_file: 0, or the code with
// the system's error number of the failure in *err (0 when it has none).
int replace_file_with(const char* name, const void* data, int64_t n, int* err);

// Error-latching writer: after the first failed `wr` every later one is skipped.
void wrinit();
int wr(int fd, const void* buf, int n);   // 0 written, 1 this or an earlier write failed
int wrhaderror();
int wrerrno();                            // errno of the write that failed, 0 when none

// ---- file names ----------------------------------------------------------------------------
// `filesp` is the using-file name of the command being parsed (declared with the parser).
void dfltprfx(char* name);                   // default directory before a relative name
void dflttype(const char* ext);              // completes filesp: prefix, then ".ext" if none
int isrel(const char* path);
int iswebfilename(const char* name);
int pathisurl(const char* path);
// Copies src to tgt (fnlen bytes) expanding '~' and dropping one trailing period; with
// allowdev a trailing ':' is dropped too and 1 is returned (a device name), else 0.
int cleanfn(const char* src, char* tgt, int allowdev);
void prochome(char* name, int keepperiod);   // name is a buffer of fnlen bytes
void lclexpand(char* buf);                   // "~" or "~user" to the home directory

// File messages by return code (one paragraph "file <name> <text>"); returns code.
int fierr(int code, const char* name);
// The same with the system's reason for the failure (an errno, 0 none) after the text: "file
// x.dta could not be opened (Permission denied)".
int fierr_why(int code, const char* name, int err);
// The longest full path the engine forms by joining a working folder and a name, and keeps to
// open the file again (a log's name, a postfile's): a longer one is refused, never cut.
constexpr size_t fullpath_max = 498;
// Its refusal: "file NAME could not be opened (path too long)", 603, errno ENAMETOOLONG.
int fierr_path_too_long(const char* name);
// "file NAME could not be opened (not a regular file)": a writer that replaces its file whole
// meets a FIFO or a device. Returns 603.
int fierr_not_regular(const char* name);
// The failure of scratch_beside for the file name: "file NAME could not be opened (its scratch
// names are taken)" for EEXIST, else the system's reason. Returns 603.
int fierr_no_scratch(const char* name, int err);
// "file <name> is a folder; cannot be modified or erased": 608, for a write or an erase aimed
// at a folder.
int fierr_folder(const char* name);
void fierr_std_msg(const char* name, const char* text);
// Whether the errno of a failed write says the disk, or the user's quota, is full.
bool disk_full(int err);
// The message of a failed write, one for a full disk whatever wrote: "insufficient disk
// space" (699) when err says so, "I/O error on write (the reader went away)" (693) for a pipe
// closed at its other end, else the writer's own code about name. Returns the code. fierr(699)
// says the same of the file layer's last failed write.
int fierr_write(int err, int code, const char* name);

// ---- temporary files and file utilities ------------------------------------------------------
// Creates the process's private temporary folder (mode 0700) under NEXUMTMP, TMPDIR or
// /tmp on first use and removes it with its files at exit. Returns 0, or 603 when no
// folder could be made. Every function below calls it as needed.
int init_tmp();
// Chooses the base folder of temporary files, once: NEXUMTMP, else TMPDIR, else /tmp, passing
// over a variable too long for the names to be formed inside the private folder. Returns the
// warning to show at start-up when one was passed over, else "".
std::string tmp_base_check();
// The base folder for the values of NEXUMTMP and TMPDIR (null when not set), without trailing
// separators; *warning is the text that tmp_base_check gives for them.
std::string tmp_base_pick(const char* nexumtmp, const char* tmpdir_env, std::string* warning);
// Removes the private temporary folder and everything in it (run at exit).
void rmtmpdir();
// The same from a signal handler: only calls safe there (no directory stream, no
// allocation, no locks), so a process ended by SIGTERM or SIGHUP leaves nothing behind; the
// scratch files being written beside their targets go too.
void rmtmpdir_on_signal();
// Writes into out (cap bytes) a name beside target for a scratch file that is renamed over
// target once complete, and remembers it for rmtmpdir_on_signal. The name
// (".BASE.PID-N-MARK.part") carries the process number and the host mark; when it would pass
// the folder's limit of a name's length, or cap, BASE is cut to fit. False, with errno
// ENAMETOOLONG, when nothing fits: the target's own name is past that limit, or its folder
// leaves no room; with errno EEXIST when a hundred names in a row are taken already.
bool scratch_beside(const char* target, char* out, size_t cap);
// Twelve hexadecimal digits that tell this host (its name and boot) and the process-number
// space of this run from any other sharing a folder, in the names of the scratch files and
// of the private folder.
const char* host_mark();
// Removes, from the folder of target, the scratch files of scratch_beside that processes of
// this user on this host which no longer run left behind (a run killed while it wrote): how
// many, how large. Names of other hosts, and of containers with process numbers of their own,
// are never judged. A folder is read once a run; later calls for it return at once.
struct scratch_sweep {
    int files = 0;
    int64_t bytes = 0;
    bool scanned = false;   // the folder was read
};
scratch_sweep sweep_dead_scratch(const char* target);
// Removes the private temporary folders, in the base folder, of this user's runs on this host
// that no longer run (a run killed by SIGKILL, say, leaves its folder): how many, how large.
scratch_sweep sweep_dead_tmpdirs();
// The note of a sweep that removed something, at the text level: "(note: 2 <what>s of ended
// runs removed, 4 KB freed)".
void note_swept(const scratch_sweep& s, const char* what);
void gettmpfn(char* buf, char kind, int number);
void mktmpfn(char* buf);
void remktmpfn(char* buf, int value);
void rmtmpfn(int saved);
// As rmtmpfn, but the file remktmpfn names for counter value `keep` stays.
void rmtmpfn_keep(int saved, int keep);
// Creates the temporary file `name` exclusively (O_EXCL|O_NOFOLLOW, mode 0600) inside the
// private folder; returns the descriptor or -1 (an existing name is removed first).
int tmpcreate(const char* name);

int nx_copyfile(const char* source, const char* target, int flags);
int nx_usercopyfile(const char* source, const char* target, int flags);
int real_copyfile(const char* source, const char* target, int flags);
// real_copyfile (of a local file) whose new target takes the mode the flags and the mask give,
// never wider than the permission bits of limit.
int nx_copyfile_within(const char* source, const char* target, int flags, unsigned limit);
// nx_copyfile_within in two steps, so that several files can go in together: the staged copy
// leaves a new or replaced target's content in a scratch file beside it, named in `staged`
// (fnlen bytes; empty when the target was written in place), and the target untouched.
// nx_commit_staged renames it over the target (0, or 603 after its message, the scratch
// removed); nx_drop_staged removes it. Each empties `staged`.
int nx_copyfile_staged(const char* source, const char* target, int flags, unsigned limit, char* staged);
int nx_commit_staged(char* staged, const char* target);
void nx_drop_staged(char* staged);
int web1_copyfile(const char* url, const char* target, int flags);
int nx_mkdir(const char* name, int pub);
int nx_r_mkdir(const char* name, int pub);
int nx_rmdir(const char* name);

// ---- file-system commands --------------------------------------------------------------------
int nxchdir();
int nxchdir_wrk(const char* dir, int quiet);
int nxpwd();
void prcwd();
int crcerase();
int nxdircmd();
int command();
int xcommand();
int xwinexec();

// ---- dataset files -------------------------------------------------------------------------------
int use();
int save();
int preserve();
int restore(int flags);   // 0 reads the command line; else 1 + 2 (not) + 4 (keep the snapshot) + 8 (a level's own)
int syspreserve(int keepdata);
// A program whose automatic restore failed hands its snapshot to its caller (at level), which
// holds one of its own: the caller's restore brings back the data it ran the program with, and
// its own snapshot is again the one of the level.
void preserve_hand_down(int level, int caller_key, int key);
// At a level's end: a snapshot handed down to it is dropped, and the level's own is again its
// snapshot, for the automatic restore.
void preserve_level_end(int level);

// ---- ODBC ------------------------------------------------------------------------------------------
// Loads the ODBC driver manager named libname (the odbc command asks for libodbc.so.2) once per
// run and looks up its functions: 0, or 680 after the message naming what is missing. An
// absolute odbc_libpath is tried first; the current folder and relative paths never are.
int odbc_bind(const char* libname);

// ---- what the file layer needs of the net client (defined in net/) -----------------------------
// The download state of one GET; the file layer fills host, port and path and opens fd.
struct http_stream {
    int fd;                 // the open target file, -1 until opened
    int port;               // 80 unless the URL names one
    int sock;
    char path[2048];        // begins with '/'
    char host[499];
};
extern http_stream web;     // the one download state, set up by initwebdownload
int realfileexists(const char* name);          // 1 when a file (not a directory) opens for reading
int realfileerase(const char* name, int loud); // 0, 608, or 603 without a descriptor to spare (message when loud)

// ---- fault injection for tests ------------------------------------------------------------------
// Makes the n-th system write (or read, or open) through the file layer from now on fail
// as a full disk (or an I/O error); 0 switches it off.
void io_fail_write_at(int n);
void io_write_error_at(int n);   // the n-th write fails with an I/O error (EIO), not a full disk
void io_fail_read_at(int n);
void io_fail_open_at(int n);
// From the n-th system write on the disk is full: that write stores half of its bytes and
// returns the short count without an error, every later one fails with ENOSPC.
void io_disk_full_at(int n);
bool io_fault_fired();
void io_faults_clear();

// fmt (49 bytes), a variable's display format from a file: kept when the `format` command
// would give it to a variable of that type, else set to the type's default with a note.
void file_format_checked(char* fmt, int type, const char* varname);
