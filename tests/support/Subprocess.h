#pragma once

#include <string>
#include <vector>

// Runs a program with an argument vector (no shell), collects its standard output and returns
// its exit status, or -1 when it could not be started or did not exit normally.
int runProgram(const std::vector<std::string>& args, std::string& output);

// The tab-separated fields of one line.
std::vector<std::string> splitTabs(const std::string& line);
