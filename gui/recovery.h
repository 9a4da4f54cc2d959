// gui/recovery.h: the Do-file Editor's unsaved text when a signal (SIGTERM, SIGHUP) ends the run.
// Each document with changes is written to a file of its own in the recovery folder (Recovered/
// in the program's application-support folder), never over the user's file; the next start
// names them in one line of the Results window before its first prompt and, once the windows
// are up, asks whether to reopen them in the Do-file Editor. Each ended run's files are named
// and offered once. Reopened, a text is the document it was (its file's name and place, or a new
// untitled document), marked changed; its kept file goes once the text is saved, or discarded by
// the user's Don't Save (or a revert), and stays in the folder otherwise. A text whose file has
// changed since it was kept (another editor, a checkout) says so when it reopens, and its Save
// asks before it writes over the file.
#pragma once

#include <string>
#include <vector>

// A document with changes not saved: its title, its file ("" untitled) and its text as UTF-8.
struct unsaved_text {
    std::string title;
    std::string path;
    std::string text;
};

// Each program's own: every Do-file Editor document with unsaved changes, front-most first.
std::vector<unsaved_text> unsaved_editor_texts();

// The recovery folder, with a trailing slash ("" when there is no user folder).
std::string recovery_folder();
// Writes each text to a new file in the recovery folder and adds it to the folder's list of
// files not yet named; the number of files written.
int keep_unsaved_texts(const std::vector<unsaved_text>& texts);
// A kept file, the title of the document it was and that document's file ("" untitled); was is
// what that file held when the text was kept (file_fingerprint; "" when not known), and changed
// says, once the text is offered, that the file holds something else now.
struct kept_text {
    std::string file;
    std::string title;
    std::string path;
    std::string was;
    bool changed = false;
};
// What a file holds, as a short text that differs when its bytes differ (its size and a digest);
// "-" when there is no such file.
std::string file_fingerprint(const std::string& path);
// The kept files not yet named, which are forgotten here (each ended run's are named once).
std::vector<kept_text> take_kept_texts();
// The one line that names them and their folder; "" for none.
std::string kept_texts_line(const std::vector<kept_text>& kept);
// Before the first prompt: the line in the Results window. Once the windows are up (each
// program's ShowWindows): the question whether to reopen them in the Do-file Editor.
void announce_kept_texts();
void offer_kept_texts();
// Each program's own: the kept text (UTF-8) in a Do-file Editor document, marked changed: on the
// document's file when it had one that no open document shows (Save writes there, in that file's
// encoding and line ends), else untitled; true when on the file. The document lets go of the kept
// file through kept_text_settled. When kept.changed, its Save asks first (replace_changed_file).
bool reopen_kept_text(const kept_text& kept, const std::string& text);
// The question before a reopened text is saved over its file that changed since the text was
// kept: true to write over it.
bool replace_changed_file(const std::string& path);
// The kept text has reached a file of the user's, or the user discarded it: its kept file goes.
void kept_text_settled(const std::string& file);
// What the windowed programs add to the engine's tables: the line before the first prompt.
struct subsystem;
const subsystem* recovery_subsystem();
