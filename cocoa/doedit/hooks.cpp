// cocoa/doedit/hooks.cpp: the engine's doedit and exit reach nexum64's Do-file Editor, the shared one.
#include <QPlainTextEdit>

#include "engine/base/frontend.h"
#include "gui/shell/cmdwin/lists.h"
#include "gui/shell/doedit/doedit.h"

// nexum64's `exit` leaves its documents to the Quit question.
int CloseAllDoFileEditors() { return 0; }

void createNewDocument(const char* path)
{
    NXDoEditDocument::createNewDocumentWithPath(path ? QString::fromLocal8Bit(path) : QString());
}

// The Review window's Send to Do-file Editor: a new untitled document's text.
QPlainTextEdit* createNewDocumentWithPath(const char* path)
{
    NXDoEditDocument* d = NXDoEditDocument::createNewDocumentWithPath(path ? QString::fromLocal8Bit(path) : QString());
    return d ? d->textView() : nullptr;
}
