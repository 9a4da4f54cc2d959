// engine/interp/shellesc.h: the shell escape and detached programs.
#pragma once

// Runs the command line with the user's shell, its output shown as plain text.
// 0, 1 after a Break, 704 for an empty line, 702 cannot start, 703 no pipe or /dev/null.
int nishell(const char* cmdline);
// The shell: global macro S_SHELL, else $SHELL, else /bin/sh (buf holds 5000 characters).
void getsh(char* buf);
void set_nonblock(int fd);
int nbread(int fd, char* buf, int size);
// Starts a program detached: 0, 1004 over 99 words, 702 cannot start, 9763 wait failed.
int newwinexec(const char* cmdline);
