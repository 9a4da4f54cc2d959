// gui/shell/dialogs/translate.h: the Translate panel, which types a translate command turning a VEML
// file into a plain-text log.
#pragma once

#include <string>

// The line width last chosen (initially 79); it fills the panel's width field.
extern int transwid;

// Runs the panel; on OK both names (at most 499 bytes each) and transwid are taken. True when
// confirmed with both names non-empty.
bool translate_dialog(std::string* input, std::string* output);
// The command for the names and width: translate "IN" "OUT", linesize(W) translator(veml2log).
std::string translate_command(const std::string& input, const std::string& output, int width);
// Runs the panel and, when confirmed, enters and submits the command.
void get_translate_command();
