// engine/interp/interp_state.cpp: definitions of the interpreter's global state.
#include "engine/interp/interp_state.h"

char console[conslen];
char cmd[33];
char nx_inp_prompt[4] = ". ";
int globalrc = 0;
int captrc = 0;
unsigned char procflg = 1;
unsigned char runprog = 0;
unsigned char exitflg = 0;
unsigned char gexitflg = 0;
int sysclock = 0;
int vernum = 1010;
const double double2p = 6.283185307179586476925286766559;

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
int block_entry = 0;
unsigned char morebtnpush = 0;
char* revbuf = nullptr;
int revloc = 0;
unsigned char wassilent = 0;
unsigned long silent_mark = 0;
int delimit = 0;
dofile_reader* dofilep = nullptr;
unsigned char doeof = 0;
int doendrc = 0;
long do_stopped_line = 0;
std::vector<do_stop> do_stop_chain;

dm_block** dm_hname = nullptr;
size_t dm_hsize = 0;
dm_block* dm_dtyp[4495];
void* sys_pgmloc = nullptr;
uint64_t dm_pgm_changes = 0;
uint64_t dm_generation = 1;

int typelmac = 3361;
int xpand_depth = 0;
int skip_len = 0;
unsigned char doold = 0;
int tmpvctr = 0;
char space_for_macexp[macrolen];
char* allocchar_pool = nullptr;
char* allocchar_s = nullptr;
char* allocchar_t = nullptr;

int nexum_linewidth = 79;
int nexum_pagesize = 23;
bool nexum_linesize_set = false;
bool nexum_pagesize_set = false;
int nexum_log_default = 2;
char eolchar = '\n';
unsigned char nexum_notifyuser = 1, nexum_playsnd = 0;
unsigned char nexum_revfloat = 0, nexum_varfloat = 0, nexum_revkeyboard = 1, nexum_varkeyboard = 1;
int nexum_linegap = 1, scrollbufsize = 32000, vlblpos = 32, maxreventries = 5000;
unsigned char iswindowed_fastscroll = 1;
int textsize = 100;
unsigned char virtualflg = 0;
unsigned char nexum_trace_flg = 0, nexum_trace_sep = 1, nexum_trace_ind = 1, nexum_trace_exp = 1,
              nexum_trace_num = 0;
unsigned char nexum_trace_word = 0, nexum_trace_code = 1, nexum_trace_time = 0;
int nexum_trace_l0 = 0, nexum_trace_l1 = 32000;
char nexum_trace_hilite[499] = "";
int maxiter = 16000;
int nexum_searchdefault = 1;
unsigned char profiling_flg = 0, bmatflg = 0, rssmatflg = 0, nexum_dlgcert = 0, entertainflg = 0;
unsigned char nexum_debug = 0, nexum_guixeqcmd = 1, logthehelp = 0, update_override = 0, plotispl = 1;

char sys_pgmname[33] = "";
char sys_pgmclass[33] = "";
int sys_upline = 0;
unsigned char sys_is_cls = 0;
void* cls_loc = nullptr;
unsigned char program_class = 0;
unsigned char reading_cls_pgm = 0;
int sysldtime = 0;
int caller_vernum = 1010;
unsigned char syselseflg = 0;
unsigned char breakallowed = 0;
unsigned char breakdetail = 0;
int runwhilelevel = 0;
int foreachlevel = 0;
unsigned char not_autoload = 1;
int allvl = 0;
// ---- memory manager ---------------------------------------------------------------------------
uint64_t cur_fixed = 0;
uint64_t cur_matmem = 0;
int matsize = 200;
int adosize = 1000;
uint64_t orig_totalmemory = 0;
int orig_maxmaxvar = 0;
int orig_matsize = 0;
unsigned char trouble_at_startup = 0;
void* memorybase = nullptr;
mtr_table mtr{};

// ---- start-up, shutdown and batch mode --------------------------------------------------------
int sinit_state = 0;
unsigned char batchmodeexit = 0;
unsigned char batchmodecanceled = 0;
unsigned char nokbrd = 0;
unsigned char bInBackground = 0;
unsigned char updatenexum = 0;
char swap_dir[500] = "";
char exec_name[64] = "nexum";
unsigned char needs_execl = 0;
unsigned char savewinpref = 0;
unsigned char maccmdopts = 0;
unsigned char suppress_update_query = 0;
unsigned char nexumisup = 0;
char filepath[8192] = "";
char homedir[499] = "";
char msg_line1[80] = "", msg_line2[80] = "", msg_line3[80] = "", msg_line4[80] = "";
char batchfn[499] = "";
char batchlog[1024] = "";
int batchfd = -1;

char sysdir_nexum[sysdirlen] = "", sysdir_updates[sysdirlen] = "", sysdir_base[sysdirlen] = "",
     sysdir_site[sysdirlen] = "", sysdir_plus[sysdirlen] = "", sysdir_personal[sysdirlen] = "",
     sysdir_oldplace[sysdirlen] = "";

unsigned char byvar = 0;
unsigned char nexum_adobycontext = 0;
int nby = 0;
std::vector<int16_t> sysbylist;
int bynvaronexit = -1;
int bylevel = 0;
unsigned char by_is_locked = 0;
by_env pbs_msg = {0, 0, 0, 0, 0};
by_env pbs_sys = {0, 0, 0, 0, 0};
int sortcounter = 0;
