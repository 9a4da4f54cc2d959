// engine/output/output_state.cpp: definitions of the output layer's global state.
#include "engine/output/output_state.h"

unsigned char c_outlev = 0;
unsigned char s_outlev = 0;
unsigned char ls_outlev = 0;
char outbuf[512];
vml_context* vml_cur = nullptr;
unsigned moretime = 0;
int vemlmode = 2;
