// dialogs/dialogs.h: Dialog-box language: dialog resource files, controls and their programs.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int dialog_cmd();                       // _dialog
