// engine/files/xml_internal.h: the engine's own small XML reader (non-validating), used by
// xmluse for dataset documents and spreadsheets, and the escaping the XML writers share.
//
// The reader reads the file in pieces and builds a tree; a handler registered for an element
// name runs as soon as that element is complete and normally consumes it, so a data section
// of any length is read with bounded memory.
#pragma once
#include <string>
#include <vector>

struct xml_attribute {
    std::string name;
    std::string value;   // entities translated
};

// Node kinds.
constexpr int xk_other = 0;     // declarations, processing instructions, tags holding a '<'
constexpr int xk_start = 3;     // start tag of an element with content
constexpr int xk_end = 4;       // end tag (never kept in the tree)
constexpr int xk_empty = 5;     // <name ... />
constexpr int xk_text = 6;
constexpr int xk_comment = 7;   // dropped as soon as read

struct xml_node {
    std::string name;                  // empty: text, nameless markup, or a name not starting with a letter
    std::string text;                  // text nodes: the characters, entities translated
    std::vector<xml_attribute> attributes;
    xml_node* first = nullptr;         // first child
    xml_node* last = nullptr;
    xml_node* next = nullptr;          // next sibling
    xml_node* prev = nullptr;
    xml_node* parent = nullptr;        // null at the top level
    bool markup = false;               // <! or <?
    int kind = xk_other;
};

struct xml_doc;
// A handler returns 0 when it consumed the node (it is then freed), a negative value to keep
// it in the tree, or a positive return code to stop the parse.
using xml_handler = int (*)(xml_doc& doc, xml_node* node);

struct xml_doc {
    xml_node top;   // its children are the top-level nodes
    std::vector<std::pair<std::string, xml_handler>> callbacks;
    void* user = nullptr;
    xml_doc() = default;
    xml_doc(const xml_doc&) = delete;
    xml_doc& operator=(const xml_doc&) = delete;
    ~xml_doc();
};

// 0, or 9999 when the name has a handler already.
int xml_add_callback(xml_doc& doc, const char* name, xml_handler h);
// Reads the whole file (a completed name; opened with the file layer's quiet and search
// flags), building the tree and running handlers. 0, or a return code after its message:
// 603 cannot open, 610 bad syntax or a malformed document (an element open at the end of the
// file, a NUL byte, nesting deeper than the reader allows), 692 read failure, 1 Break.
int xml_parse_doc(const char* fname, xml_doc& doc);
void xml_free_doc(xml_doc& doc);

// Pre-order search of node, its following siblings and all their descendants.
xml_node* xml_find(xml_node* node, const char* name, int kind);
// The same from node's first child.
xml_node* xml_find_child(xml_node* node, const char* name, int kind);
const xml_attribute* xml_find_attribute(const xml_node* node, const char* name);
// The text children of node and, recursively, of its start-tag children, in document order,
// at most size - 1 characters (size <= 0: nothing).
std::string xml_get_tag_text(const xml_node* node, int size);
// Room for any number a cell or value holds: a double written with 25 decimals takes up to
// 336 characters, more than a string value's 244, so numbers are read with this bound.
inline constexpr int xml_number_text = 512;
int xml_get_tag_textlen(const xml_node* node);
// Escapes &, <, >, " and ' for writing.
std::string xml_raw2xml(const std::string& raw);
void xml_raw2xml_append(std::string& out, const char* raw, size_t n);
// Translates entities in place: the five named ones, &#digits; and &#xhex; (low 8 bits).
void xml_xml2raw(std::string& text);

void xml_unlink(xml_node* node);    // takes node out of its parent's list
void xml_free_node(xml_node* node); // frees node with its subtree (not its siblings)

// Messages of the XML readers, by kind (100-116); the result code of the kind.
int xml_error_msg(int kind, const char* name = nullptr, const char* tag = nullptr);
