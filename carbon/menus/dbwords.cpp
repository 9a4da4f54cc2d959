// carbon/menus/dbwords.cpp: the built-in dialog words of `db`: each sends the menu command the
// user would choose.
#include <cstring>

#include "carbon/app/carbon.h"
#include "carbon/menus/menubar.h"
#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "gui/notes.h"
#include "gui/shell/app/delegate.h"

int dbcmd_wrk(const char* word)
{
    static const struct {
        const char* word;
        const char* id;
    } sends[] = {{"about_dlg", "abou"}, {"do_dlg", "DoOo"}, {"search_dlg", "HSea"}, {"save_dlg", "svas"},
                 {"use_dlg", "open"}};
    for (const auto& s : sends)
        if (std::strcmp(word, s.word) == 0) return carbon::send_commandid(s.id);
    if (std::strcmp(word, "labeldefine_dlg") == 0) return labeldefine_dlg();
    if (std::strcmp(word, "notes_dlg") == 0) return notes_dlg();
    if (std::strcmp(word, "log_dlg") == 0) {
        // The db command itself is running: the front end takes the command only while the
        // engine counts as waiting.
        unsigned char busy = nexum_busy;
        nexum_busy = 0;
        int rc = carbon::send_commandid("LoGg");
        nexum_busy = busy;
        if (!busy) enablecmdbtns();
        return rc;
    }
    return shell_dialog_word(word);
}
