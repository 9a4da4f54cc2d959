// cocoa/doedit/hooks.cpp: the engine's doedit and exit reach nexum64's Do-file Editor, the shared one.
#include <QPlainTextEdit>

#include "engine/base/frontend.h"
#include "gui/shell/cmdwin/lists.h"
#include "gui/recovery.h"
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

std::vector<unsaved_text> unsaved_editor_texts()
{
    std::vector<unsaved_text> out;
    for (NXDoEditDocument* d : NXDoEditDocument::documents())
        if (d->isDocumentEdited())
            out.push_back({d->displayName().toStdString(), d->fileName().toStdString(),
                           d->textView()->toPlainText().toUtf8().toStdString()});
    return out;
}

bool reopen_kept_text(const kept_text& kept, const std::string& text)
{
    NXDoEditDocument* d = NXDoEditDocument::openKeptText(QString::fromLocal8Bit(kept.path.c_str()),
                                                         QString::fromUtf8(text.c_str(), text.size()), kept.file, kept.changed);
    return d && d->hasFile();
}
