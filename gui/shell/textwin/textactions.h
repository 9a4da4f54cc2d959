// gui/shell/textwin/textactions.h: the copy and print actions of the text windows.
#pragma once

class NXWinInfoView;

// copy:, copyTable:, copyAsHTML:, copyAsPicture: (enabled with a selection) and printDocument: on
// the view.
void install_text_actions(NXWinInfoView* view);
// The application's Print > Results...: the Results window through the print dialog.
void printResults();
// The Copy Table options: what vertical bars are in a table copy (kept in "general" "tabcopy").
void copyTableOptions();
