// net/net.h: Net client and updates: the package installer, HTTP client and update command.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/interp/adopath.h"

struct http_stream;

// ---- the maker's site -------------------------------------------------------------------------
// NEXUM_SITE at start-up (a URL or an absolute directory), ending in "/"; by default
// http://www.nexum.example/. The download site is this text; the news page, the bulletin and
// journal archives and the update location follow it (nexumnews.veml, nxb/, nj/, updates/);
// the search server is it without its last "/".
const char* nexum_site();

// ---- paths (paths.cpp) --------------------------------------------------------------------------
// Separators: "/", ":" and "\" in local paths. A URL (files.h pathisurl) begins with protocol
// characters (letters, digits, "-") and "://". Outputs are caller buffers of 504 bytes.
int isprotocolchar(int c);
int pathisabs(const char* path);                 // a URL, or a separator first
void changesepchar(char* text, char c);          // every separator becomes c, in place
const char* pathbasename(const char* path);      // behind the last separator, or the whole path
// The suffix (its "." included) among the last n - 1 bytes, "" when a separator comes first,
// when there is none, or when the path is shorter than 2 bytes; a first-byte "." never counts.
void pathgetsuffix(char* out, const char* path, int n);
char* pathrmsuffix(char* path);                  // cuts the suffix off in place
int pathnexumsuffix(const char* path);           // the system's own file kinds
int pathasciisuffix(const char* path);           // text file kinds
void pathsplit(const char* path, char* dir, char* file);
char* pathjoin(char* out, const char* dir, const char* file);   // out holds both lengths + 2
// Whether a name a site gives stays below the folder or URL it is joined to: not empty, not
// absolute, not a URL, and no ".." between its separators (pathjoin folds a leading "../").
bool name_stays_below(const char* name);
void fixdirectoryorurl(char* path);              // a leading "~" expanded in place
// text with every byte that keep(text, index) refuses written as "%" and two upper-case hex digits.
std::string percent_encoded(const std::string& text, bool (*keep)(const std::string& text, size_t at));
// What a request line may hold as it stands: printable ASCII but blank and " # < > \ ^ ` { | },
// and a "%" only where it begins an escape; a path is sent with the rest encoded.
bool request_target_char(const std::string& text, size_t at);
// A location as typed: one leading '"' skipped and, with it, a closing '"' at the end cut off
// in place (an option's argument keeps both quotes; a token has lost its closing one).
char* unquote_location(char* text);
// Site words in a text of 512 bytes (after one optional leading '"'; for subcd and subdiskette
// only when strip is set). subnexum: NEXUM, or NEXUM/rest, becomes the download site (and rest).
void subnexum(char* text);
// CD, or DISKETTE: a folder chosen by the user replaces the text; when none is chosen,
// "NXB diskette not mounted" and 603. Any other text: 0, unchanged.
int subcd(char* text, int strip);
int subdiskette(char* text, int strip);

// ---- buffered text streams (sio.cpp) --------------------------------------------------------------
// Lines with any line end (LF, CR, CR LF, LF CR) read through a 512-byte buffer; writes go
// straight to the descriptor. A stream belongs to its caller; nothing here prints.
struct nxsio_stream {
    int fd = -1;
    int pos = 0;
    int64_t count = 0;      // characters delivered by line reads, or bytes written
    int fill = 0;
    int pushed = 0;
    int kind = 0;           // 1 read, 2 write (a new file), 3 append (an existing file), 4 read-write
    int state = 0;          // 2 opening, 0 good, 1 end of file, -1 error
    char buf[512];
    unsigned char haspushed = 0;
};
constexpr int nxsio_eof = -1000, nxsio_err = -1001;
int nxsio_open(nxsio_stream* s, const char* path, int kind, int pub);   // 0, or 1
int nxsio_getchar(nxsio_stream* s);
// A stream just opened for reading: a byte-order mark at the file's start is passed over. Once
// anything has been read it does nothing.
void nxsio_skip_bom(nxsio_stream* s);
void nxsio_ungetchar(nxsio_stream* s, int c);
// One line into buf (at most size - 1 characters, its line end stored as "\n"): the count
// stored, 0 at end of file, -1 for a stream that cannot read, -1001 on a read error.
int nxsio_read(nxsio_stream* s, char* buf, int size);
// One line without its line end: 1, 2 when it was cut to size - 1 (the rest is skipped),
// 0 at end of file, negative on an error.
int nxsio_get(nxsio_stream* s, char* buf, int size);
int nxsio_write(nxsio_stream* s, const char* text);                    // 0, or -1
int nxsio_close(nxsio_stream* s);   // 1 when not open or an error happened, else 0

