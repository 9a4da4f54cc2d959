// tests/support/engine_fixture.h: what unit tests share to drive the engine: run a request
// line and capture what it prints, a scratch folder of their own, and whole-file reads and
// writes. Linked into every *_tests binary.
#pragma once
#include <string>
#include <vector>

namespace nxtest {

// Runs one request line through doreq (macro expansion included), as typed at the console.
// Returns the line's return code (globalrc); what it printed goes to *out when given.
int run_line(const std::string& line, std::string* out = nullptr);

// Like run_line, but returns what was printed and drops the return code.
std::string output_of(const std::string& line);

// A fresh named-object store (macros, scalars, value labels all gone).
void fresh_store();

// A new folder under /tmp named <prefix>XXXXXX, removed with all it holds on destruction.
// With enter, the test runs inside it (and file-name prefixes are cleared) until then.
class scratch_dir {
public:
    explicit scratch_dir(const char* prefix = "nxtest", bool enter = true);
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;
    const std::string& path() const { return path_; }
    // The full name of a file inside the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_, olddir_;
};

// The file `name` in the folder testdata/ beside a test's source: testdata(__FILE__, "x.tsv").
std::string testdata(const char* source, const char* name);
// The tab-separated cells of each row of a reference table, passing over blank lines and
// lines that start with '#'; no rows when the file cannot be read.
std::vector<std::vector<std::string>> tsv_rows(const std::string& path);

std::string slurp(const std::string& path);                      // the whole file, "" if none
void spit(const std::string& path, const std::string& bytes);    // replaces the file
bool exists(const std::string& path);                            // the name exists (links too)

}  // namespace nxtest
