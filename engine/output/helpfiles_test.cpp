// engine/output/helpfiles_test.cpp: help asked for by a name that has an entry on a page of
// several (a function, a return code, an alias with its marker) opens there; the search lists
// the records a word names first, with links to their help.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "tests/support/engine_fixture.h"

namespace {

class HelpEntries : public testing::Test {
protected:
    nxtest::scratch_dir scratch{"nxhelpentries"};
    void SetUp() override
    {
        vml_results_open();
        std::ofstream("fam.nxhlp") << "{veml}\nfam top\nline 1\nline 2\n{marker f_twice}{...}\ntwice(x) doubles\n"
                                      "line 3\n{marker mf_half}{...}\nhalf(x) halves\n{marker f_cmdw}{...}\ncmdw(x) too\n"
                                      "line 4\n";
        std::ofstream("cmdw.nxhlp") << "{veml}\ncmdw page\n";
        std::ofstream("rc.nxhlp") << "{veml}\nrc top\n{marker r601}{...}\n601 file not found\n602 nothing\n";
        std::ofstream("fhelp_alias.maint") << "f_twice fam\nf_cmdw fam\n";
        std::ofstream("mhelp_alias.maint") << "mf_half fam\n";
        run("global S_ADO \".\"");
    }
    void TearDown() override { run("macro drop S_ADO"); }
    int run(const std::string& line, std::string* out = nullptr)
    {
        c_outlev = 0;
        s_outlev = 0;
        return nxtest::run_line(line, out);
    }
    // The first lines help shows for a topic.
    std::vector<std::string> first_lines(const std::string& topic, size_t n = 3)
    {
        std::string out;
        EXPECT_EQ(run("chelp " + topic, &out), 0) << topic;
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string l; lines.size() < n && std::getline(in, l);) lines.push_back(l);
        return lines;
    }
};

TEST_F(HelpEntries, NamesOpenTheirPageAtTheirEntry)
{
    using lines = std::vector<std::string>;
    struct row {
        const char* topic;
        lines shown;
        const char* marker;   // what the Viewer scrolls to
    } rows[] = {
        // A function without its parentheses, an expression function's, then Lumo's.
        {"twice", {"(from the entry for twice; help fam shows the whole page)", "twice(x) doubles", "line 3"}, "f_twice"},
        {"twice()", {"(from the entry for twice(); help fam shows the whole page)", "twice(x) doubles", "line 3"}, "f_twice"},
        {"lumo half", {"(from the entry for lumo half; help fam shows the whole page)", "half(x) halves", "cmdw(x) too"},
         "mf_half"},
        {"half", {"(from the entry for half; help fam shows the whole page)", "half(x) halves", "cmdw(x) too"}, "mf_half"},
        // A command that is also a function: its own page, pointing to the function.
        {"cmdw", {"(for the function, see cmdw())", "", "cmdw page"}, ""},
        {"cmdw()", {"(from the entry for cmdw(); help fam shows the whole page)", "cmdw(x) too", "line 4"}, "f_cmdw"},
        // Return codes: the entry rN of the page of return codes, or its top with a line saying so.
        {"r(601)", {"(from the entry for r(601); help rc shows the whole page)", "601 file not found", "602 nothing"},
         "r601"},
        {"601", {"(from the entry for 601; help rc shows the whole page)", "601 file not found", "602 nothing"}, "r601"},
        {"r(602)", {"(the return code r(602) has no entry of its own here)", "", "rc top"}, ""},
        // A marker asked for; one the page does not have opens the top.
        {"fam##f_twice", {"(from the entry for f_twice; help fam shows the whole page)", "twice(x) doubles", "line 3"},
         "f_twice"},
        {"fam##nosuch", {"", "fam top", "line 1"}, ""},
        {"fam", {"", "fam top", "line 1"}, ""},
    };
    for (const row& r : rows) {
        EXPECT_EQ(first_lines(r.topic), r.shown) << r.topic;
        EXPECT_EQ(help_opened.marker, r.marker) << r.topic;
    }
    // Not found stays as it was.
    EXPECT_EQ(first_lines("nosuch", 2), (lines{"help for nosuch not found", "try help contents or search nosuch"}));
    EXPECT_EQ(first_lines("r(12)", 2), (lines{"(the return code r(12) has no entry of its own here)", ""}));
}

struct pager_probe {
    std::vector<std::string> shown;
    int asked = 0;
};

long probe_renderer(void* user, const packaged_line* line, int code)
{
    auto* p = static_cast<pager_probe*>(user);
    if (code == 1 && line) p->shown.push_back(tpl_describe(line, true));
    if (code == 5) return ++p->asked == 2 ? 98 : 32;   // "b" at the second -more-
    return 0;
}

