// cocoa/dataeditor/hooks.cpp: the engine's `edit`, `browse` and paste hooks reach nexum64's Data
// Editor, the shared one.
#include "engine/base/frontend.h"
#include "gui/editgrid.h"
#include "gui/shell/dataeditor/dataeditor.h"

int nxedit(int variant)
{
    int labels = 0;
    if (int rc = edit_command_syntax(&labels)) return rc;
    return nxedit_u(variant, labels);
}

int nxedit_u(int editable, int labels) { return NXEditWindowController::runEditor(editable, labels); }

// The argument is not used.
void show_edit(int) { NXEditWindowController::bringToFront(); }

// ---- the engine's paste hooks naming this grid ------------------------------------------------------

int extsobsa_inst(void* state, int row)
{
    auto* pr = static_cast<edit_projection*>(state);
    if (!pr || !pr->view) return row;
    return static_cast<NXEditView*>(pr->view)->grid().obsof(row);
}

void extpost_edit_inst(void* state, int flags, void*)
{
    auto* pr = static_cast<edit_projection*>(state);
    if (pr && pr->view) static_cast<NXEditView*>(pr->view)->post_edit(flags);
}
