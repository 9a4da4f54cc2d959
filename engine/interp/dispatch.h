// engine/interp/dispatch.h: the rows of the built-in command table, for the owners of commands.
// The interpreter keeps the core words in dispatch.cpp; a subsystem adds its own words by
// registering rows from its own folder, placed where they must match.
#pragma once
#include <span>

// What a word does while a block is being skipped (procflg 0). Only the words that open or
// close blocks, and the prefixes that may stand in front of them, run then.
enum skip_rule : unsigned char {
    skip_ignored,      // not run while a block is skipped
    skip_run,          // run, matched with the row's own minimum abbreviation
    skip_run_short8,   // run; from version 8 on a single letter is enough
};

// One row per built-in word. Order is meaning: within a first character the first row that
// accepts the typed word wins; findbuiltin(), findbyablebuiltin() and the skipping of blocks
// walk these same rows.
struct builtin {
    const char* word;
    int minlen;
    int (*fn)(int);
    int arg;                          // the variant handed to fn
    int fromver;                      // accepted only when vernum >= fromver (0: always)
    int belowver;                     // accepted only when vernum < belowver (0: always)
    bool byable = false;              // may follow the by prefix
    skip_rule skip = skip_ignored;
};

// A handler that takes no variant.
template <int (*F)()> int h0(int) { return F(); }

// A row of an owner, and where it goes in the chain of its first character: right after the
// row of word `after` (a word of the same chain, the owner's own rows included), or at the head
// of the chain when `after` is null. A row whose `after` is in no chain goes last in its chain.
struct builtin_placement {
    const char* after;
    builtin row;
};

// Adds rows to the command table; the chains take them before the next command is matched.
// Rows placed after the same word are put in order of their words, so the result does not
// depend on the order in which owners register.
void add_builtins(std::span<const builtin_placement> rows);

// The chain of first character c as it is matched, owners' rows included.
std::span<const builtin> builtin_chain(unsigned char c);

