// graphics/classes/stypop.cpp: style files PREFIX-NAME.style along the ado path: the sorted names
// and labels of one kind as class-system arrays, where one style's file is, and the stypop command.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/files/files.h"
#include "engine/interp/dirlist.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "graphics/classes/cls_internal.h"
#include "net/net.h"

namespace {

constexpr int max_styles = 500;
constexpr int no_order = INT_MAX;

struct style_entry {
    std::string name, label;
    int order = no_order;
};
using style_name_list = std::vector<style_entry>;

char extension[33] = ".style";

bool has_separator(const char* s) { return std::strpbrk(s, "/\\:") != nullptr; }

// The first word of text with the standard delimiters into word; the rest after it.
const char* first_word(const char* p, std::string& word)
{
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '"') {
        // A quoted word arrives with its opening quote, which the caller drops.
        const char* e = std::strchr(p + 1, '"');
        word.assign(p, e ? e : p + std::strlen(p));
        return e ? e + 1 : p + std::strlen(p);
    }
    const char* e = p;
    while (*e && *e != ' ' && *e != '\t') ++e;
    word.assign(p, e);
    return e;
}

bool parse_int(const std::string& w, int* out)
{
    if (w.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(w.c_str(), &end, 10);
    if (*end || errno || v < INT_MIN || v > INT_MAX) return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

int orderof(const char* path, int* order, std::string* label)
{
    *order = no_order;
    nxsio_stream s;
    if (nxsio_open(&s, path, 1, 0)) return 1;
    nxsio_skip_bom(&s);
    char line[81];
    bool seen_seq = false, seen_label = false;
    int got;
    while ((got = nxsio_get(&s, line, sizeof line)) > 0) {
        std::string word, next;
        const char* rest = first_word(line, word);
        if (word == "sequence") {
            first_word(rest, next);
            int v;
            if (parse_int(next, &v)) *order = v;
            seen_seq = true;
            if (seen_label) break;
        } else if (word == "label") {
            first_word(rest, next);
            if (!next.empty() && next[0] == '"') next.erase(0, 1);
            if (!next.empty() && next.size() <= 32) *label = next;
            seen_label = true;
            if (seen_seq) break;
        }
    }
    nxsio_close(&s);
    return 0;
}

namespace {

// NAME of a file PREFIX-NAME+suffix (NAME up to its first period, at most 32 characters).
bool stynamematch(const char* file, const char* prefix, const char* suffix, std::string& name)
{
    size_t pl = std::strlen(prefix);
    if (std::strncmp(file, prefix, pl) != 0 || file[pl] != '-') return false;
    const char* n = file + pl + 1;
    const char* dot = std::strchr(n, '.');
    if (!dot || dot == n || dot - n > 32 || std::strcmp(dot, suffix) != 0) return false;
    name.assign(n, dot);
    return true;
}

void savesubname(style_name_list& list, const std::string& name, const std::string& path)
{
    if (list.size() >= max_styles) return;
    for (const style_entry& e : list)
        if (e.name == name) return;
    style_entry e;
    e.name = name;
    e.label = name;
    if (e.label[0] >= 'a' && e.label[0] <= 'z') e.label[0] = static_cast<char>(e.label[0] - 'a' + 'A');
    if (orderof(path.c_str(), &e.order, &e.label)) return;
    list.push_back(std::move(e));
}

void process_dir(style_name_list& list, const std::string& dir, const char* prefix, const char* suffix)
{
    dir_listing dl;
    if (nx_dir_open(&dl, dir.c_str())) return;
    dir_entry ent;
    std::string name;
    while (!nx_dir_next(&dl, 1, &ent)) {
        if (!stynamematch(ent.name, prefix, suffix, name)) continue;
        std::string path = dir;
        if (!path.empty() && path.back() != '/') path += '/';
        path += ent.name;
        if (name.size() >= 2 && name[0] == 'p' && name[1] == '#') {
            int order;
            std::string unused;
            if (orderof(path.c_str(), &order, &unused)) continue;
            std::string rest = name.substr(2);
            for (int i = 1; i <= 15; ++i) {
                if (list.size() >= max_styles) break;
                std::string nm = "p" + std::to_string(i) + rest;
                if (nm.size() > 32) continue;
                bool dup = false;
                for (const style_entry& e : list) dup = dup || e.name == nm;
                if (dup) continue;
                // Without a sequence all fifteen keep the largest order and sort by name.
                const int64_t o64 = static_cast<int64_t>(order) + i - 1;
                int o = order == no_order || o64 > no_order ? no_order : static_cast<int>(o64);
                list.push_back({nm, std::string(1, 'P') + nm.substr(1), o});
            }
            continue;
        }
        if (name.size() >= 2 && name[0] == 'p' && name[1] >= '0' && name[1] <= '9') continue;
        savesubname(list, name, path);
    }
    nx_dir_close(&dl);
}

void sort_subnames(style_name_list& list)
{
    std::stable_sort(list.begin(), list.end(), [](const style_entry& a, const style_entry& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.name < b.name;
    });
}

int register_subnames(const char* obj, const char* prefix, const style_name_list& list, bool labels)
{
    cls_key k = cls_keyofnm(obj);
    if (!k) {
        if (cls_new_instance(&k, obj, "null", 0)) return 1;
    } else if (cls_type(k) != cls_t_class) {
        return 1;
    }
    if (cls_declare_array(k, prefix)) return 1;
    cls_key arr = cls_keyofnm_inclass(k, prefix);
    if (!as_array(arr)) return 1;
    for (size_t i = 0; i < list.size(); ++i)
        if (cls_arr_setstr(arr, static_cast<int64_t>(i), labels ? list[i].label.c_str() : list[i].name.c_str())) return 1;
    return 0;
}

std::string label_name(const char* obj) { return std::string(obj).substr(0, 26) + "_LABEL"; }

int stypop_wrk(const char* obj, const char* prefix)
{
    cls_key k = cls_keyofnm(obj);
    if (k && (cls_type(k) != cls_t_class || cls_keyofnm_inclass(k, prefix))) return 0;
    const char* ado = macptr("S_ADO");
    if (!ado) return 1;
    std::string path = ado;
    style_name_list list;
    list.reserve(64);
    char probe[600], sub[40];
    std::snprintf(probe, sizeof probe, "%s%s", prefix, extension);
    pathgetadosubdir(probe, sub);
    char dir[512];
    const char* pos = nullptr;
    while ((pos = extrpath(dir, path.c_str(), pos))) {
        process_dir(list, dir, prefix, extension);
        std::string d = dir;
        if (!d.empty() && d.back() != '/') d += '/';
        process_dir(list, d + sub, prefix, extension);
    }
    sort_subnames(list);
    if (register_subnames(obj, prefix, list, false)) return 1;
    if (register_subnames(label_name(obj).c_str(), prefix, list, true)) {
        stypopclear(obj);
        return 1;
    }
    return 0;
}

}  // namespace

const char* extrpath(char* dir, const char* list, const char* pos)
{
    const char* p = pos ? pos : list;
    for (;;) {
        while (*p == ' ' || (pos && *p == ';')) ++p;
        if (!*p) return nullptr;
        const char *s, *e;
        if (*p == '"') {
            s = p + 1;
            e = std::strchr(s, '"');
            if (!e) return nullptr;
            p = e + 1;
        } else if (p[0] == '`' && p[1] == '"') {
            s = p + 2;
            e = std::strstr(s, "\"'");
            if (!e) return nullptr;
            p = e + 2;
        } else {
            s = p;
            e = p + std::strcspn(p, " ;");
            p = e;
        }
        if (e - s > 499) return nullptr;
        pos = p;
        if (e == s) {
            if (*p == ';') ++p;
            continue;
        }
        char buf[512];
        std::snprintf(buf, sizeof buf, "%.*s", static_cast<int>(e - s), s);
        mapdirname(buf);
        // An entry naming an unset system directory is passed over.
        if (!buf[0]) continue;
        fixdirectoryorurl(buf);
        // Cut to fit, it would name another directory: the walk ends as for a long entry.
        if (std::strlen(buf) > 499) return nullptr;
        size_t n = std::min<size_t>(std::strlen(buf), 499);
        std::memcpy(dir, buf, n);
        dir[n] = '\0';
        return p;
    }
}

int stypop(const char* obj, const char* prefix)
{
    std::snprintf(extension, sizeof extension, ".style");
    return stypop_wrk(obj, prefix);
}

int stypopext(const char* obj, const char* prefix, const char* suffix)
{
    if (std::strlen(suffix) > 32) return 1;
    std::snprintf(extension, sizeof extension, "%s", suffix);
    int rc = stypop_wrk(obj, prefix);
    std::snprintf(extension, sizeof extension, ".style");
    return rc;
}

void stypopclear(const char* obj)
{
    for (const std::string& nm : {std::string(obj), label_name(obj)}) {
        int t = 0;
        cls_key k;
        cls_find_type_at_top(nm.c_str(), &t, nullptr, &k);
        if (k && cls_type(k) == cls_t_class) cls_unlink_name(nm.c_str(), 0);
    }
}

int stypopstylefile(const char* prefix, const char* name, const char* suffix, char* out)
{
    out[0] = '\0';
    std::string file = std::string(prefix) + "-" + name + suffix;
    char sub[40];
    pathgetadosubdir(file.c_str(), sub);
    static const char* const words[] = {"UPDATES", "BASE", "SITE", "", "PERSONAL", "PLUS", "OLDPLACE"};
    for (int w = 0; w < 7; ++w) {
        char dir[512];
        if (words[w][0]) {
            std::snprintf(dir, sizeof dir, "%s", words[w]);
            mapdirname(dir);
            if (!dir[0] || std::strcmp(dir, words[w]) == 0) continue;
        } else {
            std::snprintf(dir, sizeof dir, "%s", nx_getcd().c_str());
        }
        fixdirectoryorurl(dir);
        for (int insub = 0; insub < 2; ++insub) {
            std::string d = dir;
            if (d.back() != '/') d += '/';
            if (insub) d += std::string(sub) + "/";
            std::string cand = d + file;
            if (cand.size() > 503) continue;
            if (!realfileexists(cand.c_str())) continue;
            std::snprintf(out, 504, "%s", cand.c_str());
            if (w < 2) return 1;
            return dirwriteable(d.c_str(), 0) == 0 ? 3 : 1;
        }
    }
    char personal[512] = "PERSONAL";
    mapdirname(personal);
    if (!personal[0] || std::strcmp(personal, "PERSONAL") == 0) return 0;
    fixdirectoryorurl(personal);
    if (dirwriteable(personal, 0)) {
        std::string d = personal;
        while (d.size() > 1 && d.back() == '/') d.pop_back();
        // mkdir -p without a shell: each missing level in turn.
        for (size_t i = 1; i <= d.size(); ++i)
            if (i == d.size() || d[i] == '/') ::mkdir(d.substr(0, i).c_str(), 0777);
        if (dirwriteable(personal, 0)) return 0;
    }
    std::string cand = std::string(personal) + (personal[std::strlen(personal) - 1] == '/' ? "" : "/") + file;
    if (cand.size() > 503) return 0;
    std::snprintf(out, 504, "%s", cand.c_str());
    return 2;
}

namespace {

// One word of at most 32 characters; false when missing or longer.
bool word32(std::string& w)
{
    w = gettok(prsestd);
    return !w.empty() && w.size() <= 32;
}

bool line_ends()
{
    return gettok(prsestd)[0] == '\0';
}

}  // namespace

int stypopcmd()
{
    std::snprintf(extension, sizeof extension, ".style");
    std::string sub = gettok(prsestd);
    if (sub.empty()) return error(198);
    if (cmdcmp(sub.c_str(), "populate", 3)) {
        std::string obj, prefix, suffix;
        if (!word32(obj) || !word32(prefix)) return error(198);
        std::string more = gettok(prsestd);
        if (!more.empty()) {
            if (more.size() > 32 || !line_ends()) return error(198);
            suffix = more;
        }
        if (has_separator(obj.c_str()) || has_separator(prefix.c_str()) || has_separator(suffix.c_str())) return error(198);
        if (suffix.empty()) stypop(obj.c_str(), prefix.c_str());
        else stypopext(obj.c_str(), prefix.c_str(), suffix.c_str());
        return stopflag ? 1 : 0;
    }
    if (sub == "clear") {
        std::string obj;
        if (!word32(obj) || !line_ends()) return error(198);
        if (has_separator(obj.c_str())) return error(198);
        stypopclear(obj.c_str());
        return stopflag ? 1 : 0;
    }
    if (sub == "stylefile") {
        std::string prefix, name, suffix = ".style";
        if (!word32(prefix) || !word32(name)) return error(198);
        std::string more = gettok(prsestd);
        if (!more.empty()) {
            if (more.size() > 32 || !line_ends()) return error(198);
            suffix = more;
        }
        if (has_separator(prefix.c_str()) || has_separator(name.c_str()) || has_separator(suffix.c_str())) return error(198);
        char out[504];
        int bits = stypopstylefile(prefix.c_str(), name.c_str(), suffix.c_str(), out);
        retval_clear();
        retval_set_scalar("exists", bits & 1 ? 1 : 0);
        retval_set_scalar("updateable", bits & 2 ? 1 : 0);
        if (out[0]) retval_set_local("filename", out);
        return stopflag ? 1 : 0;
    }
    return errline(198, {"stypop:  unrecognized subcmd ", sub.c_str()});
}