// The lines a request shows in a context of its own, with their links and tags.
std::vector<std::string> shown_by(const std::string& line, int more_lines)
{
    pager_probe probe;
    vml_context* show = vmlopen();
    EXPECT_NE(show, nullptr);
    if (!show) return {};
    vmlset_user(show, probe_renderer, &probe);
    vmlset_morelines(show, more_lines);
    vml_context* saved = vml_cur;
    vml_cur = show;
    c_outlev = s_outlev = 0;
    nxtest::run_line(line);
    vml_cur = saved;
    vmlclose(show);
    return probe.shown;
}

// Shown from the entry, paging backwards reaches the lines before it.
TEST_F(HelpEntries, PagingBackFromTheEntryShowsWhatCameBefore)
{
    {
        std::ofstream f("long.nxhlp");
        f << "{veml}\n";
        for (int i = 1; i <= 20; ++i) f << (i == 12 ? "{marker f_long}{...}\n" : "") << "line " << i << "\n";
    }
    std::ofstream("fhelp_alias.maint") << "f_long long\n";
    std::vector<std::string> got = shown_by("chelp long()", 3);
    // The note, lines 12 and 13 (a pause after 3), lines 14-16 (a second pause, answered b):
    // two empty lines and the text again from two pages back, before the entry.
    std::vector<std::string> want = {
        "{txt}(from the entry for {hi}long(){txt}; {link}help long{txt} shows the whole page) @28-37:12:long",
        "{txt}line 12 #f_long", "{txt}line 13", "{txt}line 14", "{txt}line 15", "{txt}line 16", "", "", "{txt}line 10",
        "{txt}line 11", "{txt}line 12 #f_long"};
    ASSERT_GE(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << i;
    EXPECT_EQ(got.back(), "{txt}line 20");
    // A page whose entry line never comes is shown whole from its top.
    std::ofstream("long.nxhlp") << "{veml}\n{* {marker f_long} only in a comment}{...}\nline 1\nline 2\n";
    got = shown_by("chelp long()", 0);
    EXPECT_EQ(got, (std::vector<std::string>{"", "{txt}line 1", "{txt}line 2"}));
}

// The records a search word names come first, then those with the word in their title, each
// group in the order of the file; the entry's names and "(help topic)" link to the help.
TEST_F(HelpEntries, SearchListsTheRecordsAWordNamesFirstWithLinks)
{
    std::ofstream("fix.key") << ".e [help] _alpha\n.t a helper for programs\n.o _alpha\n.k regression r(601)\n\n"
                                ".e [help] beta\n.t linear regression\n.o beta\n.k regression\n\n"
                                ".e [help] _regress, _regress2\n.t least squares\n.o _regress\n.k regression\n\n"
                                ".e [help] use\n.t load a dataset\n.o use\n.k use r(601)\n\n"
                                ".e [help] rc\n.t return codes\n.o r(601)\n.k r(601)\n.x file not found\n";
    auto listed = [](const std::vector<std::string>& lines) {
        std::vector<std::string> first;
        const std::string head = "{txt}[help]  {link}";
        for (const std::string& l : lines)
            if (l.compare(0, head.size(), head) == 0) first.push_back(l.substr(head.size(), l.find('{', head.size()) - head.size()));
        return first;
    };
    std::vector<std::string> got = shown_by("search regression, using(fix.key)", 0);
    EXPECT_EQ(listed(got), (std::vector<std::string>{"_regress, _regress2", "beta", "_alpha"}));
    bool entry_link = false, help_link = false;
    for (const std::string& l : got) {
        entry_link |= l.find("{link}_regress, _regress2{txt}") != std::string::npos && l.find(" @8-27:12:_regress") != std::string::npos;
        help_link |= l.find("(help {link}_regress{txt})") != std::string::npos && l.find(" @14-22:12:_regress") != std::string::npos;
    }
    EXPECT_TRUE(entry_link && help_link) << testing::PrintToString(got);
    // The record whose help is the code's entry comes before those that only list the code, and
    // its text follows it.
    got = shown_by("search r(601), using(fix.key)", 0);
    EXPECT_EQ(listed(got), (std::vector<std::string>{"rc", "_alpha", "use"}));
    bool link = false, text = false;
    for (size_t i = 0; i + 2 < got.size(); ++i)
        if (got[i].find("[help]  {link}rc{txt}") != std::string::npos) {
            link = got[i].find(":12:r(601)") != std::string::npos;
            text = got[i + 2] == "{txt}file not found";
        }
    EXPECT_TRUE(link && text) << testing::PrintToString(got);
}

}  // namespace
