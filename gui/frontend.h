// gui/frontend.h: the engine's front-end hooks both windowed programs answer alike
// (gui/frontend.cpp), and what each program supplies for them.
#pragma once

#include <span>
#include <string>

struct subsystem;

// A line of the driver's script: the windows show first, then the line is entered in the Command
// window. Handed to driver_start by each program's main.
void submit_script_line(const std::string& line);
// The Data Editor or the graph editor holds the interface.
bool is_nexum_modal();

// Each program's own: the windows of an interactive run, shown once, before the hooks of the first
// prompt run (windows_subsystem), or when the engine first waits for input or a script line arrives.
void ShowWindows();
// The record that shows the windows at the first prompt, before the hooks of the records after it:
// the update check at start-up then has the windows and Break, never a blank screen. Each program
// lists it in own_subsystems, after the records whose notes come first.
const subsystem* windows_subsystem();
// Each program's own records of the engine's tables (engine/interp/subsystem.h), installed
// before the list every program installs (subsystems/subsystems.h); empty when it has none.
std::span<const subsystem* const> own_subsystems();
// Each program's own: the line placed in its Command window and submitted, as if typed there.
void command_window_enter(const std::string& line);
// Each program's own: the Results window shown above the others, taking the keys.
void results_window_forward();
// Each program's own: every open dialog window disabled (while an editor holds the interface)
// or enabled again; the sheets up on the shown dialog windows (child dialogs, the expression
// builder) closed.
void dialog_windows_set_enabled(bool on);
void dialog_close_sheets();
