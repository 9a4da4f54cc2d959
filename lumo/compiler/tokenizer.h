// lumo/compiler/tokenizer.h: the Lumo tokenizer: one current token, peeking, stepping back,
// saved positions, reserved words. Compile errors throw cc_error (the jump point m_cc_env).
#pragma once

// Thrown by every compile error after its message; the compilation driver catches it and
// removes the compiler's temporary blocks. rc is the return code the compilation ends with.
struct cc_error {
    int rc;
};

// Thrown by mexit: leaves command mode with rc after its message.
struct lumo_exit {
    int rc;
};

[[noreturn]] void cc_abort();          // throws cc_error{3000}
[[noreturn]] void mexit(int rc);       // message of rc, then throws lumo_exit{rc}
// Break: while a compilation runs, "--Break--" and the compilation is abandoned (cc_error);
// otherwise nothing.
void breakout();

constexpr int m_toklen = 130;          // longest token text kept

// Kinds of token (m_token) other than character codes and reserved-word codes.
enum : int {
    tk_eol = 10,
    tk_other = 129,
    tk_number = 130,
    tk_name = 131,
    tk_string = 132,
    tk_anything = 139,
    tk_imaginary = 155,
    tk_member = 160,
    tk_comment_open = 216,
    tk_comment_close = 217,
};

// The position saved by gtoksav and put back by gtokrst.
struct token_mark {
    char* c_ptr;          // next unread character
    char* lc_ptr;         // first character of the current token
    char m_tokstr[136];   // text of the current token
    void* m_tokkey;       // block of a quoted string's contents, else null
    unsigned char ugetflg;
};

// The whole tokenizer: the position and the kinds of the last three tokens.
struct lumo_tokenizer {
    token_mark pos;
    int m_token = tk_eol, m_lasttoken = tk_eol, m_lastlasttoken = tk_eol;
    double m_toknum = 0.0;
};

struct reserved_word {
    char word[16];
    int code;
};

int init_reswords();
void free_reswords();
int m_isresword(const char* word);
void m_token0(char* line);
char* m_token0unget();
int m_gettok();
int gettoku();
int m_match(int kind);
void m_tokenis(int kind);
void expandtt(int kind);
void m_nlokay();
bool m_nottoken(int kind);
int m_nexttok();
int m_nextnexttok();
void gtoksav(token_mark& mark);
void gtokrst(const token_mark& mark);
