// stats/anova/anova.h: Analysis of variance: anova and manova engines, their tests and predictions.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int predict();                          // _predict, predict
int anova();                            // anova
int anovadef();                         // anovadef
int manova();                           // manova
int manovatest();                       // manovatest

// ---- the exchange form of the saved designs -------------------------------------------------------
// The real and string row vectors of Lumo's held-block built-ins, as plain vectors: the header
// (format version 1, the block's count field, its tag, missing), then the sizes and counts of
// the design record. The put forms make the block under name (class 5); each returns 0, the
// Break flag, 459 for vectors or a block out of layout, 610 for a later format, 950.
struct usb_vectors {
    std::vector<double> R;
    std::vector<std::string> S;
};
int put_usb_anova(const char* name, const usb_vectors& v);
int get_usb_anova(const void* block, usb_vectors* v);
int put_usb_manova(const char* name, const usb_vectors& v);
int get_usb_manova(const void* block, usb_vectors* v);

// What this subsystem hands to the engine at start-up (rows.cpp).
struct subsystem;
extern const subsystem anova_subsystem;
