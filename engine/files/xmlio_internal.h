// engine/files/xmlio_internal.h: what the two XML document types share: the options of the
// last xmlsave or xmluse, the line writer, and the entry points of the spreadsheet document.
#pragma once
#include <string>
#include <vector>

struct xml_ops {
    unsigned char replace = 0, legible = 0, dtd = 0;
    char doctype[33] = "";
    unsigned char nodoctype = 0;   // xmluse: doctype() not given, so it is detected
    char sheet[33] = "";
    unsigned char sheetfound = 0;
    char cells[33] = "";
    unsigned char firstrow = 0, missing = 0, allstring = 0, datestring = 0, nocompress = 0;
};
extern xml_ops xmlops;
extern int xml_obsnum;   // observation (row) elements read so far in this xmluse

// Lines of an XML document, buffered; a failed write latches.
struct xml_writer {
    int fd;
    std::string buf;
    bool failed = false;
    int errnum = 0;   // errno of the write that failed
    // depth tabs, then the text; after a failed write its message and code (fail), else the
    // Break flag.
    int WriteStr(const char* text, int depth);
    bool flush();
    // The message of the failed write: "insufficient disk space" (699) for a full disk, else
    // "I/O error on write" (693). Returns the code.
    int fail() const;
};

// The encoding a document's declaration names, from the texts it holds (the names and string
// values of vars and obs; with dataset_doc also the labels, formats, characteristics and value
// labels): "US-ASCII" when every byte is ASCII, "UTF-8" when the texts are UTF-8, else the
// 8-bit set of `set charset` ("ISO-8859-1" or "macintosh").
const char* xml_encoding(const std::vector<int>& vars, const std::vector<int>& obs, bool dataset_doc);
// The document's first line, declaring that encoding.
std::string xml_declaration(const char* encoding);

// vars: the variables written; obs: the observations written; inrange: the observations of
// the in range (whatever the if condition selects).
int xml_save_excel(xml_writer& w, const std::vector<int>& vars, const std::vector<int>& obs, int inrange);
int xml_read_excel_worksheet(const char* fname);
// Sets nobs for a document's count of observations, repartitioning when needed; a negative
// count gives 2000 after "bad nobs data; must be positive integer".
int xml_setnobs(int n);