// ---- locks, writability, text copies and checksum files (cksum.cpp) -----------------------------
int lockdir(const char* dir, int create);        // 0, 689 locked, or the code of a failed step
void unlockdir(const char* dir);
int dirwriteable(const char* dir, int verbose);  // 0, or 603
int dirwriteable_getnewfn(char* out, const char* dir);   // 0, or 1 when empty1..empty499 all exist
int copytextfile(const char* source, const char* target, int verbose);  // 0, 601, 603, 692, 699
struct cksum_record {
    uint32_t version = 1, checksum = 0, length = 0;
};
int cksumwrk(int fd, cksum_record* r);                            // 0, or 1 on a read error
uint32_t cksum_update(uint32_t crc, const unsigned char* p, size_t n);   // the CRC step
int calccksumoflocalfile(const char* path, cksum_record* r);      // 0, 1 not opened, 2 read error, 3 Break
// 0; 1 not opened; 2 unreadable or 100 bytes or more; 3 not three numbers.
int readcksumoffile(const char* path, cksum_record* r);
int parsecksum(const char* text, size_t n, cksum_record* r);      // the reading of those bytes
int comparecksum(const cksum_record* have, const cksum_record* want);   // 1 when they differ
const char* findperiodorstart(const char* name);
// Checks a downloaded copy against the checksum file beside its URL: 0, 692, 616 or 639.
int verifycksum(const char* url, const char* copy, int loud);

// ---- the HTTP client (http.cpp) ----------------------------------------------------------------------
// The file layer reaches these through the net's service row (engine/interp/services.h).
int initwebdownload(http_stream* st);
// Fetches http://host:port/path into st->fd: 0, or a failure code that rcofwc turns into a
// return code and its message (none when quiet).
int syswebget(http_stream* st, int loud);
int rcofwc(int status, const char* name, int quiet);
// Standard Base64 of text (no line breaks).
std::string uucodeit(const std::string& text);
// Progress and status of a download: the status field, echoed to the log under set netdebug.
void entertain(const char* text);
void entertainbegin(const char* text);
void entertaincont(const char* text);
void entertainend();
// The host lookup; tests count its calls through a resolver of their own (null: the system's).
using net_resolver = int (*)(const char* host, uint32_t* addr);
void set_net_resolver(net_resolver r);
// The clock (seconds) that times the waits for a host and the progress bar; tests set one of
// their own (null: the steady clock).
using net_clock = double (*)();
void set_net_clock(net_clock c);
void net_forget_host();   // empties the host cache
// Reads the response on st->sock (status line, headers, body into st->fd): 0 or the failure.
struct http_stream;
struct download_kind;
int downloadfile(http_stream* st);
// The row of download_kinds (net_state.h) that bounds a download of this URL or path.
const download_kind& download_kind_of(const char* url);
// Whether a download of a known length shows its determinate bar after `elapsed` seconds with
// `got` of `length` bytes: only when the whole is expected to take over two seconds, and in the
// older build not before one second has passed (its estimate waits for a steadier rate).
bool progress_bar_due(double elapsed, long long got, long long length, bool older);

// ---- web search and Viewer pages ------------------------------------------------------------
// Searches the web index for the keywords (blank-separated words up to the stop character) at
// server (null or empty: the maker's search server) with the three kind letters, any keyword
// sufficing with orflag; shows the reply. 0, the Break flag, 111 (no match under errnone) or a code.
int netsearch(int banner, const char* keywords, char stop, const char* server, const char* kind, int orflag,
              int errnone);
// The keywords joined with "+", each percent-encoded outside A-Z a-z 0-9 - . _ ~; 0 or 198.
int encodekeywords(std::string& out, const char* text, char stop);
int keytoolong();
// A reply beginning "++CODE rest": shows the lines after the first (and the rest of the open
// reply fd) at the error level; returns CODE (198 when it is not a number).
int web_script_error(const char* buf, int n, int fd);
// The Viewer's net page for text (flag: fresh, 0 when shown again from the history): the
// site-history value the Viewer keeps with the page.
// copy (and cp), mkdir, rmdir.
int nxcopyfile();
int nxmkdir();
int nxrmdir();
int nxwnet(const char* text, int flag);
// The Viewer shows an earlier page: its history value puts that page's site back.
void nxwreset(int value);
// The Viewer's page of a remote help file (link kind rnethelp): 0 or a code.
int nxwnethelp(const char* text);
// The Viewer's update pages (link kind update): 0 or a code, shown on the page.
int nxwupdate(const char* text);
// The Viewer's ado pages (link kinds ado and adorm): 0 or a code.
int nxwado(const char* text, int uninstall, int fresh);
// net search: the web search command (the tokenizer after "search").
int netsearchcmd();
// The Viewer's page of a file or URL: "file [, asis veml help adopath]". The Break flag, or a
// code after the request was shown.
int nxwview(const char* text);

// ---- updates at start-up (updcheck.cpp) --------------------------------------------------------
// A downloaded executable waits in NEXUM/NEXUMNEW for update swap.
bool need_update_swap();
// With counter (the start-up notes): a note when dates seen on a site are newer than what is
// installed. Without: that, else at most once per update_interval days (after the question,
// when update_prompt is on) a quiet check of the default update site. 0 or the check's code.
int nxupdate_startup_query(int* counter);
// The front end's question: 0 check now, 1 next launch, 2 in update_interval days, 3 never.
int update_prompt_dialog();

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int nxado();                            // ado
int cksum();                            // checksum
int nxnet();                            // net
int nxnews();                           // news
int nxupdate();                         // update

// What this subsystem hands to the engine at start-up (rows.cpp).
struct subsystem;
extern const subsystem net_subsystem;
