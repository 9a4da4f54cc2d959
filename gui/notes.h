// gui/notes.h: the notes of the dataset or of a variable as the notes dialogs of both windowed
// programs change them. Notes are characteristics of their owner ("_dta" or a variable): "note0"
// counts them, "note1", "note2", ... hold the texts.
#pragma once

#include <string>

enum note_step { note_add = 1, note_modify = 2, note_drop = 3 };

// The built-in dialog word notes_dlg: 111 without variables, else the dataset's notes dialog.
int notes_dlg();
// The program's notes dialog for the dataset (0) or variable number owner (from 1); 0.
int notes_dlg_wrk(int owner);
// Writes one step of the dialog straight into the owner's characteristics: add appends text as
// note n+1 and counts it; modify replaces note n (printing the line that records it) unless the
// text is the same; drop removes note n and keeps the count. A return code.
int notes_output_cmd(const char* owner, int step, int n, const char* text);
// The number of notes ("note0"; 0 when empty or 10000 and more) and the text of note n.
int notes_count(const char* owner);
std::string note_text(const char* owner, int n);
// The owner's name: "_dta" for 0, else the variable's.
std::string notes_owner(int vidx);
// " TS " replaced by " date time " (the current date and time).
std::string notes_stamp(const std::string& text);
