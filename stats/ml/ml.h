// stats/ml/ml.h: Maximum-likelihood estimators: probit, logit and their conditional, ordered and multinomial forms, tobit.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int pool();                             // _clogit
int clogit_lf();                        // _clogit_lf
int tobit(int variant);                 // _cnreg (0), _tobit (1)
int gllamm_fl();                        // _gllamm_fl
int gllamm_ord();                       // _gllamm_ord
int gllamm_lnu();                       // _gllamm_lnu
int gllamm_nom();                       // _gllamm_nom
int probit(int variant);                // _logit (1), _probit (0)
int mlogit();                           // _mlogit
int ordpl(int variant);                 // _ologit (1), _oprobit (0)
int _exact_msa();                       // _exact_msa

// The number of ancillary parameters (cut points, scale) of the saved likelihood record
// "probit", 0 when there is none: prediction leaves them out of the linear index.
int ml_saved_nanc();

// What this subsystem hands to the engine at start-up (rows.cpp).
struct subsystem;
extern const subsystem ml_subsystem;
