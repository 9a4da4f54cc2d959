// engine/parse/progargs.h: helpers shared by the commands with which programs parse their own
// arguments (confirm, tokenize, syntax, parse, the marker-variable commands and _parse).
#pragma once
#include <string>

// Prints text at the error level without a line end (the output level is left as it was).
void pa_errtext(const std::string& text);
// Stores a local macro of the current level under its plain name (cut to 7 characters under a
// version below 7, else to 31); an empty value removes it. 0, or 950 when the store fails.
int macset(const char* name, const char* value);
// The value of the local macro name of the current level, or null when it is undefined.
const char* pa_local(const char* name);
// Removes the numbered locals 1, 2, ... of the current level (never local 0).
void rm_arg_macros();
// Splits the text at the tokenizer into the numbered locals 1, 2, ... with the parse
// characters chars (a blank when empty). 0, 950 or 9710.
int gotok(const char* chars);
// Skips blanks.
inline const char* pa_skipblanks(const char* p)
{
    while (*p == ' ') ++p;
    return p;
}
// A text in double or compound quotes at the tokenizer: 0 with the tokenizer after it, -1 when
// the text does not start with a quote, 198 (message printed) when the quote does not close.
int pa_quoted_text(std::string& text);
// Reads the rest of the line (options only, parse() giving the parse characters) and splits
// text into the numbered locals; 0 or a return code.
int pa_split_rest(std::string& text);
// The declaration compiler and the readers of declaration words (0 or 197; parsesyntax
// prints its faults itself).
int parsesyntax();
int getmac(const char* name, syntax_element* rec);
int prseop(option_table* tab);
void reset_anything();
// The by-able program state of the running program: its mode (2 or 3 while it runs under by)
// and the current group number.
int bypgm_mode();
int bypgm_group();
// Makes the operated variables of the parsed varlist into temporary variables; a return code.
int rcpfixvarlist();
