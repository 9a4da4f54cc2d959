// gui/copytext.cpp: copying a text window's selection as text, table or HTML table.
#include "gui/copytext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "gui/winrec.h"

unsigned char iscopying = 0;

void tableinitialize(char* mask) { std::memset(mask, ' ', table_cols); }

void tablefindtabs(char* mask, const char* text, int len, int barflag)
{
    bool rule = len > 0 && text[0] == '-';
    for (int k = 0; k < len && k < table_cols; ++k) {
        char c = text[k];
        if (c == ' ') continue;
        if ((c == '+' || c == '-') && rule) continue;
        if (c == '|' && barflag != 2) continue;
        mask[k] = '.';
    }
}

void tablebuildtabs(const char* mask, char* tabs)
{
    for (int k = 0; k < table_cols; ++k) {
        if (mask[k] != ' ') tabs[k] = 0;
        else tabs[k] = k > 0 && mask[k - 1] != ' ' ? 1 : 2;
    }
}

int tablemaketabs(const char* tabs, char* text, int len, int barflag)
{
    std::string in(text, static_cast<size_t>(len));
    bool field_start = true, in_blanks = true;
    int run = -1;   // where the pending run of blanks began
    bool rule = len >= 2 && in[0] == '-' && in[1] == '-';
    int i = 0;
    for (int k = 0; k < len; ++k) {
        char c = in[static_cast<size_t>(k)];
        if (c != '+' && c != '-' && c != '|') rule = false;
        bool stop = k < table_cols && tabs[k] == 1;
        if (c == '|') {
            bool before_blank = k > 0 && in[static_cast<size_t>(k - 1)] == ' ';
            bool after_blank = k + 1 < len && in[static_cast<size_t>(k + 1)] == ' ';
            bool free = (k == 0 && after_blank) || (k == len - 1 && before_blank) || (before_blank && after_blank);
            if (barflag == 1 || (barflag == 3 && free)) continue;
            field_start = in_blanks = false;
            run = -1;
            text[i++] = c;
            continue;
        }
        if ((c == '+' || c == '-') && rule) {
            if (stop) text[i++] = '\t';
            continue;
        }
        if (stop && k != len - 1) {
            if ((field_start || in_blanks) && run >= 0) i = run;
            text[i++] = '\t';
            field_start = true;
            run = -1;
            continue;
        }
        if (c == ' ') {
            if ((field_start && run < 0) || !in_blanks) run = i;
            in_blanks = true;
            text[i++] = c;
            continue;
        }
        in_blanks = false;
        if (field_start && run >= 0) i = run;
        field_start = false;
        run = -1;
        text[i++] = c;
    }
    return i;
}

void replace_tok(std::string& text, const char* placeholder, long number)
{
    size_t at = text.find(placeholder);
    if (at == std::string::npos) return;
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.10ld", number);
    text.replace(at, std::strlen(placeholder), digits, 10);
}

std::string texttohtml(const std::string& text, char eol)
{
    std::string out =
        "Version:0.9\r\nStartHTML:aaaaaaaaaa\r\nEndHTML:xxxxxxxxxx\r\nStartFragment:zzzzzzzzzz\r\n"
        "EndFragment:cccccccccc\r\n";
    long header = static_cast<long>(out.size());
    out += "<HTML><BODY><!--StartFragment--><TABLE BORDER><tr><td>";
    for (size_t k = 0; k < text.size(); ++k) {
        char c = text[k];
        if (c == '\t') {
            if (k + 1 < text.size() && text[k + 1] == ' ') ++k;
            if (!(k + 1 < text.size() && text[k + 1] == eol)) out += "</td><td>";
        } else if (c == eol) {
            if (k + 1 < text.size()) out += "</td></tr><tr><td>";
        } else {
            out += c;
        }
    }
    out += "</td></tr></TABLE><!--EndFragment--></BODY></HTML>";
    replace_tok(out, "aaaaaaaaaa", header);
    replace_tok(out, "xxxxxxxxxx", static_cast<long>(out.size()));
    replace_tok(out, "zzzzzzzzzz", static_cast<long>(out.find("<TABLE")) - 1);
    replace_tok(out, "cccccccccc", static_cast<long>(out.find("<!--EndFragment-->")) - 1);
    return out;
}

bool wi_selection_range(const wininfodf* wi, int* first, int* from, int* last, int* to)
{
    if (!wi->selon || wi->anchorline < 0 || wi->endline < 0) return false;
    int l1 = wi->anchorline, c1 = wi->anchorcol, l2 = wi->endline, c2 = wi->endcol;
    if (l1 > l2 || (l1 == l2 && c1 > c2)) {
        std::swap(l1, l2);
        std::swap(c1, c2);
    }
    *first = l1;
    *last = l2;
    *from = std::clamp(c1, 0, 255);
    *to = std::clamp(c2, 0, 255);
    return true;
}

namespace {

// The piece of line L the selection covers, line-drawing codes as plain characters; false when
// the store no longer holds the line.
bool piece_of(wininfodf* wi, int l, int first, int from, int last, int to, std::string* out)
{
    const packaged_line* line = wi_line(wi, l);
    if (!line) return false;
    std::string text(tpl_text(line), static_cast<size_t>(tpl_textlen(line)));
    tpl_make_ascii(tpl_runs(line), text.data());
    int n = static_cast<int>(text.size());
    int end = n;
    if (l == last) end = std::min(n, to + 1);
    int start = l == first ? std::min(n, from) : 0;
    *out = start < end ? text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)) : std::string();
    return true;
}

}  // namespace

std::string wi_selection_bytes(wininfodf* wi, int mode, const wi_copy_form& form)
{
    int first = 0, from = 0, last = 0, to = 0;
    if (!wi_selection_range(wi, &first, &from, &last, &to)) return "";
    bool table = mode == 1 || mode == 2;
    char mask[table_cols], tabs[table_cols];
    std::string piece;
    if (table) {
        tableinitialize(mask);
        for (int l = last; l >= first; --l)
            if (piece_of(wi, l, first, from, last, to, &piece))
                tablefindtabs(mask, piece.data(), static_cast<int>(piece.size()), form.barflag);
        tablebuildtabs(mask, tabs);
    }
    std::string out;
    for (int l = first; l <= last; ++l) {
        if (!piece_of(wi, l, first, from, last, to, &piece)) continue;
        if (table) piece.resize(static_cast<size_t>(tablemaketabs(tabs, piece.data(), static_cast<int>(piece.size()), form.barflag)));
        out += piece;
        if (last > first) out += form.eol;
    }
    return out;
}

void wi_to_clipboard(wininfodf* wi, int mode, const wi_copy_form& form)
{
    if (!wi || !wi->selon || iscopying || mode < 0 || mode > 2) return;
    iscopying = 1;
    std::string bytes = wi_selection_bytes(wi, mode, form);
    if (!bytes.empty()) {
        std::string utf8;
        append_utf8(utf8, bytes, 0, bytes.size(), vmlcharset);
        auto* data = new QMimeData;
        data->setText(QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())));
        if (mode == 2) {
            std::string html = texttohtml(utf8, form.eol);
            data->setHtml(QString::fromUtf8(html.data(), static_cast<int>(html.size())));
        }
        QApplication::clipboard()->setMimeData(data);
    }
    iscopying = 0;
}
