// engine/interp/lineplan_internal.h: what a program line keeps from one run to the next.
// A loop runs the same stored lines many times; what follows from a line's own text (where its
// macro references are, which built-in row its command word names) is found once, on its
// second run, and kept beside the program (lineplan.cpp). What depends on the macros' values is
// done anew each time: the values are looked up and substituted (or, for an assignment of numbers,
// read as numbers), and a value holding a reference character sends the line through the full
// expansion pass, as does any line with a reference form other than `name' and $name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/interp/store.h"

struct builtin;
struct arith_plan;

// A reference whose value is substituted as it is: `name' (a local) or $name (a global).
struct macro_ref {
    uint32_t at;    // where it starts in the line
    uint32_t len;   // its length there
    char key[34];   // the store key ("_name" for a local)
    mutable dm_kept kept;   // its last look-up
};

struct line_plan {
    enum kind_t : uint8_t {
        general,   // the full expansion pass every time
        plain,     // the pass changes nothing
        simple,    // literal text and simple references only
    };
    std::string text;   // the line as getreq leaves it in console; the plan holds for it alone
    kind_t kind = general;
    int ver = 0;        // vernum when it was made: name lengths and the rows depend on it
    std::vector<macro_ref> refs;
    char word[33] = "";              // the command word, when the line's literal text fixes it
    uint32_t word_at = 0;            // where it starts
    uint32_t word_len = 0;           // its length
    const builtin* row = nullptr;    // its built-in row, found at builtin_rows_stamp row_gen
    uint32_t row_gen = 0;
    // local or global NAME = exp with NAME and the equals sign literal: the kind macgen is
    // given (0: not such a line), the checked key, and where exp starts after expansion.
    int assign = 0;
    char assign_key[34] = "";
    mutable dm_kept assign_kept;
    uint32_t assign_at = 0;
    // For NAME = exp where exp is numbers, operators and references only: how the references'
    // numbers go to the evaluator without the line's text (null: the line is expanded).
    std::unique_ptr<arith_plan> arith;

    line_plan();
    ~line_plan();
    line_plan(const line_plan&) = delete;
    line_plan& operator=(const line_plan&) = delete;
};

// The plan of line i of the stored program r (nlines lines) now in console (n bytes, its NUL
// excluded); null when the line has not run before, or is too long to keep.
const line_plan* line_plan_for(const void* r, int nlines, int i, const char* line, size_t n);
// Counts the changes to the plans: a plan held across other requests is used only while it
// has not changed (plans are dropped when their record's place is taken, or remade).
extern uint64_t line_plan_epoch;
// Drops every plan (tests; the plans check their text, so nothing else needs to).
void line_plans_clear();

// The expansion pass over console for a line of kind simple: 0 as macexp(), or -1 when the line
// needs the full pass (a value holds a reference character or the line would grow too long);
// console then holds the plan's text again.
int macexp_refs(const line_plan& plan);
// The expansion pass's bookkeeping for a line of kind plain, which the pass leaves as it is.
void macexp_plain();

// A NAME = exp line with an arith part (doreq, in place of the expansion pass): looks up the
// references and takes their numbers; false when a value is not a plain number, or the line
// must be expanded for another reason, and the line goes through the pass as usual.
bool arith_take(const line_plan& plan);
// The plan whose numbers arith_take took for the request now running (inline: every request
// asks).
extern const line_plan* arith_taken_plan;
// Whether arith_take took plan's numbers for the request now running.
inline bool arith_taken(const line_plan* plan) { return arith_taken_plan == plan && plan; }
// Forgets what arith_take took (a request that does not run the assignment after all).
inline void arith_forget() { arith_taken_plan = nullptr; }
// The assignment of a line whose numbers arith_take took, as macgen_eq would do it on the
// expanded line: the same value, text and return code.
int arith_assign(const line_plan& plan);
// The texts of the whole numbers formatted last, beside their numbers: a loop's counter and a sum
// are formatted when stored and read back as numbers by the next pass's arith_take, which takes
// the number of a text equal to a noted one instead of reading its digits. Only a text made from
// the number is noted (digits alone, below 10^15), so its number is the one the text reads as.
struct number_note {
    uint32_t len = 0;    // the text's length (0: none)
    char text[16] = {};
    double v = 0;
};
extern number_note number_notes[2];
extern unsigned number_note_next;
// text holds at least 16 readable bytes; its first n (1-15) are the digits of v, a whole number.
inline void note_number(const char* text, size_t n, double v)
{
    number_note& e = number_notes[number_note_next];
    number_note_next ^= 1;
    e.len = static_cast<uint32_t>(n);
    std::memcpy(e.text, text, 16);
    e.v = v;
}

// Off, lines with an arith part are expanded as any other (the tests compare the two roads).
extern bool arith_enabled;
// Counts the assignments arith_assign made (the tests check that the road was taken).
extern uint64_t arith_assignments;

// Dispatch with the row already found (dispatch.cpp): selreq() for that row; for a plan's
// NAME = exp line, the assignment without reading the line again.
int selreq_row(const builtin* row, const line_plan* plan);
// selreq_row for a plan whose numbers arith_take took for the request now running.
int selreq_arith(const line_plan* plan);
// macgen's NAME = exp (maccmds.cpp), the line already read: key checked as macgen checks it,
// exp the text after the equals sign.
int macgen_eq(int kind, const char* key, const char* exp);
// macgen_eq's ending for an expression that gave the number v; kept, when not null, is a look-up
// kept for key.
int macgen_eq_num(int kind, const char* key, double v, dm_kept* kept);
// The built-in row that word runs under the current version, or null; *gen receives
// builtin_rows_stamp.
const builtin* builtin_row(const char* word, uint32_t* gen);
// Changes whenever rows are added or the chains rebuilt, so rows found before may have moved: a
// plain counter, so that a kept row is checked without a call.
extern uint32_t builtin_rows_stamp;
