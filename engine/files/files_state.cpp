// engine/files/files_state.cpp: definitions of this subsystem's global state.
#include "engine/files/files_state.h"

#include "engine/files/files.h"

#include <sys/stat.h>

int tmpfds[n_webslots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
char filepf[fnlen] = "";
unsigned usermask = [] {   // read once; umask() can only be read by setting it
    mode_t m = ::umask(022);
    ::umask(m);
    return static_cast<unsigned>(m);
}();
unsigned char nexum_checksum = 0;
unsigned char wrerrflg = 0;

bool insheet_twopass = false;

char tmpdir[fnlen] = "";
int unix_pid = 0;
int tmpfctr = 0;

int psvfctr = -1;
std::vector<held_snapshot> psv_beneath;

int seriousweberror = 0;
int hosttimeout = 120;
int readtimeout = 300;

char odbc_libpath[499] = "";
int odbc_progress_ms = 5000;
int odbc_login_timeout_s = 30;
unsigned char hastmp_fhopened = 0;
int last_write_err = 0;

http_stream web;
