// engine/interp/interp_state.cpp: definitions of the interpreter's global state.
#include "engine/interp/interp_state.h"

char console[conslen];
char cmd[33];
int globalrc = 0;
int captrc = 0;
unsigned char procflg = 1;
unsigned char runprog = 0;
unsigned char exitflg = 0;
unsigned char gexitflg = 0;
int sysclock = 0;
int vernum = 1000;

int stopflag = 0;
int altstopflag = 0;
int stopflag_val = 1;
int altstopflag_val = 0;
int poll_counter = 0;
int poll_rate = 100;
int poll_rate_rarely = 1000;
long poll_time = 10;
unsigned char disable_poll = 0;

char* c_ptr = nullptr;
char* lc_ptr = nullptr;
unsigned char ugetflg = 0;
unsigned char ugotflg = 0;
char token[504];

unsigned char batchmode = 0;

unsigned char mac_expanded = 0;
unsigned char nexum_busy = 0;
unsigned char realbusy = 0;
unsigned char local_busy = 0;
unsigned char nexum_rmsg = 0;
double rmsgtime = 0;
unsigned char beepflg = 0;

uint32_t* keybuf = nullptr;
int lenkeybuf = 0;
int kbhead = 0;
int kbtail = 0;
int modifier = 0;
unsigned char nexum_waiting = 0;
unsigned char morebtnpush = 0;
char* revbuf = nullptr;
int revloc = 0;
unsigned char wassilent = 0;
int delimit = 0;
dofile_reader* dofilep = nullptr;
unsigned char doeof = 0;

dm_block** dm_hname = nullptr;
size_t dm_hsize = 0;
dm_block* dm_dtyp[4495];
void* sys_pgmloc = nullptr;

int typelmac = 3361;
int xpand_depth = 0;
int skip_len = 0;
unsigned char doold = 0;
int tmpvctr = 0;
char space_for_macexp[macrolen];
char* allocchar_pool = nullptr;
char* allocchar_s = nullptr;
char* allocchar_t = nullptr;
