// graphics/editor/tbt.h: the editor's contextual toolbar without its widgets. The graph object
// names the object last chosen (_gedi toolbar); populate_cst shows that kind's layout, fills its
// pop-ups from the style lists of the class system, shows the object's values and wires each
// control to a callback that turns a change into one queued _gm_dlg_edits line. A front end gives
// its controls by tag through tbt_toolbar's widget operations; the properties and callbacks are
// kept here, so both windowed programs run the same callbacks.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

struct ginfo;
class tbt_toolbar;

// A control of the layout shown: the toolbar and the control's tag.
struct tbt_control {
    tbt_toolbar* tb;
    int tag;
};
using tbt_callback = void (*)(tbt_control c, const void* data);

// The controls of a layout, by tag; what each looks like is the front end's.
enum tbt_kind { tk_popup, tk_entry, tk_button, tk_check, tk_pulldown };
struct tbt_item {
    int tag;
    tbt_kind kind;
    const char* label;   // a caption before the control, or the button's title
};
struct tbt_layout {
    const char* name;
    std::vector<tbt_item> items;
};
// The 29 layouts ("tbtNone" ... "tbtRectangle").
const std::vector<tbt_layout>& tbt_layouts();
const tbt_layout* tbt_find_layout(const std::string& name);

// Keys of the entry fields that act.
enum tbt_key { tbt_return, tbt_tab, tbt_escape };

class tbt_toolbar {
public:
    explicit tbt_toolbar(ginfo* gi) : gi_(gi) {}
    virtual ~tbt_toolbar() = default;
    ginfo* gi() const { return gi_; }
    void detach() { gi_ = nullptr; }

    // ---- the front end's controls in the layout shown
    // Shows the layout of that name (one of tbt_layouts) and answers its width.
    virtual int showLayout(const tbt_layout& layout) = 0;
    virtual bool hasControl(int tag) const = 0;
    virtual void setEnabled(int tag, bool on) = 0;
    virtual void setTooltip(int tag, const std::string& text) = 0;
    virtual void popupSetItems(int tag, const std::vector<std::string>& labels) = 0;
    virtual void popupAddItem(int tag, const std::string& label) = 0;
    virtual void popupRemoveItem(int tag, int index) = 0;
    virtual void popupSelect(int tag, int index) = 0;   // -1: none
    virtual int popupSelected(int tag) const = 0;
    // A pull-down: its title and items (label, action text).
    virtual void pulldownSetItems(int tag, const std::string& title,
                                  const std::vector<std::pair<std::string, std::string>>& items) = 0;
    virtual std::string entryText(int tag) const = 0;
    virtual void setEntryText(int tag, const std::string& text) = 0;
    virtual void setChecked(int tag, bool on) = 0;
    virtual bool checked(int tag) const = 0;

    // ---- properties, kept as long as the layout shown ("TAG.NAME")
    void load(const std::string& layout);   // load_ditl: a new empty property set, the layout shown
    const std::string& layoutName() const { return layout_; }
    void setText(int tag, const char* name, const std::string& v) { text_[key(tag, name)] = v; }
    const std::string* text(int tag, const char* name) const;
    void setInt(int tag, const char* name, int v) { int_[key(tag, name)] = v; }
    int getInt(int tag, const char* name) const;   // 0 when absent
    bool hasInt(int tag, const char* name) const { return int_.count(key(tag, name)) != 0; }
    void eraseInt(int tag, const char* name) { int_.erase(key(tag, name)); }
    void connect(int tag, tbt_callback fn, const void* data) { callbacks_[tag] = {fn, data}; }
    bool connected(int tag) const { return callbacks_.count(tag) != 0; }

    // ---- what the front end's controls report
    void perform(int tag);                       // a pop-up chosen, a button or box clicked
    // An entry's key: true when the key was consumed (Return, Escape; Tab moves on).
    bool entryKey(int tag, tbt_key k);
    void cellMenuChosen(const std::string& action);

private:
    static std::string key(int tag, const char* name) { return std::to_string(tag) + "." + name; }
    ginfo* gi_;
    std::string layout_;
    std::map<std::string, std::string> text_;
    std::map<std::string, int> int_;
    std::map<int, std::pair<tbt_callback, const void*>> callbacks_;
};

// Rebuilds the toolbar for gi's ge_tbcode, ge_tbobject and ge_tbindex.
void populate_cst(ginfo* gi, tbt_toolbar& tb);
// The properties dialog of the toolbar's object (the window's properties and More actions).
void gr_properties_cb(ginfo* gi);

// ---- pieces the callbacks use, open for tests
// " style(marker(fillcolor(%s)))" gives "marker.fillcolor": the part after the n-th " style(".
bool parse_styleformat(const std::string& format, int n, std::string* path);
std::string get_style_key(const std::string& object, int index, const std::string& path, bool direct);
// Each "%s" (and "%i", "%d") of the format replaced by the next value.
std::string tbt_fill(const std::string& format, const std::vector<std::string>& values);
// A string array of the class system, up to its first element that is not a string.
bool cls_string_array(const std::string& name, std::vector<std::string>* out);
