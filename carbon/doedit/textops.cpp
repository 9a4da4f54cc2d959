// carbon/doedit/textops.cpp: the Do-file Editor's rules on plain text.
#include "carbon/doedit/textops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace doedit_ops {
namespace {

bool opening(char c) { return c == '(' || c == '[' || c == '{'; }
bool closing(char c) { return c == ')' || c == ']' || c == '}'; }

}  // namespace

int bmatch1(const char* text, long* pos)
{
    long p = *pos;
    if (p < 0 || p > static_cast<long>(std::strlen(text))) return 0;
    char c = text[p];
    if (opening(c)) {
        int depth = 1;
        for (long i = p + 1; text[i]; ++i) {
            if (opening(text[i])) ++depth;
            else if (closing(text[i]) && --depth == 0) {
                *pos = i;
                return 1;
            }
        }
    } else if (closing(c)) {
        int depth = 1;
        for (long i = p - 1; i >= 0; --i) {
            if (closing(text[i])) ++depth;
            else if (opening(text[i]) && --depth == 0) {
                *pos = i;
                return 1;
            }
        }
    }
    return 0;
}

int bmatch2(const char* text, long* s, long* e)
{
    const long n = static_cast<long>(std::strlen(text));
    for (long i = *s - 1, j = *e; !(i < 0 && j >= n); --i, ++j) {
        long k = i, m = j;
        bool left = i >= 0 && i < n && opening(text[i]) && bmatch1(text, &k) && k >= *e;
        bool right = j >= 0 && j < n && closing(text[j]) && bmatch1(text, &m) && m <= *s;
        if (!left && !right) continue;
        // Both found in the same step: the shorter pair, the left one on a tie.
        if (right && (!left || k - i > j - m)) {
            *s = m;
            *e = j + 1;
        } else {
            *s = i;
            *e = k + 1;
        }
        return 1;
    }
    return 0;
}

int line_of(const QString& text, int offset)
{
    int line = 0;
    const int end = std::min<int>(offset, static_cast<int>(text.size()));
    for (int i = 0; i < end; ++i)
        if (text[i] == QLatin1Char('\n')) ++line;
    return line;
}

int line_start(const QString& text, int line)
{
    int p = 0;
    for (int l = 0; l < line; ++l) {
        int nl = static_cast<int>(text.indexOf(QLatin1Char('\n'), p));
        if (nl < 0) return static_cast<int>(text.size());
        p = nl + 1;
    }
    return p;
}

int line_end(const QString& text, int line)
{
    int nl = static_cast<int>(text.indexOf(QLatin1Char('\n'), line_start(text, line)));
    return nl < 0 ? static_cast<int>(text.size()) : nl + 1;
}

int count_lines(const QString& text)
{
    if (text.isEmpty()) return 0;
    return static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
}

int line_number(const QString& text, int sel_start)
{
    if (text.isEmpty()) return 1;
    return line_of(text, sel_start) + 1;
}

void selection_lines(const QString& text, int s, int e, int* first, int* last)
{
    *first = line_of(text, s);
    *last = e > s && e > 0 && e <= text.size() && text[e - 1] == QLatin1Char('\n') ? line_of(text, e - 1) : line_of(text, e);
}

int shift_left_count(const QString& line, int tabsize)
{
    if (line.startsWith(QLatin1Char('\t'))) return 1;
    int n = 0;
    while (n < line.size() && n < tabsize && line[n] == QLatin1Char(' ')) ++n;
    return n;
}

QString change_case(const QString& text)
{
    int score = 0;
    for (QChar c : text) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ++score;
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) --score;
    }
    QString out = text;
    for (QChar& c : out) {
        if (score < 0 && c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
        else if (score > 0 && c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() - 'A' + 'a');
    }
    return out;
}

QString leading_blanks(const QString& line)
{
    int n = 0;
    while (n < line.size() && (line[n] == QLatin1Char(' ') || line[n] == QLatin1Char('\t'))) ++n;
    return line.left(n);
}

bool perform_search(const QString& text, int start, const QString& find, bool match_case, bool backwards,
                    bool wrap, int* found_start, int* found_end)
{
    const int n = static_cast<int>(text.size());
    if (find.isEmpty() || n == 0) return false;
    start = std::clamp(start, 0, n);
    const Qt::CaseSensitivity cs = match_case ? Qt::CaseSensitive : Qt::CaseInsensitive;
    int p = -1;
    if (!backwards) {
        p = static_cast<int>(text.indexOf(find, start, cs));
        // Every position once: the one just before the start too.
        if (p < 0 && wrap) {
            p = static_cast<int>(text.indexOf(find, 0, cs));
            if (p >= start) p = -1;
        }
    } else {
        if (start > 0) p = static_cast<int>(text.lastIndexOf(find, start - 1, cs));
        if (p < 0 && wrap) {
            p = static_cast<int>(text.lastIndexOf(find, n - 1, cs));
            if (p <= start) p = -1;
        }
    }
    if (p < 0) return false;
    *found_start = p;
    *found_end = p + static_cast<int>(find.size());
    return true;
}

QString text_to_write(const QString& text, int mode, int s, int e, char eol)
{
    int from = 0, to = static_cast<int>(text.size());
    if (mode == range_selection) {
        int first = 0, last = 0;
        selection_lines(text, s, e, &first, &last);
        from = line_start(text, first);
        to = line_end(text, last);
    } else if (mode == range_bottom) {
        from = line_start(text, line_of(text, s));
    }
    QString out = text.mid(from, to - from);
    if (out.isEmpty()) return out;
    const QChar end = QLatin1Char(eol == '\r' ? '\r' : '\n');
    if (end != QLatin1Char('\n')) out.replace(QLatin1Char('\n'), end);
    if (!out.endsWith(end)) out += end;
    return out;
}

int snap_extent(int outer, int frame, double cell)
{
    if (cell <= 0) return outer;
    double inner = std::max(0, outer - frame);
    // Rounded up to the pixel, so that the whole cells counted still fit.
    return static_cast<int>(std::ceil(std::floor(inner / cell) * cell)) + frame;
}

int wheel_amount(int page, int delta, bool command, bool option, bool control)
{
    int amount = command ? page * delta : option ? page * delta / 2 : control ? page * delta / 4 : 0;
    return amount ? amount : delta;
}

QString undo_title(int kind, bool redo)
{
    static const char* const names[] = {"", "Typing", "Cut", "Paste", "Clear", "Drag", "Style Change",
                                        "Format", "Backspace", "Forward Delete", "Case Change", "Resize"};
    QString word = QLatin1String(redo ? "Redo" : "Undo");
    if (kind <= 0) return QStringLiteral("Can't ") + word;
    if (kind > 12 || kind == 1) return word;
    return word + QLatin1Char(' ') + QLatin1String(names[kind - 1]);
}

}  // namespace doedit_ops
