// gui/mnufile.h: the menu-definition file nexum10.mnu, read along the ado path at start-up, and
// the label helpers of the user menus. Both windowed programs share the reader; each fills the
// builder with its own menus. Nothing here includes Qt, so the fuzz target links it alone.
#pragma once

#include <cstddef>
#include <string>

// What a front end builds with. Menus are the front end's own objects, passed as void*.
struct mnu_builder {
    // A submenu of parent labelled label (tag its name, null for none), or for a null parent
    // the application menu the tag names; null when it cannot be made.
    void* (*addmenu)(const char* label, const char* tag, void* parent) = nullptr;
    // An item (label and action) or, with neither, a separator; 0, or 1 on failure.
    int (*additem)(const char* label, const char* action, void* menu) = nullptr;
    // The kind-0 alert of a reading error; null: bigalert.
    void (*alert)(const char* text) = nullptr;
};
void mnu_set_builder(const mnu_builder& b);

// Reads nexum10.mnu and builds the menus: 0, or 1 when the file is missing, cannot be opened
// or an error stopped the reading (only the first error of a reading is shown).
int makenexummenus();
int menupop();
// base.mnu along the ado path into out (512 bytes): 0 when found; else 1, after the alert
// "file BASE.mnu not found" unless optional.
int findmnufile(char* out, const char* base, int optional);

// Limits of the menu texts (without the terminating zero).
constexpr int mnu_desclen = 79, mnu_actionlen = 503, mnu_fnlen = 32;

// Copies at most n characters of text to dest (n + 1 bytes), leaving out every double quote
// and, with mnemonic, every single "&" ("&&" gives "&").
void stripquote(const char* text, char* dest, int mnemonic, int n);
// The label as a menu title: mnemonic marks removed, at most 79 characters (dest 80 bytes).
void getmacmenuname(char* dest, const char* label);
// The label as the desktop's menus show it: its marks kept, for the letter a menu opens with
// ("&&" shows one "&"), at most 79 shown characters (dest 2 * 80 bytes).
void getmenutitle(char* dest, const char* label);

// The words of `window menu` as both programs read them: the next word without its opening
// double quote, at most keep characters; and the end of the line (false with *rc set to the
// "not allowed" code of an extra word).
std::string mnu_next_text(size_t keep);
bool mnu_no_more(int* rc);
