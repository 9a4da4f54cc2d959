// gui/recovery.cpp: unsaved Do-file Editor text kept when a signal ends the run, and named at
// the next start.
#include "gui/recovery.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/frontend.h"
#include "engine/interp/subsystem.h"
#include "engine/output/output.h"
#include "gui/files.h"

namespace {

constexpr const char* list_name = "kept.txt";   // files not yet named: file, tab, title per line

// A name for the file: the document's own base name, or its title, without what a file name
// cannot hold; ".do" added when it has no suffix.
std::string base_of(const unsaved_text& t)
{
    std::string b = t.path.empty() ? t.title : t.path.substr(t.path.rfind('/') + 1);
    std::string out;
    for (char c : b)
        if (c != '/' && c != '\t' && c != '\n' && c != '"' && c != '{' && c != '}' && c != ':') out += c;
    if (out.empty() || out[0] == '.') out = "Untitled" + out;
    if (out.find('.') == std::string::npos) out += ".do";
    return out;
}

bool write_new(const std::string& path, const std::string& bytes)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool ok = ::close(fd) == 0 && done == bytes.size();
    if (!ok) ::unlink(path.c_str());
    return ok;
}

}  // namespace

std::string file_fingerprint(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return "-";
    // 64-bit FNV-1a over the bytes: a change of the file, not an attack, is what it must show.
    uint64_t h = 14695981039346656037ull;
    size_t n = 0;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            h ^= static_cast<unsigned char>(buf[i]);
            h *= 1099511628211ull;
        }
        n += static_cast<size_t>(in.gcount());
    }
    char out[48];
    std::snprintf(out, sizeof out, "%zu:%016llx", n, static_cast<unsigned long long>(h));
    return out;
}

std::string recovery_folder()
{
    char dir[mac_pathlen];
    if (mac_get_sysdir(dir) != 0) return "";
    expand_tilde(dir);
    if (dir[0] != '/') return "";
    std::string f = std::string(dir) + "/Recovered/";
    ::mkdir(f.c_str(), 0700);
    return f;
}

int keep_unsaved_texts(const std::vector<unsaved_text>& texts)
{
    if (texts.empty()) return 0;
    const std::string dir = recovery_folder();
    if (dir.empty()) return 0;
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::ofstream list(dir + list_name, std::ios::app);
    int kept = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string name = std::string(stamp) + "-" + std::to_string(::getpid()) + "-" + std::to_string(i + 1) +
                                 "-" + base_of(texts[i]);
        if (!write_new(dir + name, texts[i].text)) continue;
        // The document's file and what it holds now, or its title when it has none (a file's
        // path starts with "/"); a path that a line of the list cannot hold is kept as the
        // title, and the text reopens untitled rather than on another file.
        const std::string& path = texts[i].path;
        const bool whole = path.size() > 1 && path[0] == '/' && path.find_first_of("\t\n\r") == std::string::npos;
        if (whole) list << name << '\t' << path << '\t' << file_fingerprint(path) << '\n';
        else list << name << '\t' << texts[i].title << '\n';
        ++kept;
    }
    return kept;
}

std::vector<kept_text> take_kept_texts()
{
    std::vector<kept_text> out;
    const std::string dir = recovery_folder();
    if (dir.empty()) return out;
    std::ifstream list(dir + list_name);
    if (!list) return out;
    std::string line;
    while (std::getline(list, line)) {
        const size_t tab = line.find('\t');
        const std::string file = line.substr(0, tab);
        std::string was = tab == std::string::npos ? file : line.substr(tab + 1), held;
        // A path holds no tab: one after it parts off what the file held (lists of earlier runs
        // have none).
        if (was.rfind('/', 0) == 0)
            if (const size_t t = was.find('\t'); t != std::string::npos) {
                held = was.substr(t + 1);
                was.erase(t);
            }
        struct stat st;
        if (file.empty() || file.find('/') != std::string::npos || ::stat((dir + file).c_str(), &st) != 0) continue;
        out.push_back({dir + file, was.substr(was.rfind('/') + 1), was.rfind('/', 0) == 0 ? was : std::string(), held});
    }
    list.close();
    ::unlink((dir + list_name).c_str());
    return out;
}

std::string kept_texts_line(const std::vector<kept_text>& kept)
{
    if (kept.empty()) return "";
    std::string names;
    for (const kept_text& k : kept) names += (names.empty() ? "" : ", ") + k.title;
    return "(note: Do-file Editor text left unsaved when Nexum was ended (" + names + ") is kept in " +
           kept.front().file.substr(0, kept.front().file.rfind('/') + 1) + ")";
}

namespace {
std::vector<kept_text> announced;   // named before the first prompt, offered once the windows are up
}  // namespace

void announce_kept_texts()
{
    announced = take_kept_texts();
    const std::string line = kept_texts_line(announced);
    if (line.empty()) return;
    outlev_guard lev(1);
    spoutvml(("{p 0 4}" + vml_escape(line) + "{p_end}").c_str());
}

void offer_kept_texts()
{
    std::vector<kept_text> kept = std::move(announced);
    announced.clear();
    if (kept.empty()) return;
    const std::string question = kept.size() == 1 ? "Reopen the Do-file Editor text that was not saved when Nexum was ended?"
                                                  : "Reopen the " + std::to_string(kept.size()) +
                                                        " Do-file Editor texts that were not saved when Nexum was ended?";
    if (bigalert(3, question.c_str()) != 0) return;
    for (kept_text& k : kept) {
        std::ifstream in(k.file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // A file gone since it was named is not reopened; the others are.
        if (!in) continue;
        // Its document's file changed since (another editor, a checkout): Save would write over
        // that change, so the user hears of it now and is asked at the Save.
        k.changed = !k.path.empty() && !k.was.empty() && ::access(k.path.c_str(), F_OK) == 0 && file_fingerprint(k.path) != k.was;
        if (reopen_kept_text(k, text.str()) && k.changed)
            bigalert(1, ("The file \"" + k.title + "\" has changed since its unsaved text was kept.").c_str(),
                     "The reopened text is the one kept; Save asks before it replaces what the file holds now.");
    }
}

bool replace_changed_file(const std::string& path)
{
    const std::string name = path.substr(path.rfind('/') + 1);
    return bigalert(3, ("The file \"" + name + "\" has changed since its unsaved text was kept.").c_str(),
                    "Replace what it holds now with the reopened text?") == 0;
}

void kept_text_settled(const std::string& file)
{
    // Only a file of the recovery folder itself.
    const std::string dir = recovery_folder();
    if (dir.empty() || file.size() <= dir.size() || file.compare(0, dir.size(), dir) != 0 ||
        file.find('/', dir.size()) != std::string::npos)
        return;
    ::unlink(file.c_str());
}

const subsystem* recovery_subsystem()
{
    static const subsystem record{.name = "recovery", .hooks = {.first_prompt = announce_kept_texts}};
    return &record;
}
