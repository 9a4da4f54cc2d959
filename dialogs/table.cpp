// dialogs/table.cpp: the table of current dialogs, which bounds how many dialogs exist at once.
#include <cstdio>
#include <cstring>

#include "dialogs/dialogs.h"
#include "engine/base/codes.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/dlg_internal.h"
#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"

namespace {

int table_limit() { return nexum_maxdb < 0 ? 0 : nexum_maxdb > dlg_maxtable ? dlg_maxtable : nexum_maxdb; }

// The top-level object of that name (its reference followed), or null.
cls_key top_object(const char* name) { return name && *name ? cls_keyofnm(name) : nullkey; }

// Removing the top-level name drops the whole tree it holds.
void remove_object(const char* name)
{
    if (top_object(name)) cls_unlink_name(name, 0);
}

}  // namespace

void init_dialog_system()
{
    std::memset(curdialogs.bytes, 0, sizeof curdialogs.bytes);
    ndlgs = 0;
}

bool dialog_is_open(const char* name)
{
    cls_key k = top_object(name);
    return k && cls_keyofnm_inclass(k, "_dlg_hwnd") != nullkey;
}

bool find_dialog(const char* name)
{
    for (int i = 0; i < table_limit(); ++i)
        if (std::strncmp(curdialogs[i], name, 32) == 0 && curdialogs[i][0]) return true;
    return false;
}

void zap_dialog(int index)
{
    const int limit = table_limit();
    if (index < 0 || index >= limit) return;
    remove_object(curdialogs[index]);
    for (int i = index; i < limit - 1; ++i) std::memcpy(curdialogs[i], curdialogs[i + 1], 33);
    curdialogs[limit - 1][0] = '\0';
    --ndlgs;
}

int find_first_unused_dialog()
{
    for (int i = 0; i < table_limit(); ++i) {
        if (!curdialogs[i][0]) continue;
        if (top_object(curdialogs[i]) && !dialog_is_open(curdialogs[i])) return i;
    }
    bigalert(0, "This error box should never appear.", "If you see it, call NexumCorp tech support",
             "and report dialog error 1057.");
    return -1;
}

void track_dialog(const char* name)
{
    if (find_dialog(name)) return;
    ++ndlgs;
    if (ndlgs > table_limit()) {
        int i = find_first_unused_dialog();
        if (i < 0) {
            --ndlgs;
            return;
        }
        zap_dialog(i);   // lowers ndlgs for the entry it frees
    }
    std::snprintf(curdialogs[ndlgs - 1], 33, "%s", name);
}

void untrack_dialog(const char* name)
{
    for (int i = 0; i < table_limit(); ++i)
        if (curdialogs[i][0] && std::strncmp(curdialogs[i], name, 32) == 0) {
            zap_dialog(i);
            return;
        }
}

int ndialogs_up()
{
    int n = 0;
    for (int i = 0; i < table_limit(); ++i)
        if (curdialogs[i][0] && dialog_is_open(curdialogs[i])) ++n;
    return n;
}

int ndialogs_exist()
{
    int n = 0;
    for (int i = 0; i < table_limit(); ++i)
        if (curdialogs[i][0]) ++n;
    return n;
}

void zap_dialogs()
{
    for (int i = 0; i < table_limit(); ++i) {
        if (!curdialogs[i][0]) continue;
        cls_key k = top_object(curdialogs[i]);
        if (void* h = k ? get_blob(k, "_dlg_hwnd") : nullptr) rsrc_onwm_destroy(h);
    }
    init_dialog_system();
}

int formdbname(char* name)
{
    if (std::strlen(name) + 4 > 32) {
        outlev_guard lev;
        c_outlev = outlev_error;
        spout21("Dialog name too long\n");
        return 198;
    }
    std::strcat(name, "_dlg");
    return 0;
}
