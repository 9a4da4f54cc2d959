// carbon/menus/usermenu.h: the table of menus and items that the menu-definition file and the
// `window menu` command add (the system menus first, records 0-17), and what choosing an item does.
#pragma once

#include <string>

class QAction;
class QMenu;

namespace carbon {

constexpr int umenu_max = 1250;

// The command id of record index: "_%3d" below 1000, "_%4d" from there (so that records 1000 and
// up never share an id with records 100-124).
std::string umenu_command_id(int index);
// The record index a command id names, or -1 for an id that is none of the table's.
int umenu_index_of(const std::string& id);

// Records 0-17 over the menu bar's menus (once the bar is built).
void initsysmenus();
// Reads nexum10.mnu through this table; records made from here on belong to `window menu`.
int carbon_makenexummenus();
// Runs record's action; 0, or -9874 when the id is no item of the table.
int handle_usermenu(const std::string& id);
// Number of records in use.
int umenu_count();
// The User menu's Data, Graphics and Statistics entries, enabled only when their submenu has items.
bool umenu_user_entry_enabled(const std::string& id);
// A modal window disables the Data, Graphics, Statistics and User menus and both Open Recent menus.
void disable_menus(bool disable);

}  // namespace carbon
