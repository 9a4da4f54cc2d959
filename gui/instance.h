// gui/instance.h: one running copy per user. An interactive run listens on a local socket named
// after the program; a second start with file arguments hands them to it and ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The files named after the leading options, as absolute paths (a running copy has a working
// folder of its own).
std::vector<std::string> file_arguments(int argc, char** argv);
// A start by the desktop (the first argument begins with "-psn", as in the desktop entries' command
// lines) names documents to open: they are taken out of argv, so that start-up does not make them
// its first command, and returned as absolute paths for an open-documents request.
std::vector<std::string> take_launch_documents(int& argc, char** argv);

// The socket's path: in $XDG_RUNTIME_DIR, else in the preferences folder.
std::string instance_socket_path(const std::string& program);
// True when a running copy took the arguments (the caller then exits 0).
bool hand_to_running_instance(const std::string& program, const std::vector<std::string>& args);
// Removes the socket this copy listens on (none: nothing); safe in a signal handler.
void remove_instance_socket();
// Listens for later starts; each hands its arguments to the receiver.
void listen_for_instances(const std::string& program, std::function<void(const std::vector<std::string>&)> receiver);
