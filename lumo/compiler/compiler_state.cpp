// lumo/compiler/compiler_state.cpp: definitions of the Lumo compiler's globals.
#include "lumo/compiler/compiler_state.h"

unsigned char m_lnumflg = 0, m_strict = 0, m_optimise = 1, m_speed = 0;
lumo_tokenizer m_tok;
reserved_word* rw = nullptr;
unsigned char m_mayreadcons = 0, m_abort_on_end = 0;
int lumo_state = 0;
int lumo_cmdtype = 0;
int m_nexum_env_rc = 0;
mtyp_table* m_typtab = nullptr;
cc_symtab* m_symtab = nullptr;
cc_fixuptab* m_fixup = nullptr;
cc_program* m_pgm = nullptr;
cc_litpool* m_litpool = nullptr;
cc_tagtab* m_tagtab = nullptr;
int32_t m_linenum = 0;
const bis_entry* bis = nullptr;
