// engine/base/installdir.h: where the installation is, and where the user's own files go.
// The installation is the folder that holds the marker file isnexum.100: beside the running
// program, in PREFIX/share/nexum/system for one installed in PREFIX/bin, or in the source tree
// it was built from. Every front end's folder hooks ask these searches, so the three programs
// agree.
#pragma once

#include <string>

// The installation folder with a trailing "/"; the source tree's system folder when no folder
// holds the marker.
std::string find_install_dir();

// The user's own folder (personal and installed ado-files), one for every program, without a
// trailing "/": "nexum" in $XDG_DATA_HOME (~/.local/share when unset), made when missing. An
// earlier run's "Nexum" there that holds ado-files is used while "nexum" holds none. "" when
// there is no home to put it in.
std::string find_user_dir();
