// engine/base/installdir.h: where the installation is: the folder that holds the marker file
// isnexum.100, beside the running program, in PREFIX/share/nexum for one installed in PREFIX/bin,
// or in the source tree it was built from. Every front end's folder hook asks this one search.
#pragma once

#include <string>

// The installation folder with a trailing "/"; the source tree's system folder when no folder
// holds the marker.
std::string find_install_dir();
