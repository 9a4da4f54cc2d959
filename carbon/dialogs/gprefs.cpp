// carbon/dialogs/gprefs.cpp: `oldgprefs`, the graph preferences dialog: four panels over the
// screen, printer and picture records and the scheme table, edited in place; Cancel and Revert
// put back the copies taken when it opened, and OK redraws every graph window.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <cstdio>
#include <cstring>

#include "carbon/app/alerts.h"
#include "carbon/controls/constructors.h"
#include "carbon/dialogs/gprefs_fields.h"
#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/gprefs.h"
#include "gui/driver.h"

namespace carbon::gprefsdlg {

bool read_size(const std::string& text, double* out)
{
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (!end || *end != '\0' || !(v == v)) return false;
    *out = v;
    return true;
}

bool read_whole(const std::string& text, int lo, int hi, int* out)
{
    if (text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (!end || *end != '\0' || v < lo || v > hi) return false;
    *out = static_cast<int>(v);
    return true;
}

const int symmag_slot[8] = {0, 1, 3, 5, 7, 2, 4, 6};

namespace {

int oldtabPanel2 = 1;
int cs = 0;
bool have_place = false;
QPoint dlgpt;

const char* const scheme_names[6] = {"blackbg", "whitebg", "monochrome", "custom1", "custom2", "custom3"};
const char* const tab_titles[4] = {"Screen", "Printer", "Picture", "Schemes"};

struct records {
    gsch_screen_prefs scr;
    gsch_printer_prefs prn;
    gsch_picture_prefs wmf;
    gsch_scheme schemes[6];
};

records take()
{
    records r{gsch_scr, gsch_prn, gsch_wmf, {}};
    std::memcpy(r.schemes, gsch, sizeof r.schemes);
    return r;
}

void put_back(const records& r, int panel)
{
    if (panel == 0 || panel == 1) gsch_scr = r.scr;
    if (panel == 0 || panel == 2) gsch_prn = r.prn;
    if (panel == 0 || panel == 3) gsch_wmf = r.wmf;
    if (panel == 0 || panel == 4) std::memcpy(gsch, r.schemes, sizeof r.schemes);
}

QString fmt3(double v) { return QString::asprintf("%.3f", v); }

// A swatch: the pen's colour framed in black.
class swatch : public QWidget {
public:
    swatch(QWidget* parent, int pen) : QWidget(parent), pen_(pen) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int* c = gsch[cs].pen[pen_];
        p.fillRect(rect().adjusted(1, 1, -1, -1), QColor(c[0], c[1], c[2]));
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    int pen_;
};

ginfo* redraw_one(ginfo* gi, void*)
{
    gi_onwm_size(gi);
    return nullptr;
}

class gprefs_dialog : public QDialog {
public:
    gprefs_dialog() : copies_(take())
    {
        setObjectName(QStringLiteral("gprefs"));
        setWindowTitle(QStringLiteral("Graph Preferences"));
        setFixedSize(520, 400);
        auto* ok = push(1, "OK", {366, 430, 386, 510});
        auto* cancel = push(2, "Cancel", {366, 340, 386, 420});
        auto* revert = push(3, "Revert", {366, 10, 386, 90});
        ok->setDefault(true);
        tabs_ = new QWidget(this);
        tabs_->setObjectName(QStringLiteral("4"));
        place_control(tabs_, this, {10, 10, 356, 510}, 0);
        tabs_->show();
        for (int k = 0; k < 4; ++k) {
            auto* t = new QPushButton(QString::fromLatin1(tab_titles[k]), tabs_);
            t->setObjectName(QStringLiteral("tab:%1").arg(k + 1));
            t->setCheckable(true);
            t->setAutoDefault(false);
            t->setGeometry(90 + 82 * k, 0, 80, 22);
            tab_[k] = t;
            connect(t, &QPushButton::clicked, this, [this, k] { tab_hit(k + 1); });
        }
        connect(ok, &QPushButton::clicked, this, [this] {
            read_back();
            accept();
        });
        connect(cancel, &QPushButton::clicked, this, [this] {
            put_back(copies_, 0);
            reject();
        });
        connect(revert, &QPushButton::clicked, this, [this] {
            if (bigalert(3, "Revert this panel's preferences to its previous setting?") != 0) return;
            put_back(copies_, panel_);
            show_panel(panel_);
        });
        show_panel(oldtabPanel2);
    }

    void reject() override
    {
        if (!done_) put_back(copies_, 0);
        done_ = true;
        QDialog::reject();
    }
    void accept() override
    {
        done_ = true;
        QDialog::accept();
    }

private:
    QPushButton* push(int id, const char* title, const qdrect& r)
    {
        ControlRef b = nullptr;
        NXCreatePushButtonControl(this, r.left, r.top, r.width(), r.height(), title, false, &b);
        b->setObjectName(QString::number(id));
        static_cast<QPushButton*>(b)->setAutoDefault(false);
        b->show();
        return static_cast<QPushButton*>(b);
    }

    // Panel items are numbered from 8, placed in two columns.
    QWidget* item(int id, QWidget* w, int col, int row, int width = 110)
    {
        w->setObjectName(QString::number(id));
        place_control(w, this, {50 + 26 * row, 20 + 250 * col, 72 + 26 * row, 20 + 250 * col + width}, 0);
        w->show();
        items_.push_back(w);
        return w;
    }
    void caption(int id, const char* text, int col, int row)
    {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        item(id, l, col, row, 100);
    }
    QLabel* plain(const char* text, int col, int row)
    {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        place_control(l, this, {50 + 26 * row, 20 + 250 * col, 72 + 26 * row, 120 + 250 * col}, 0);
        l->show();
        items_.push_back(l);
        return l;
    }
    QLineEdit* text(int id, const QString& value, int col, int row)
    {
        auto* e = new QLineEdit(value, this);
        item(id, e, col, row, 80);
        return e;
    }
    QCheckBox* check(int id, const char* title, bool on, int col, int row, std::function<void()> hit)
    {
        auto* c = new QCheckBox(QString::fromLatin1(title), this);
        c->setChecked(on);
        item(id, c, col, row, 200);
        connect(c, &QCheckBox::clicked, this, std::move(hit));
        return c;
    }
    QComboBox* popup(int id, const QStringList& entries, int value, int col, int row, std::function<void(int)> hit)
    {
        auto* c = new QComboBox(this);
        c->addItems(entries);
        c->setCurrentIndex(value - 1);
        item(id, c, col, row, 130);
        connect(c, &QComboBox::currentIndexChanged, this, [hit = std::move(hit)](int i) {
            if (i >= 0) hit(i + 1);
        });
        return c;
    }

    QStringList schemes() const
    {
        QStringList s;
        for (const char* n : scheme_names) s << QString::fromLatin1(n);
        return s;
    }

    // The items common to panels 1-3: scheme, font, use-graph-size and the two sizes.
    void common(int& scheme, char* face, size_t face_size, unsigned char& usegphsize, double xs, double ys,
                int size_caption1)
    {
        popup(8, schemes(), scheme + 1, 0, 0, [this, &scheme](int v) {
            scheme = v - 1;
            show_panel(panel_);
        });
        QStringList fams = QFontDatabase::families();
        int at = static_cast<int>(fams.indexOf(QString::fromUtf8(face)));
        QComboBox* f = popup(9, fams, at >= 0 ? at + 1 : 0, 1, 0, [this, face, face_size](int v) {
            auto* c = findChild<QComboBox*>(QStringLiteral("9"));
            std::snprintf(face, face_size, "%s", c->itemText(v - 1).toUtf8().constData());
        });
        if (at < 0) f->setCurrentIndex(-1);
        check(10, "Use graph's size", usegphsize != 0, 0, 1, [this, &usegphsize] {
            read_back();
            usegphsize = !usegphsize;
            show_panel(panel_);
        });
        caption(size_caption1, "Width (in.)", 0, 2);
        caption(size_caption1 + 1, "Height (in.)", 0, 3);
        QLineEdit* x = text(11, fmt3(xs), 1, 2);
        QLineEdit* y = text(12, fmt3(ys), 1, 3);
        for (QWidget* w : {static_cast<QWidget*>(x), static_cast<QWidget*>(y)}) w->setEnabled(!usegphsize);
        findChild<QWidget*>(QString::number(size_caption1))->setEnabled(!usegphsize);
        findChild<QWidget*>(QString::number(size_caption1 + 1))->setEnabled(!usegphsize);
    }

    void show_panel(int panel)
    {
        for (QWidget* w : items_) w->deleteLater();
        for (QWidget* w : items_) w->setObjectName(QString());
        items_.clear();
        panel_ = panel;
        oldtabPanel2 = panel;
        for (int k = 0; k < 4; ++k) tab_[k]->setChecked(k + 1 == panel);
        switch (panel) {
        case 1:
            common(gsch_scr.scheme, gsch_scr.fontface, sizeof gsch_scr.fontface, gsch_scr.usegphsize, gsch_scr.xsize,
                   gsch_scr.ysize, 14);
            check(13, "Thick lines", gsch_scr.dithick != 0, 0, 4, [this] {
                gsch_scr.dithick = !gsch_scr.dithick;
                findChild<QCheckBox*>(QStringLiteral("13"))->setChecked(gsch_scr.dithick != 0);
            });
            break;
        case 2:
            common(gsch_prn.scheme, gsch_prn.fontface, sizeof gsch_prn.fontface, gsch_prn.usegphsize, gsch_prn.xsize,
                   gsch_prn.ysize, 19);
            plain("Magnification", 0, 4);
            text(13, QString::number(gsch_prn.mag), 1, 4);
            plain("x, y", 0, 5);
            text(14, QString::number(gsch_prn.xmag), 1, 5);
            text(15, QString::number(gsch_prn.ymag), 1, 6);
            plain("Margins", 0, 7);
            text(16, fmt3(gsch_prn.lmargin), 1, 7);
            text(17, fmt3(gsch_prn.tmargin), 1, 8);
            check(18, "Print logo", gsch_prn.logo != 0, 0, 9, [this] {
                gsch_prn.logo = !gsch_prn.logo;
                findChild<QCheckBox*>(QStringLiteral("18"))->setChecked(gsch_prn.logo != 0);
            });
            break;
        case 3:
            common(gsch_wmf.scheme, gsch_wmf.fontface, sizeof gsch_wmf.fontface, gsch_wmf.usegphsize, gsch_wmf.xsize,
                   gsch_wmf.ysize, 18);
            plain("Magnification", 0, 4);
            text(13, QString::number(gsch_wmf.mag), 1, 4);
            plain("x, y", 0, 5);
            text(14, QString::number(gsch_wmf.xmag), 1, 5);
            text(15, QString::number(gsch_wmf.ymag), 1, 6);
            plain("Resolution", 0, 7);
            text(16, QString::number(gsch_wmf.resx), 1, 7);
            text(17, QString::number(gsch_wmf.resy), 1, 8);
            break;
        default: schemes_panel(); break;
        }
    }

    void schemes_panel()
    {
        popup(8, schemes(), cs + 1, 0, 0, [this](int v) {
            cs = v - 1;
            show_panel(4);
        });
        const bool custom = cs >= 3 && cs <= 5;
        QStringList thick;
        for (int t = 1; t <= 9; ++t) thick << QString::number(t);
        for (int pen = 0; pen < 10; ++pen) {
            auto* b = new QPushButton(pen == 0 ? QStringLiteral("BackGround") : QStringLiteral("Pen %1").arg(pen), this);
            b->setAutoDefault(false);
            b->setObjectName(QString::number(9 + pen));
            place_control(b, this, {76 + 26 * pen, 20, 98 + 26 * pen, 120}, 0);
            b->show();
            items_.push_back(b);
            connect(b, &QPushButton::clicked, this, [this, pen] { pick(pen); });
            auto* s = new swatch(this, pen);
            s->setObjectName(QString::number(19 + pen));
            place_control(s, this, {78 + 26 * pen, 126, 96 + 26 * pen, 156}, 0);
            s->show();
            items_.push_back(s);
            if (pen > 0) {
                int v = std::clamp(gsch[cs].pen[pen][3], 1, 9);
                auto* c = new QComboBox(this);
                c->addItems(thick);
                c->setCurrentIndex(v - 1);
                c->setObjectName(QString::number(28 + pen));
                place_control(c, this, {76 + 26 * pen, 164, 98 + 26 * pen, 224}, 0);
                c->show();
                items_.push_back(c);
                connect(c, &QComboBox::currentIndexChanged, this, [pen](int i) { gsch[cs].pen[pen][3] = i + 1; });
            }
        }
        for (int k = 0; k < 8; ++k) {
            auto* e = new QLineEdit(QString::number(gsch[cs].symmag[symmag_slot[k]]), this);
            e->setObjectName(QString::number(38 + k));
            place_control(e, this, {76 + 26 * k, 300, 98 + 26 * k, 360}, 0);
            e->show();
            items_.push_back(e);
        }
        for (QWidget* w : items_)
            if (w->objectName().toInt() >= 9) w->setEnabled(custom);
    }

    void pick(int pen)
    {
        int* c = gsch[cs].pen[pen];
        carbon::rgb16 color{static_cast<unsigned short>(c[0] * 257), static_cast<unsigned short>(c[1] * 257),
                            static_cast<unsigned short>(c[2] * 257)};
        if (!PickAColor(pen == 0 ? "BackGround" : "Pen", &color)) return;
        c[0] = color.red / 257;
        c[1] = color.green / 257;
        c[2] = color.blue / 257;
        update();
    }

    std::string field(int id) const
    {
        auto* e = findChild<QLineEdit*>(QString::number(id));
        return e ? e->text().trimmed().toUtf8().toStdString() : std::string();
    }

    // get_text_control_ditls: invalid text leaves each value as it was.
    void read_back()
    {
        switch (panel_) {
        case 1:
            read_size(field(11), &gsch_scr.xsize);
            read_size(field(12), &gsch_scr.ysize);
            break;
        case 2:
            read_size(field(11), &gsch_prn.xsize);
            read_size(field(12), &gsch_prn.ysize);
            read_size(field(16), &gsch_prn.lmargin);
            read_size(field(17), &gsch_prn.tmargin);
            read_whole(field(13), 1, 500, &gsch_prn.mag);
            read_whole(field(14), 1, 500, &gsch_prn.xmag);
            read_whole(field(15), 1, 500, &gsch_prn.ymag);
            break;
        case 3:
            read_size(field(11), &gsch_wmf.xsize);
            read_size(field(12), &gsch_wmf.ysize);
            read_whole(field(13), 1, 500, &gsch_wmf.mag);
            read_whole(field(14), 1, 500, &gsch_wmf.xmag);
            read_whole(field(15), 1, 500, &gsch_wmf.ymag);
            read_whole(field(16), 1, 9999, &gsch_wmf.resx);
            read_whole(field(17), 1, 9999, &gsch_wmf.resy);
            break;
        default:
            if (cs >= 3 && cs <= 5)
                for (int k = 0; k < 8; ++k) read_whole(field(38 + k), 1, 500, &gsch[cs].symmag[symmag_slot[k]]);
            break;
        }
    }

    void tab_hit(int panel)
    {
        read_back();
        if (panel != panel_) show_panel(panel);
        else tab_[panel - 1]->setChecked(true);
    }

    records copies_;
    QWidget* tabs_;
    QPushButton* tab_[4];
    std::vector<QWidget*> items_;
    int panel_ = 1;
    bool done_ = false;
};

}  // namespace
}  // namespace carbon::gprefsdlg

int oldgprefs()
{
    using namespace carbon::gprefsdlg;
    if (nokbrd) return error(8002);
    gprefs_dialog d;
    if (have_place) d.move(dlgpt);
    driver_shown("window", d.windowTitle(), QString(), {QStringLiteral("OK"), QStringLiteral("Cancel")});
    bool ok = false;
    if (nobody_can_answer()) d.reject();
    else ok = d.exec() == QDialog::Accepted;
    have_place = true;
    dlgpt = d.pos();
    if (ok) loopgi(redraw_one, nullptr);
    return 0;
}
