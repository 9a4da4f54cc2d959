// engine/data/langs.cpp: label languages. The current language's labels are the live ones;
// every other language's labels are parked in characteristics:
//   _dta[_lang_list]  the language names, _dta[_lang_c]  the current one,
//   v[_lang_v_L]  v's variable label in L, v[_lang_l_L]  the value label v uses in L,
//   _dta[_lang_v_L]  the dataset label in L.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/cmdutil.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {


constexpr int maxlangs = 100;
constexpr size_t maxlangname = 24;
constexpr size_t maxchartext = 67783;

void out(unsigned char lev, const std::string& text, bool markup = false)
{
    outlev_guard saved(lev);
    if (markup) spoutvml(text.c_str());
    else spout21(text.c_str());
}

void endline(unsigned char lev = 1)
{
    outlev_guard saved(lev);
    newline();
}

// The text of characteristic owner[name]; false when it is not defined.
bool chartext(const char* owner, const char* name, std::string* text)
{
    static std::vector<char> tb(maxchartext + 2);
    char ob[34], nb[34];
    for (void* b = charnext(nullptr, owner, ob, nb, tb.data()); b; b = charnext(b, owner, ob, nb, tb.data()))
        if (std::strcmp(nb, name) == 0) {
            *text = tb.data();
            return true;
        }
    text->clear();
    return false;
}

bool charexists(const char* owner, const char* name)
{
    std::string t;
    return chartext(owner, name, &t);
}

std::vector<std::string> words(const std::string& s)
{
    std::vector<std::string> w;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        size_t e = i;
        while (e < s.size() && s[e] != ' ') ++e;
        if (e > i) w.emplace_back(s.substr(i, e - i));
        i = e;
    }
    return w;
}

std::string vname(const std::string& L) { return "_lang_v_" + L; }
std::string lname(const std::string& L) { return "_lang_l_" + L; }

}  // namespace

// 0 when name is a valid language name; else 198 (with the message when report is set).
int mll_chkname(const char* name, int report)
{
    if (std::strlen(name) <= maxlangname && chkname(name, 0) == 0) return 0;
    return report ? errline(198, {name, " invalid name"}) : 198;
}

static void setinfo(const char* current, const char* list)
{
    charsave("_dta", "_lang_c", current);
    charsave("_dta", "_lang_list", list);
}

void make_clean()
{
    if (!charexists("_dta", "_lang_c") || !charexists("_dta", "_lang_list")) setinfo("default", "default");
}

std::string mll_current()
{
    std::string c;
    chartext("_dta", "_lang_c", &c);
    c.erase(0, c.find_first_not_of(' ') == std::string::npos ? c.size() : c.find_first_not_of(' '));
    if (mll_chkname(c.c_str(), 0) != 0) {
        setinfo("default", "default");
        return "default";
    }
    return c;
}

