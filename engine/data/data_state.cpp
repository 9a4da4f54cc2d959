// engine/data/data_state.cpp: definitions of the dataset's global state.
#include "engine/data/data_state.h"

char (*varlist)[33] = nullptr;
unsigned char* typlist = nullptr;
char (*fmtlist)[49] = nullptr;
char (*lbllist)[33] = nullptr;
int32_t* mapi = nullptr;
int16_t* srtlist = nullptr;

int nvar = 0;
int nobs = 0;
int maxvar = 0;
int maxmaxvar = 2048;
int maxlrecl = 0;

int32_t* mapj = nullptr;
int mapdirty = 0;
unsigned char identmap_nobuf = 0;
int identmap_chunk = 0;
char* xtraptr = nullptr;
char* cddaptr = nullptr;
char* vlblptr = nullptr;
char* begin_of_memory = nullptr;
int syslrecl = 0;
int recstride = 0;
int maxobs = 0;
int tmaxobs = 0;
int64_t memorysize = 0;
uint64_t totalmemory = 1048576;
uint64_t cur_tm = 0;
int repart_cnt = 0;
int shift_cnt = 0;

unsigned char sysflag = 0;
int i_nvar = 0;
int updata = 0;
unsigned char newdata = 0;
unsigned char hastmp_vars = 0;
int nexum_varabbrev = 1;
unsigned char deftype = 254;
char datalbl[81];

int esw = 0;
unsigned char preserved = 0;
int hold_preserve = -1;
