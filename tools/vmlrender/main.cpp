// tools/vmlrender/main.cpp: renders VEML from a file or standard input and prints the
// finished lines. Each input line is one send, as display and help send them.
//   vmlrender [-w width] [-a] [-u] [file]
//   -w  line width (40 to 255, default 79)   -a  show attributes, links and tags
//   -u  the renderer can underline
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/output/output.h"

int main(int argc, char** argv)
{
    int width = 79;
    bool annotate = false;
    int underline = 0;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-w") == 0 && i + 1 < argc)
            width = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "-a") == 0)
            annotate = true;
        else if (std::strcmp(argv[i], "-u") == 0)
            underline = 1;
        else if (argv[i][0] == '-') {
            std::fprintf(stderr, "usage: vmlrender [-w width] [-a] [-u] [file]\n");
            return 2;
        } else
            file = argv[i];
    }
    std::ifstream in;
    if (file) {
        in.open(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "vmlrender: cannot open %s\n", file);
            return 1;
        }
    }
    std::istream& src = file ? in : std::cin;
    std::vector<std::string> sends;
    std::string line;
    while (std::getline(src, line)) sends.push_back(line + "\n");
    for (const std::string& l : vml_render(sends, width, annotate, underline)) std::printf("%s\n", l.c_str());
    return 0;
}
