// engine/estimation/estimation_state.cpp: definitions of the state declared in estimation_state.h.
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"

double local_retval[retval_nslots];
char local_retval_name[retval_nslots][33];
int local_retval_n = 0;
double local_estval[retval_nslots];
char local_estval_name[retval_nslots][33];
int local_estval_n = 0;
unsigned char retval_flag = 0;

int retval_found_class = 0;
int retval_found_i = 0;
void* retval_found_loc = nullptr;

const char esamplename[4] = "(e)";
int lastest = 0;
unsigned char lastest_op = 0;
int fastaccess0 = 0, fastaccess1 = 0, fastaccess2 = 0;
unsigned char anysumok = 0;

char lastdep[66] = "";
unsigned char header_in_process = 0;

int esttype[esthold_nslots];
unsigned char esttype_op[esthold_nslots];
unsigned char estflag[esthold_nslots];
char enames[esthold_nslots][33];
char vnames[esthold_nslots][33];
int estrestore = 0;
unsigned char hastmp_estheld = 0;
unsigned char notinited = 1;

unsigned char hastmp_hreturn = 0;
