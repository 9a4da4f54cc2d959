// carbon/menus/filenames.h: file names as the file dialogs and the File menu treat them: filter
// lists, switching a typed name's extension with the chosen format, the command a chosen file
// becomes, the log command, and the file-system helpers of the front end.
#pragma once

#include <string>
#include <vector>

#include <QStringList>

class QFileDialog;

namespace carbon {

struct nav_filter {
    const char* label;
    const char* pattern;
};
using nav_filters = std::vector<nav_filter>;

// The lists of the dialogs.
const nav_filters& szFilterAllText();
const nav_filters& save_as_filters();
const nav_filters& do_filters();
const nav_filters& open_filters();
const nav_filters& log_filters();
// "Label (*.ext)" entries of a panel's file-type pop-up.
QStringList panel_filters(const nav_filters& list);

// The extension of a pair: its pattern from the first "." ("*.*" gives ".*"), empty without one.
std::string nav_filter_ext(const char* pattern);
// The typed name with its extension (from the last ".", lower-cased) replaced by the chosen pair's;
// unchanged for ".*" or a pair without one.
std::string nav_set_filename(const std::string& name, const nav_filters& list, int index);

// Save panels: choosing another format rewrites the typed name's extension (nav_set_filename)
// and selects the name before its last ".".
void nav_switch_extension(QFileDialog& d, const nav_filters& list);
// Open panels show a file only when its extension is the chosen format's exactly (case counts).
void nav_open_filtering(QFileDialog& d);
// The log a typed name means in a folder for the format (0 VEML, 1 plain text): ".veml" or ".log"
// appended unless the name already has an extension of that length.
std::string log_file_path(const std::string& dir, const std::string& name, int format);
// The log panel's "Append" button (object name "append"), enabled only while the typed log exists;
// pressing it puts that file in *path, sets *append and cancels the panel.
void add_append_button(QFileDialog& d, bool* append, std::string* path);

// "log using "PATH"" with ", replace" (mode 1) or ", append" (mode 3), and the format word when the
// extension does not say it (format 0 VEML, 1 text); the quoted path comes from quote.
std::string logbegin_command(const std::string& quoted_path, const std::string& path, int mode, int format);

// What a chosen file becomes by its extension.
enum class open_kind { data, graph, editor, viewer, unknown };
open_kind output_kind(const std::string& path);

// A reference to a file or folder that still finds it after it was moved within its file system
// (a descriptor opened only for its path). Folders' paths end in "/".
class file_alias {
public:
    file_alias() = default;
    explicit file_alias(const std::string& path);
    file_alias(const file_alias&) = delete;
    file_alias& operator=(const file_alias&) = delete;
    file_alias(file_alias&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    file_alias& operator=(file_alias&& o) noexcept;
    ~file_alias();
    bool valid() const { return fd_ >= 0; }
    // Where the file is now; empty when the reference is invalid or the file was removed.
    std::string path() const;

private:
    int fd_ = -1;
};

// The text after the last ":" or else the last "/"; the whole path when neither or when it ends there.
std::string getfnfrompath(const std::string& path);
// The user's documents folder (XDG), else the program's folder, with a trailing "/"; empty when none.
std::string get_documents_path();
// A mounted volume named nxbK or nxb-K (K 1-100, any case) in the mounts file: its mount point
// with a trailing "/", else empty.
std::string chkfornxbdisk(const char* mounts = "/proc/self/mounts");

}  // namespace carbon
