// engine/expr/expr_state.cpp: definitions of this subsystem's global state.
#include "engine/expr/expr_state.h"
#include "engine/expr/exprint.h"
#include "engine/numerics/numerics.h"

double systak[maxsystak];
int nsystak = 0;
char ssystak[maxssystak];
int nssystak = 0;

unsigned char allowvn = 1;
unsigned char allowvn_explicit = 0;
unsigned char allowmatops = 0;
unsigned char commaisop = 0;
unsigned char inmissing = 0;
unsigned char rcp_initialized = 0;
unsigned char compile_for_algebra_only = 0;
compile_context* ct = nullptr;

double outz = 0.0;
int tmpmatctr = 0;
unsigned char xeqstom = 0;
unsigned char nx_fpeerror = 0;

double (*numerics_uniform)() = urnuni;
uint32_t (*numerics_iuniform)() = iurnuni;
