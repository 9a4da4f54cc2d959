// engine/files/files_state.h: all global state of this subsystem.
#pragma once
#include <vector>
#include <cstdint>

constexpr int fnlen = 504;              // capacity of a file-name buffer
constexpr int n_webslots = 10;          // web files open at one time

// ---- file layer -------------------------------------------------------------------
extern int tmpfds[n_webslots];          // web-copy slots: -1 free, -2 reserved, else the copy's fd
extern char filepf[fnlen];              // default directory put before relative names ("" none)
extern unsigned usermask;               // the process's file-creation mask, read once
extern unsigned char nexum_checksum;    // verify downloads against their checksum files
extern unsigned char wrerrflg;          // sticky failure of the error-latching writer `wr`

// ---- text import ----------------------------------------------------------------------
extern bool insheet_twopass;            // insheet reads a file in two passes (tests compare the roads)

// ---- ODBC ---------------------------------------------------------------------------
extern char odbc_libpath[499];          // set odbc_libpath: the ODBC driver manager library
extern int odbc_progress_ms;            // a long insert or update says how far it has got this often
extern int odbc_login_timeout_s;        // a connection whose server has not answered by then is given up

// ---- temporary files ------------------------------------------------------------------
extern char tmpdir[fnlen];              // this process's private folder for temporary files
extern int unix_pid;                    // the process id written into temporary names
extern int tmpfctr;                     // the temporary-file counter of `_` names

// ---- preserve and restore ----------------------------------------------------------------------
extern int psvfctr;                     // key of the snapshot of this program level, -1 none
// The snapshots of levels that hold one beneath another: a program's own, under the one of a
// program it ran whose automatic restore failed. (the level, its own key, the key handed down
// to it), the latest last.
struct held_snapshot {
    int level;
    int key;
    int above;
};
extern std::vector<held_snapshot> psv_beneath;

// ---- net client stand-in ----------------------------------------------------------------
extern int seriousweberror;             // sticky failure of the current download
extern int hosttimeout;                 // seconds allowed for connecting
extern int readtimeout;                 // seconds allowed for one send or read

// ---- file command handles ------------------------------------------------------------------
extern unsigned char hastmp_fhopened;   // a handle with a temporary name was opened at this level

// ---- writes ----------------------------------------------------------------------------------
extern int last_write_err;              // errno of the file layer's last write, 0 when it succeeded
