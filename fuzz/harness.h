// fuzz/harness.h: one engine started in-process for the fuzz targets, a runner for single
// command lines, and the reset that keeps one input from leaking into the next.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Starts the engine once (later calls do nothing): a private working folder, a small data
// area, no keyboard, output thrown away unless NEXUM_FUZZ_VERBOSE is set.
void fz_start();

// LLVMFuzzerInitialize's work: starts the engine and, unless given, points libFuzzer's crash
// files at the folder the target was started in.
void fz_init_fuzzer(int* argc, char*** argv);

// Runs one command line as typed at the prompt, macros expanded; returns its code. `exit`
// never ends the process here.
int fz_run(const std::string& line);

// Writes bytes to a file in the working folder; returns its name.
std::string fz_write(const char* name, const uint8_t* data, size_t size);

// Marks the start and end of one input: moves into the private folder, arms a Break after a few seconds of CPU (a loop the
// input wrote on purpose is not a finding) and, at the end, clears data, macros, programs,
// labels, logs and files back to the state after start-up, and moves back.
void fz_begin();
void fz_end();
