// gui/recent.h: the Results window's title naming the dataset, and the Open Recent menu of
// datasets, kept in the preferences section "Recent_Files" (keys "0" to "19", 0 the newest).
// The menu holds the file entries (newest first), then a separator and the clearing item; an
// empty list holds only the clearing item.
#pragma once

#include <functional>

class QMenu;

constexpr int recent_max = 20;
constexpr int recent_pathlen = 498;

// The Open Recent menu of datasets (made with its clearing item on first use).
QMenu* recent_files_menu();
// Makes an empty menu another list of the same form (its clearing item added) whose entries are
// opened by open with their path.
void make_recent_menu(QMenu* menu, std::function<void(const char*)> open);
// The number of file entries of such a menu.
int recent_count(QMenu* menu);

// The title follows the dataset name the engine reports; the name is added to the menu when
// it was used or saved at the keyboard (not inside a do-file or a program).
void update_datafile_name(const char* name);
void update_title_bar(int force);
void append_to_titlebar(const char* name);
// Adds a name at the top (level below 0: always; else only at the keyboard and at or above
// the current program level).
void add_recentfiles(QMenu* menu, const char* name, int level);
// window menu add_recentfiles NAME [, rlevel(#)]
int add_recentfiles_cmd();
void load_recentfiles(QMenu* menu, const char* section);
void save_recentfiles(QMenu* menu, const char* section);
// Types use "PATH" into the keyboard ring; false (after an alert) for a path it cannot place.
bool open_recentfiles(const char* path);
// Removes every entry but the clearing item.
void clear_recentfiles(QMenu* menu);

// Quotes off both ends; anything but a web address made absolute (dst: recent_pathlen + 1).
void cleanup_path(char* dst, const char* name);
int compare_paths(const char* a, const char* b);
int local_isurl(const char* name);
int local_realfileexists(const char* path);
