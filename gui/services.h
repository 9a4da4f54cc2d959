// gui/services.h: small services every windowed issue shares: paths placed in command lines,
// the system opener, the clipboard's transcript.
#pragma once

#include <string>

// The path as a command-line argument: in double quotes (compound quotes when it holds a double
// quote), "$" and "`" escaped. False, after an alert, for a path holding a line end.
bool quote_path_for_command(const std::string& path, std::string* out);
// The user defaults: "user-defaults.ini" in the preferences folder, for the keys the windows
// keep outside the preferences store (recent documents, panel folders).
class QSettings;
QSettings& user_defaults();
// Puts the flavours given (empty ones left out) on the clipboard, the text's lines (and the
// HTML's) ended by line feeds whatever they came with; the driver writes "@@ clipboard set" and
// their names.
class QByteArray;
class QString;
void clipboard_set(const QString& text, const QString& html, const QByteArray& pdf, const QByteArray& tiff);
// An http or https URL, or an existing regular file that is not executable, goes to xdg-open
// (one argument, no shell, not waited for); anything else does nothing. True when started.
bool open_with_system(const std::string& text);
