// gui/services.h: small services every windowed issue shares: paths placed in command lines,
// the system opener, the clipboard's transcript.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

// The path as a command-line argument: in double quotes (compound quotes when it holds a double
// quote), "$" and "`" escaped. False, after an alert, for a path holding a line end.
bool quote_path_for_command(const std::string& path, std::string* out);
// The command line that runs an editor's copy of its text: the word ("do" or "run") and the copy's
// quoted path. Its echo in Results shows the word and the document's name instead, or "(selection
// of NAME)" for a part of the text (console_show_as). Review keeps the line itself with
// `reviewed`, else nothing: the copy is overwritten at the next run. False after
// quote_path_for_command's alert.
bool editor_run_line(const char* word, const std::string& copy, const std::string& name, bool whole, std::string* line,
                     bool reviewed = false);
// Once the command line `line` of an editor's run has run: when its do-file stopped with an
// error, Results says at which line of the innermost do-file, and from which line of each do-file
// that ran it, up to the document NAME (the copy's lines start at the document's line
// `first_line`, from 1): "error in line 12 of analysis.do, run from line 2 of report.do". `mark`
// gets the line to show: of the inner do-file's path when one ran it and it is a file on disk,
// else of the document (an empty path).
void editor_watch_run(const std::string& line, const std::string& name, long first_line,
                      std::function<void(const std::string& path, long line)> mark);
// That message for a chain of do_stop_chain's form, `at` the document's line.
struct do_stop;
std::string stop_chain_text(const std::vector<do_stop>& chain, const std::string& name, long at);
// The user defaults: "user-defaults.ini" in the preferences folder, for the keys the windows
// keep outside the preferences store (recent documents, panel folders).
class QSettings;
QSettings& user_defaults();
// Puts the flavours given (empty ones left out) on the clipboard, the text's lines (and the
// HTML's) ended by line feeds whatever they came with; the driver writes "@@ clipboard set" and
// their names. A picture's PNG is what most programs here paste.
void clipboard_set(const QString& text, const QString& html, const QByteArray& pdf, const QByteArray& tiff,
                   const QByteArray& png = QByteArray());
// A selection made in a window that draws its own text becomes the desktop's primary selection
// (a middle click pastes it), as in every text field; nothing where the desktop has none.
void primary_selection_set(const QString& text);
// An http or https URL, or an existing regular file that is not executable, goes to xdg-open
// (one argument, no shell, not waited for); anything else does nothing. True when started.
bool open_with_system(const std::string& text);
