// carbon/dialogs/notepick.h: what the notes dialog shows: which two notes, whether the arrows
// lead anywhere, and the time stamp a changed note gets.
#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace carbon::notesdlg {

enum { dir_forward = 0, dir_backward = 1, dir_stay = 2 };

struct note_pair {
    int first = 0, second = 0;   // note numbers, 0 for none
    bool prev = false;           // an existing note lies below the first
    bool next = false;           // a second note that is not the last number counted
};
// The notes shown for a count, the current number and a direction; exists tells whether a note
// has a text.
note_pair pick_notes(int count, int current, int direction, const std::function<bool(int)>& exists);
// The first " TS " replaced by the date and time (" 14 Jun 2007 10:00:00"), a blank kept only
// when text follows.
std::string stamp_first_ts(const std::string& text, const std::tm& when);
// The count in the owner's note0: -1 when missing, empty, 0, or 10,000 and more.
int get_notes_max(const char* owner);

}  // namespace carbon::notesdlg
