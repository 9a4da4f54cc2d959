// engine/parse/parse_state.cpp: definitions of command-line parsing's global state.
#include "engine/parse/parse_state.h"

int32_t* varlist_vr = nullptr;
varlist_recipe* varlist_rcp = nullptr;
int lnvar = 0;
int maxvrl = 0;
int nblist = 0;
int32_t blist[8] = {};
int32_t blist_closed = 0;
unsigned char vrange = 0;

unsigned char vexists = 1;
unsigned char vable = 0;
unsigned char allowskip = 0;

parse_info parinfo = {3, 3, nullptr};

ts_recipe recipeheap[maxrecipes];
int recipeheap_next = 0;

char abvarret[33];
char tsabvarret[64];

const char* const keyword[] = {"with", "using", "if", "in", "%", "=", ",", " "};
const char* const resword[] = {"_pred", "_b", "_n", "_N", "float", "double", "int", "long",
                               "_uniform", "_coef", "_rc", "_pi", "byte", " "};

double cilevel = 95;
double dflt_cilevel = 95;

int32_t nobs1 = 1, nobs2 = 0;
int32_t nobss1 = 1, nobss2 = 0;
unsigned char ifclause = 0;
compiled_expression ifpgm{};
compiled_expression wepgm{};
char filesp[504];

unsigned char wable = 3, ifable = 0, oable = 0, uable = 3, opable = 3, byable = 3;
unsigned char wgtable = 3, wgtallowt = 3, v_or_o_req = 0, lvxtra = 0, wprogtype = 0;
unsigned char orange = 0, weclause = 0, wgttype = 0, origwgttype = 0, wgtold = 0, lastby = 0;
unsigned char bydprogram = 0;
int noptn = 0;
char* optlist[maxoptn];
unsigned char optavbl[maxoptn];
int lastio = 0;

anything_record syntax_anything = {1, 0, 0, 1, 0, 0, 0, "something", "anything"};
unsigned char issyntaxcmd = 0;
