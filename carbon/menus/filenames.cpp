// carbon/menus/filenames.cpp: file names of the file dialogs and the File menu.
#include "carbon/menus/filenames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <QCoreApplication>
#include <QStandardPaths>

namespace carbon {
namespace {

std::string lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool ends_nocase(const std::string& s, const char* ending)
{
    std::string e = ending;
    return s.size() >= e.size() && lower(s.substr(s.size() - e.size())) == e;
}

// Mount points escape blanks and the like as octal (\040).
std::string unescape_mount(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() + 0 && std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
            out += static_cast<char>(std::strtol(s.substr(i + 1, 3).c_str(), nullptr, 8));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

const nav_filters& szFilterAllText()
{
    static const nav_filters l = {{"Nexum Do-file", "*.do"},       {"Nexum Ado-file", "*.ado"},
                                  {"Nexum VEML Document", "*.veml"}, {"Nexum Log", "*.log"},
                                  {"Nexum Help", "*.nxhlp"},         {"Nexum Help (V9)", "*.hlp"},
                                  {"-", "-"},                        {"All Readable Files", "*.*"}};
    return l;
}
const nav_filters& save_as_filters()
{
    static const nav_filters l = {{"Nexum Data", "*.dta"}, {"Nexum 9 Data", "*.dta"}};
    return l;
}
const nav_filters& do_filters()
{
    static const nav_filters l = {{"Nexum Do-file", "*.do"}, {"-", "-"}, {"All Readable Files", "*.*"}};
    return l;
}
const nav_filters& open_filters()
{
    static const nav_filters l = {{"Nexum Data", "*.dta"}, {"Nexum Graph", "*.gph"}, {"Nexum Do-file", "*.do"}};
    return l;
}
const nav_filters& log_filters()
{
    static const nav_filters l = {{"Nexum VEML Document", "*.veml"}, {"Nexum Log", "*.log"}};
    return l;
}

QStringList panel_filters(const nav_filters& list)
{
    QStringList out;
    for (const nav_filter& f : list) {
        std::string ext = nav_filter_ext(f.pattern);
        // The separator pair shows everything, as the list's last entry does.
        out << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(f.label),
                                             QString::fromUtf8(ext.empty() || ext == ".*" ? "*" : f.pattern));
    }
    return out;
}

std::string nav_filter_ext(const char* pattern)
{
    const char* dot = pattern ? std::strchr(pattern, '.') : nullptr;
    return dot ? std::string(dot) : std::string();
}

std::string nav_set_filename(const std::string& name, const nav_filters& list, int index)
{
    if (index < 0 || index >= static_cast<int>(list.size())) return name;
    std::string ext = nav_filter_ext(list[static_cast<size_t>(index)].pattern);
    if (ext.empty() || ext == ".*") return name;
    size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ext;
}

std::string logbegin_command(const std::string& quoted_path, const std::string& path, int mode, int format)
{
    std::string opts = mode == 1 ? ", replace" : mode == 3 ? ", append" : "";
    bool says = format == 0 ? ends_nocase(path, "veml") : ends_nocase(path, "log");
    if (!says) {
        if (opts.empty()) opts = ",";
        opts += format == 0 ? " veml" : " text";
    }
    return "log using " + quoted_path + opts;
}

open_kind output_kind(const std::string& path)
{
    if (ends_nocase(path, ".dta")) return open_kind::data;
    if (ends_nocase(path, ".gph")) return open_kind::graph;
    for (const char* e : {".ado", ".do", ".nxhlp", ".hlp", ".log"})
        if (ends_nocase(path, e)) return open_kind::editor;
    if (ends_nocase(path, ".veml")) return open_kind::viewer;
    return open_kind::unknown;
}

file_alias::file_alias(const std::string& path) : fd_(::open(path.c_str(), O_PATH | O_CLOEXEC)) {}

file_alias& file_alias::operator=(file_alias&& o) noexcept
{
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

file_alias::~file_alias()
{
    if (fd_ >= 0) ::close(fd_);
}

std::string file_alias::path() const
{
    if (fd_ < 0) return std::string();
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_nlink == 0) return std::string();
    char buf[4096];
    std::string link = "/proc/self/fd/" + std::to_string(fd_);
    ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    std::string p(buf, static_cast<size_t>(n));
    if (S_ISDIR(st.st_mode) && p.back() != '/') p += '/';
    return p;
}

std::string getfnfrompath(const std::string& path)
{
    size_t at = path.rfind(':');
    if (at == std::string::npos) at = path.rfind('/');
    if (at == std::string::npos || at + 1 == path.size()) return path;
    return path.substr(at + 1);
}

std::string get_documents_path()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty() && QCoreApplication::instance()) docs = QCoreApplication::applicationDirPath();
    if (docs.isEmpty()) return std::string();
    std::string p = docs.toLocal8Bit().toStdString();
    if (p.back() != '/') p += '/';
    return p;
}

std::string chkfornxbdisk(const char* mounts)
{
    std::ifstream in(mounts);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string dev, point;
        if (!(fields >> dev >> point)) continue;
        point = unescape_mount(point);
        size_t slash = point.rfind('/');
        std::string name = lower(slash == std::string::npos ? point : point.substr(slash + 1));
        if (name.compare(0, 3, "nxb") != 0) continue;
        for (int k = 100; k >= 1; --k) {
            for (const std::string& mark : {"nxb" + std::to_string(k), "nxb-" + std::to_string(k)})
                if (name.compare(0, mark.size(), mark) == 0) return point + "/";
        }
    }
    return std::string();
}

}  // namespace carbon