std::vector<std::string> mll_languages()
{
    std::string s;
    chartext("_dta", "_lang_list", &s);
    std::vector<std::string> names;
    for (auto& w : words(s)) {
        if (static_cast<int>(names.size()) >= maxlangs) break;
        if (mll_chkname(w.c_str(), 0) == 0) names.push_back(w);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string mll_build_langstr(const std::vector<std::string>& names)
{
    if (names.empty()) return "default";
    std::string s;
    for (auto& n : names) {
        if (!s.empty()) s += ' ';
        s += n;
    }
    return s;
}

bool mll_langexists(const std::string& name)
{
    auto l = mll_languages();
    return std::find(l.begin(), l.end(), name) != l.end();
}

bool mll_iscurrent(const std::string& name) { return mll_current() == name; }

int mll_addlanguage(const std::string& name)
{
    auto l = mll_languages();
    if (static_cast<int>(l.size()) >= maxlangs) return 1;
    if (std::find(l.begin(), l.end(), name) != l.end()) return 0;
    l.push_back(name);
    charsave("_dta", "_lang_list", mll_build_langstr(l).c_str());
    return 0;
}

void mll_rmlanguage(const std::string& name)
{
    auto l = mll_languages();
    l.erase(std::remove(l.begin(), l.end(), name), l.end());
    charsave("_dta", "_lang_list", mll_build_langstr(l).c_str());
}

void mll_langrename(const std::string& oldname, const std::string& newname)
{
    auto l = mll_languages();
    std::replace(l.begin(), l.end(), oldname, newname);
    charsave("_dta", "_lang_list", mll_build_langstr(l).c_str());
}

int mll_findnewlang(std::string* out, const std::string& name)
{
    for (auto& l : mll_languages())
        if (l != name) {
            *out = l;
            return 0;
        }
    return 1;
}

void mll_setcurrent(const std::string& name) { charsave("_dta", "_lang_c", name.c_str()); }

void mlc_post(const std::string& L)
{
    const std::string vn = vname(L), ln = lname(L);
    for (int v = 1; v <= nvar; ++v) {
        const char* var = varlist[v - 1];
        const char* lab = ptrvarlab(var);
        std::string text = lab ? lab : "";
        charsave(var, vn.c_str(), text.c_str());
        std::string vl = lbllist[v - 1];
        charsave(var, ln.c_str(), vl.c_str());
    }
    std::string dl = datalbl;
    charsave("_dta", vn.c_str(), dl.c_str());
}

void mlc_copy(const std::string& L)
{
    const std::string vn = vname(L), ln = lname(L);
    std::string t;
    for (int v = 1; v <= nvar; ++v) {
        const char* var = varlist[v - 1];
        chartext(var, vn.c_str(), &t);
        putvarlab(v, t.c_str());
        chartext(var, ln.c_str(), &t);
        if (t.size() > 32) t.clear();
        std::snprintf(lbllist[v - 1], 33, "%s", t.c_str());
    }
    chartext("_dta", vn.c_str(), &t);
    if (t.size() > 80) t.clear();
    std::snprintf(datalbl, sizeof datalbl, "%s", t.c_str());
    newdata = 1;
}

void mlc_clear(const std::string& L)
{
    const std::string vn = vname(L), ln = lname(L);
    for (int v = 1; v <= nvar; ++v) {
        charsave(varlist[v - 1], vn.c_str(), nullptr);
        charsave(varlist[v - 1], ln.c_str(), nullptr);
    }
    charsave("_dta", vn.c_str(), nullptr);
}

void mlc_clear_current()
{
    for (int v = 1; v <= nvar; ++v) {
        putvarlab(v, nullptr);
        lbllist[v - 1][0] = '\0';
    }
    datalbl[0] = '\0';
    newdata = 1;
}

bool vallabinuse(const char* lblname)
{
    for (int i = 0; i < nvar; ++i)
        if (std::strcmp(lbllist[i], lblname) == 0) return true;
    std::string list;
    chartext("_dta", "_lang_list", &list);
    if (words(list).size() < 2) return false;
    static std::vector<char> tb(maxchartext + 2);
    char ob[34], nb[34];
    for (void* b = charnext(nullptr, nullptr, ob, nb, tb.data()); b; b = charnext(b, nullptr, ob, nb, tb.data())) {
        if (std::strncmp(nb, "_lang_l_", 8) != 0) continue;
        auto w = words(tb.data());
        if (!w.empty() && w[0].size() <= 32 && w[0] == lblname) return true;
    }
    return false;
}

namespace {

void nowcurrent(const std::string& L)
{
    out(1, "(");
    out(1, "language ");
    out(0, L);
    out(1, " now current language)");
    endline();
}

int lablang_set(const std::string& L)
{
    const std::string cur = mll_current();
    if (cur == L) {
        out(1, "(");
        out(0, L);
        out(1, " already current language)");
        endline();
        return 0;
    }
    if (!mll_langexists(L)) return errline(111, {"language ", L.c_str(), " not defined"});
    mlc_post(cur);
    mlc_copy(L);
    mlc_clear(L);
    mll_setcurrent(L);
    return 0;
}

int lablang_new(const std::string& L, bool copy)
{
    if (mll_langexists(L)) return errline(110, {"language ", L.c_str(), " already exists"});
    if (mll_addlanguage(L)) return errline(1000, {"cannot create new language; too many languages"});
    const std::string cur = mll_current();
    mlc_post(cur);
    mlc_clear(L);
    mll_setcurrent(L);
    if (!copy) mlc_clear_current();
    nowcurrent(L);
    return 0;
}

int lablang_rename(const std::string& L)
{
    if (mll_langexists(L)) return errline(110, {"language ", L.c_str(), " already exists"});
    const std::string old = mll_current();
    mll_langrename(old, L);
    mll_setcurrent(L);
    mlc_clear(L);
    out(1, "(");
    out(1, "language ");
    out(0, old);
    out(1, " renamed ");
    out(0, L);
    out(1, ")");
    endline();
    return 0;
}

int lablang_delete(const std::string& L)
{
    if (!mll_langexists(L)) return errline(111, {"language ", L.c_str(), " not defined"});
    if (mll_iscurrent(L)) {
        std::string other;
        if (mll_findnewlang(&other, L))
            return errline(119, {"language ", L.c_str(), " is the only language defined;", " it may not be deleted"});
        mlc_copy(other);
        mlc_clear(other);
        mll_setcurrent(other);
        nowcurrent(other);
    }
    mll_rmlanguage(L);
    mlc_clear(L);
    return 0;
}

int lablang_query()
{
    const auto langs = mll_languages();
    const std::string cur = mll_current();
    endline();
    out(1, "{title:Language for variable and value labels}", true);
    endline();
    endline();
    if (langs.size() <= 1) {
        out(1, "{p 4 4}", true);
        out(1, "In this dataset, value and variable labels have been defined in only one language:  ");
        out(0, langs.empty() ? cur : langs[0]);
        endline();
        out(1, "{p_end}", true);
        endline();
        endline();
    } else {
        out(1, "    Available languages:");
        endline();
        for (auto& l : langs) {
            out(0, "            " + l);
            endline(0);
            if (stopflag) return 1;
        }
        endline();
        out(1, "{col 5}Currently set is:{col 37}", true);
        out(0, ". label language " + cur);
        endline();
        endline();
        out(1, "{col 5}To select different language:{col 37}", true);
        out(0, ". label language <{it:name}>", true);
        endline();
        endline();
    }
    out(1, "{col 5}To create new language:{col 37}", true);
    out(0, ". label language <{it:name}>, new", true);
    endline();
    out(1, "{col 5}To rename current language:{col 37}", true);
    out(0, ". label language <{it:name}>, rename", true);
    endline();
    retval_clear();
    retval_set_scalar("k", static_cast<double>(langs.size()));
    retval_set_local("language", cur.c_str());
    retval_set_local("languages", mll_build_langstr(langs).c_str());
    return 0;
}

}  // namespace

int lablang()
{
    std::string name = gettok(prsestd);
    if (name == ",") {
        ungettok();
        name.clear();
    }
    if (!name.empty())
        if (int rc = mll_chkname(name.c_str(), 1)) return rc;
    if (int rc = parse_optsonly()) return rc;
    const int ren = findopt("rename", 3, 0);
    const int isnew = findopt("new", 3, 0);
    const int copy = findopt("copy", 4, 0);
    const int del = findopt("delete", 6, 0);
    if (int rc = chkopt()) return rc;
    if (ren + isnew + del > 1) return errline(198, {"options -delete-, -new-, and -rename- may be not be combined"});
    if (copy && !isnew) return errline(198, {"option -copy- may only be specified with option -new-"});
    make_clean();
    if (name.empty()) return lablang_query();
    int rc = isnew ? lablang_new(name, copy != 0)
             : ren ? lablang_rename(name)
             : del ? lablang_delete(name)
                   : lablang_set(name);
    if (!rc) bump_updata();   // the labels in force, and the languages kept, are the data's
    return rc;
}
