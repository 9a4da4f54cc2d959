// fuzz/guard.h: inputs the harnesses refuse before running them. The fuzz targets run with
// the user's rights, so command texts that could reach outside the private working folder or
// the machine (a change of folder, a parent folder, an absolute path, the network) are not
// tried, nor `exit, NEXUM`, which ends the process. Refused inputs are simply skipped.
#pragma once
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

inline bool fz_refused(const uint8_t* data, size_t size)
{
    std::string s(reinterpret_cast<const char*>(data), size);
    for (const char* w : {"..", "~/", "http", "ftp:"})
        if (s.find(w) != std::string::npos) return true;
    auto word_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t i = 0; i < s.size();) {
        if (!word_char(s[i])) {
            // An absolute path: a slash opening a word.
            if (s[i] == '/' && (i == 0 || !word_char(s[i - 1])) && i + 1 < s.size() &&
                (std::isalpha(static_cast<unsigned char>(s[i + 1])) || s[i + 1] == '/') &&
                (i == 0 || s[i - 1] != ')'))
                return true;
            ++i;
            continue;
        }
        size_t e = i;
        while (e < s.size() && word_char(s[e])) ++e;
        std::string w = s.substr(i, e - i);
        for (const char* bad : {"cd", "chdir", "sysdir", "adopath", "net", "update", "NEXUM"})
            if (w == bad) return true;
        i = e;
    }
    return false;
}
