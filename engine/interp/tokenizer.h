// engine/interp/tokenizer.h: the command-line tokenizer.
#pragma once

struct tok_position {
    char* cur;   // c_ptr
    char* last;  // lc_ptr
};
struct tokenizer_state {
    char* cur;
    char* last;
    unsigned char ugetflg;
    unsigned char ugotflg;
    char tok[504];
};
extern const char prsestd[];
extern const char prseopt[];
extern const char prsenum[];
extern const char prsevar[];
extern const char prsestd2[];
extern const char prsefv[];
extern const char prsefvtl[];
extern const char prsestdnp[];
extern const char prsedlgnum[];
extern const char prsefls[];
extern const char prseclsvar[];
extern const char prseclsvnoc[];
extern const char prsestdot[];

void settok(char* text);
char* gettok(const char* delims);
char* gettoklong(char* buf, const char* delims, unsigned char bind);
// As gettok for a scan over a line that only looks for words and brackets: a quoted string is
// passed over whole however long it is (a token holds only its first 503 characters), so that
// its text is never read as words of the line.
char* gettok_over(const char* delims);
void ungettok();
char* pushtok(const char* text);
void stattok(tok_position* pos);
void resettok(const tok_position* pos);
void borrow_gettok(tokenizer_state* st);
void return_gettok(const tokenizer_state* st);
// Borrows the tokenizer for another text and gives it back on every return.
struct tok_borrow {
    tokenizer_state saved;
    tok_borrow() { borrow_gettok(&saved); }
    ~tok_borrow() { return_gettok(&saved); }
    tok_borrow(const tok_borrow&) = delete;
    tok_borrow& operator=(const tok_borrow&) = delete;
};
char* wheretok();
char* lwheretok();
char gettok_next_char();
char* peektok_chr();
void trimtok(char c);
void trimtokwhite();
char* pcompoundquotes(char* p, int* depth_out);
char* psimplequotes(char* p, unsigned char* open_out);
char* pbrackets(char* p, unsigned char* open_out);
int parse_quoted_string(char* text, char** start, char** end, char** rest);
int gettokfn(char* dest);
int gtokis(char c);
