// engine/numerics/ratio_kernels.h: the incomplete beta and gamma ratio kernels and their
// support routines. Method: significant-digit computation of the incomplete beta ratio
// (ACM TOMS Algorithm 708, Didonato and Morris) and the incomplete gamma ratio routine
// of ACM TOMS Algorithm 654 (Didonato and Morris).
//
// Calling convention: every routine but the five small fif* utilities takes its
// arguments through pointers to the caller's variables, inputs included.
#pragma once

// Machine constants of IEEE double arithmetic.
int ipmpar(int* i);
double spmpar(int* i);
double exparg(int* l);

double fifdmax1(double a, double b);
double fifdmin1(double a, double b);
double fifdsign(double a, double b);
double fifidint(double a);
long fifmod(long a, long b);

// I_x(a,b) in *w and 1 - I_x(a,b) in *w1; *ierr 0 when both are valid, else 1..7.
void bratio(double* a, double* b, double* x, double* y, double* w, double* w1, int* ierr);
// P(a,x) in *ans and Q(a,x) in *qans; *ans == 2 marks rejected input or no answer.
void gratio(double* a, double* x, double* ans, double* qans, int* ind);
// e^-x x^a / Gamma(a) for a >= 20, given *az = a rlog(x/a): the large-a branch of the
// algorithm's rcomp, Stirling's series for Gamma(a) with the exponent taken whole.
double rcomp_large(double* a, double* az);

double bpser(double* a, double* b, double* x, double* eps);
double bup(double* a, double* b, double* x, double* y, int* n, double* eps);
double bfrac(double* a, double* b, double* x, double* y, double* lambda, double* eps);
void bgrat(double* a, double* b, double* x, double* y, double* w, double* eps, int* ierr);
double basym(double* a, double* b, double* lambda, double* eps);
double fpser(double* a, double* b, double* x, double* eps);
double apser(double* a, double* b, double* x, double* eps);
double brcomp(double* a, double* b, double* x, double* y);
double brcmp1(int* mu, double* a, double* b, double* x, double* y);
void grat1(double* a, double* x, double* r, double* p, double* q, double* eps);

double gamln(double* a);
double gamln1(double* a);
double gam1(double* a);
double Xgamm(double* a);
double betaln(double* a0, double* b0);
double gsumln(double* a, double* b);
double algdiv(double* a, double* b);
double bcorr(double* a0, double* b0);
double psi(double* xx);
double erf1(double* x);
double erfc1(int* ind, double* x);
double rexp(double* x);
double rlog(double* x);
double rlog1(double* x);
double alnrel(double* a);
double esum(int* mu, double* x);
