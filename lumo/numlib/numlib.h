// lumo/numlib/numlib.h: Lumo built-ins over the numerical library: matrices of random variates
// and the discrete distribution functions applied elementwise. Each follows the built-in
// calling protocol: called with its argument count, it reads that many arguments from the top
// of the value stack (the first deepest) and replaces them by one result, or sets m_xrc and
// leaves them. numlib.cpp hands their registry slots to the list of subsystems (`lumo_numlib_subsystem`).
#pragma once

// ---- random variates: (r, q, parameters...) give r x q blocks, one per parameter cell -------
void birnormal(int argc);           // rnormal(r, q, m, s)
void birdiscrete(int argc);         // rdiscrete(r, q, p)
void birpoisson(int argc);          // rpoisson(r, q, m)
void birgamma(int argc);            // rgamma(r, q, a, b)
void birbinomial(int argc);         // rbinomial(r, q, n, p)
void birbeta(int argc);             // rbeta(r, q, a, b)
void birhypergeometric(int argc);   // rhypergeometric(r, q, N, K, n)
void birnbinomial(int argc);        // rnbinomial(r, q, n, p)
void birt(int argc);                // rt(r, q, df)

// ---- discrete distribution functions, elementwise over conformable parameters ---------------
void bipoisson(int argc);
void bipoissonp(int argc);
void bipoissontail(int argc);
void biinvpoisson(int argc);
void biinvpoissontail(int argc);
void bibinomialp(int argc);
void binbinomial(int argc);
void binbinomialp(int argc);
void binbinomialtail(int argc);
void biinvnbinomial(int argc);
void biinvnbinomialtail(int argc);
void bihypergeometric(int argc);
void bihypergeometricp(int argc);

// What this folder hands to the engine at start-up (numlib.cpp): its handlers' registry slots.
struct subsystem;
extern const subsystem lumo_numlib_subsystem;
