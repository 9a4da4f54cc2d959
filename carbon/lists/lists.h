// carbon/lists/lists.h: nexum-carbon's Variables window (the dataset's variables; a click types a
// name into the Command window) and Review window (the submitted lines with their return codes).
// Both are a window of their kind holding one list, named `list` for the test driver.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class QWidget;
class QTableView;
class QAbstractItemModel;
struct zoom_state;

namespace carbon {

// ---- Variables ----------------------------------------------------------------------------------
// Makes the window (hidden); shows it when its kind's setting says so.
void SetupVariablesWindow();
void show_variables_window();
void ResetVariablesWindow();
// The row's variable (1-based): rows skip the estimation-sample marker.
int convert_esvn(int row);
// Rows the list shows.
int variables_row_count();
// The drop command and its question for the selected names: "drop a b" and the question text.
struct drop_question {
    std::string command, question;
};
drop_question drop_text(const std::vector<std::string>& names);

// ---- Review -------------------------------------------------------------------------------------
struct review_row {
    uint32_t number = 0;
    std::string command;
    int32_t rc = 0;
    bool no_rc = false;
};

// The rows and their numbering, without a window (the window shows these).
class review_rows {
public:
    std::deque<review_row> rows;
    uint32_t index = 1;   // the next number
    int number_width = 30, command_width = 155;

    // Adds a row (trimming a tenth at the maximum, renumbering past 99,999, widening the number
    // column); the number of oldest rows removed.
    int append(const std::string& text, bool expect_rc, int max_entries);
    // The newest row that expects a code gets it; false when none does.
    bool record_rc(int rc);
    // Removes the oldest rows beyond the maximum; how many.
    int set_max(int max_entries);
    void clear();
};

void SetupReviewWindow();
void show_review_window();
void ResetReviewWindow();
review_rows& review_data();
// Writes the commands each followed by eolchar to path, mode 0600, replacing it whole: 0 or a code.
int save_review_file(const std::string& path, const std::vector<std::string>& commands);

// Both list windows' table: named "list" for the driver, owning model, whole read-only rows in
// extended selection, alternating colours, no row header.
void setup_list_table(QTableView* list, QAbstractItemModel* model);

// What both list windows answer alike: Paste into the Command window, Preferences at their tab,
// zoom.
void register_list_actions(QWidget* w, int kind, ::zoom_state* zoomed);

// At exit: the column widths.
void save_list_preferences();
// At exit, after the preferences are saved: the two windows go.
void DestroyReviewWindow();
void DestroyVariablesWindow();
void save_variables_widths();

}  // namespace carbon

// `varlabelpos` kept in the preference-set section: a stored value outside 8-32 loads as 32.
void vwin_load_vlblpos(const char* section);
void vwin_save_vlblpos(const char* section);
