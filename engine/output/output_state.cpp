// engine/output/output_state.cpp: definitions of the output layer's global state.
#include "engine/output/output_state.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"

unsigned char c_outlev = 0;
unsigned char s_outlev = 0;
unsigned char ls_outlev = 0;
char outbuf[512];
vml_context* vml_cur = nullptr;
unsigned moretime = 0;
unsigned long spout_writes = 0;
unsigned char newerror = 1;
int vemlmode = 2;
unsigned char errline_owed = 0;

vml_context* vml_reswin = nullptr;
unsigned char vmlcharset = 0;
unsigned char clicksysbusy = 0;
help_place help_opened;
unsigned char tpl_more[80];
bool tpl_more_defined = false;

log_record log_m{};
int cmdlog_fd = 0;
unsigned char cmdlog_on = 0;
char cmdlog_finame[499] = "";
unsigned char cmdlognoerr = 1;

void (*numerics_errline)(const char* text) = [](const char* text) {
    spouterr(text);
    newline();
};
void (*numerics_errtext)(const char* text) = [](const char* text) { spouterr(text); };
