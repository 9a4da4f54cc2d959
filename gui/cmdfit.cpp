// gui/cmdfit.cpp: the Command window's height follows the lines of its text (see cmdfit.h).
#include "gui/cmdfit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include "gui/driver.h"
#include "gui/frames.h"
#include "gui/screen.h"

bool arrow_recalls(const QPlainTextEdit* view, bool up)
{
    const QTextCursor c = view->textCursor();
    const QTextBlock b = c.block();
    int line = 0, lines = 1;
    if (const QTextLayout* l = b.layout(); l && l->lineCount() > 0) {
        lines = l->lineCount();
        if (const QTextLine t = l->lineForTextPosition(c.positionInBlock()); t.isValid()) line = t.lineNumber();
    }
    return up ? !b.previous().isValid() && line == 0 : !b.next().isValid() && line == lines - 1;
}

command_growth growth_for(int need, const QRect& user_frame, const QRect& within)
{
    if (need <= 0) return {};
    command_growth g;
    g.down = std::clamp(within.bottom() - user_frame.bottom(), 0, need);
    g.up = std::clamp(user_frame.top() - within.top(), 0, need - g.down);
    return g;
}

namespace {

// The lines a plain text view holds, its wrapped lines counted (counting stops past `most`).
int text_lines(const QPlainTextEdit* view, int most)
{
    QAbstractTextDocumentLayout* layout = view->document()->documentLayout();
    int n = 0;
    for (QTextBlock b = view->document()->begin(); b.isValid() && n <= most; b = b.next()) {
        layout->blockBoundingRect(b);   // lays the block out at the view's width
        n += std::max(1, b.layout()->lineCount());
    }
    return std::max(1, n);
}

// The height of a line of the view's text, as laid out.
double line_height(const QPlainTextEdit* view)
{
    const QTextBlock b = view->document()->begin();
    view->document()->documentLayout()->blockBoundingRect(b);   // lays it out
    const QTextLayout* l = b.layout();
    const double h = l->lineCount() ? l->boundingRect().height() / l->lineCount() : 0;
    return h > 0 ? h : QFontMetricsF(view->font()).lineSpacing();
}

// The height of the view's inside that shows `lines` lines whole, with no scrolling: the
// document's margin above and below them, and the pixel the view's scroll range keeps clear.
int view_height_for(const QPlainTextEdit* view, int lines)
{
    return static_cast<int>(std::ceil(lines * line_height(view) + 2 * view->document()->documentMargin())) + 1;
}

// For the dump: "lines: N shown F-L", the lines the view shows whole (wrapped lines counted).
std::string shown_lines(const QPlainTextEdit* view)
{
    const int height = view->viewport()->height();
    int total = 0, first = 0, last = 0;
    QAbstractTextDocumentLayout* layout = view->document()->documentLayout();
    for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next()) {
        layout->blockBoundingRect(b);
        const QTextLayout* l = b.layout();
        const QRect start = view->cursorRect(QTextCursor(b));
        for (int i = 0; i < std::max(1, l->lineCount()); ++i) {
            ++total;
            const double top = start.top() + (l->lineCount() ? l->lineAt(i).y() - l->lineAt(0).y() : 0);
            const double bottom = top + (l->lineCount() ? l->lineAt(i).height() : start.height());
            if (top >= 0 && bottom <= height) {
                if (!first) first = total;
                last = total;
            }
        }
    }
    return " lines: " + std::to_string(total) + " shown " + std::to_string(first) + "-" + std::to_string(last);
}

}  // namespace

command_fit::command_fit(QPlainTextEdit* view, QWidget* window) : QObject(window), view_(view), window_(window)
{
    connect(view, &QPlainTextEdit::textChanged, this, [this] { refit(); });
    if (driver_on()) {
        text_view_hooks h;
        h.dump = [view](std::vector<std::string>& lines) { lines.push_back(shown_lines(view)); };
        driver_set_text_view(view, std::move(h));
    }
}

QRect command_fit::user_geometry() const
{
    return window_->geometry().adjusted(0, growth_.up, 0, -growth_.down);
}

void command_fit::resized(const QResizeEvent* e)
{
    const int h = e->size().height();
    auto it = std::find_if(asked_.begin(), asked_.end(), [h](const auto& a) { return a.first == h; });
    if (it != asked_.end()) {
        growth_ = it->second;
        asked_.erase(asked_.begin(), it + 1);
        return;
    }
    if (e->oldSize().height() == h) {
        // Only narrower or wider: the text wraps anew, and a grown window follows it.
        if (grown()) QTimer::singleShot(0, this, [this] { refit(); });
        return;
    }
    growth_ = {};
    asked_.clear();
}

void command_fit::refit()
{
    if (!window_->isVisible()) return;
    const int count = text_lines(view_, command_fit_lines);
    const int lines = std::min(count, command_fit_lines);
    const int user_view = view_->viewport()->height() - growth_.up - growth_.down;
    // The lines the user's frame shows whole from the top (a window of one line may show it with
    // less room below it than the margin).
    const double height = line_height(view_);
    const int holds = static_cast<int>((user_view - view_->document()->documentMargin()) / height);
    const int need = lines > holds ? view_height_for(view_, lines) - user_view : 0;
    apply(growth_for(need, user_geometry().marginsAdded(wm_frame_margins(window_)), layout_visible_screen()));
    show_first_line(count);
}

void command_fit::release()
{
    if (grown()) apply({});
}

void command_fit::apply(command_growth g)
{
    const QRect user = user_geometry();
    const QRect target(user.x(), user.y() - g.up, user.width(), user.height() + g.up + g.down);
    if (target == window_->geometry()) {
        growth_ = g;
        return;
    }
    if (target.height() == window_->height()) {
        // The same height elsewhere: no resize answers it.
        growth_ = g;
    } else {
        asked_.emplace_back(target.height(), g);
        note_requested_size(window_, target.size());
    }
    window_->setGeometry(target);
}

void command_fit::show_first_line(int lines)
{
    // All of the text in sight: from its first line (a paste leaves the view at its last).
    if (view_height_for(view_, lines) <= view_->viewport()->height())
        view_->verticalScrollBar()->setValue(0);
    else
        view_->ensureCursorVisible();
}
