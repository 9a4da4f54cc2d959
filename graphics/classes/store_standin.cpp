// graphics/classes/store_standin.cpp: the least object store compiled code needs until the class
// system's own store lands and replaces this file: top-level instances of member-less classes,
// their array members and string elements. Nodes are owned by their holder, so popping an element
// or discarding the store frees them; a key stays valid while its node is held.
#include "graphics/classes/classes.h"

#include <cstring>
#include <memory>
#include <vector>

#include "engine/output/output.h"

struct cls_node {
    int type = cls_t_none;
    std::string name;
    std::string text;                                // strings
    std::vector<std::unique_ptr<cls_node>> items;    // array elements (null = empty) or instance members
};

namespace {

std::vector<std::unique_ptr<cls_node>>& top()
{
    static std::vector<std::unique_ptr<cls_node>> nodes;
    return nodes;
}

cls_node* member_of(cls_node* object, const std::string& name)
{
    if (!object || object->type != cls_t_class) return nullptr;
    for (auto& m : object->items)
        if (m->name == name) return m.get();
    return nullptr;
}

std::unique_ptr<cls_node> new_string(const char* text)
{
    auto n = std::make_unique<cls_node>();
    n->type = cls_t_string;
    n->text = text ? text : "";
    return n;
}

}  // namespace

cls_key cls_keyofnm(const char* name)
{
    std::string path = name ? name : "";
    // A path may begin with dots, as the class system's references do.
    path.erase(0, path.find_first_not_of('.') == std::string::npos ? path.size() : path.find_first_not_of('.'));
    size_t dot = path.find('.');
    std::string first = path.substr(0, dot);
    cls_node* at = nullptr;
    // The newest binding of a name is found first.
    for (auto it = top().rbegin(); it != top().rend(); ++it)
        if ((*it)->name == first) {
            at = it->get();
            break;
        }
    while (at && dot != std::string::npos) {
        size_t next = path.find('.', dot + 1);
        at = member_of(at, path.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1));
        dot = next;
    }
    return at;
}

cls_key cls_keyofnm_inclass(cls_key object, const char* member) { return member_of(object, member ? member : ""); }

int cls_get_instance(cls_key* out, const char* name, const char*, int replace)
{
    cls_key k = replace ? nullkey : cls_keyofnm(name);
    if (!k) {
        auto n = std::make_unique<cls_node>();
        n->type = cls_t_class;
        n->name = std::string(name).substr(0, 32);
        k = n.get();
        top().push_back(std::move(n));
    }
    if (out) *out = k;
    return 0;
}

int cls_declare_array(cls_key object, const char* name)
{
    if (!object) return error(4010);
    if (object->type != cls_t_class) return error(4005);
    auto n = std::make_unique<cls_node>();
    n->type = cls_t_array;
    n->name = std::string(name).substr(0, 32);
    object->items.push_back(std::move(n));
    return 0;
}

int64_t cls_arr_nels(cls_key array)
{
    return array && array->type == cls_t_array ? static_cast<int64_t>(array->items.size()) - 1 : -1;
}

cls_key cls_arr_key(cls_key array, int64_t i)
{
    if (!array || array->type != cls_t_array || i < 0 || i > cls_arr_nels(array)) return nullkey;
    return array->items[static_cast<size_t>(i)].get();
}

void cls_array_pop(cls_key array)
{
    if (cls_arr_nels(array) >= 0) array->items.pop_back();
}

int cls_arr_push_str(cls_key array, const char* text)
{
    if (!array || array->type != cls_t_array) return 4020;
    array->items.push_back(new_string(text));
    return 0;
}

int cls_arr_setstr(cls_key array, int64_t i, const char* text)
{
    if (!array || array->type != cls_t_array || i < 0) return 4020;
    auto& items = array->items;
    if (static_cast<size_t>(i) >= items.size()) items.resize(static_cast<size_t>(i) + 1);
    auto& slot = items[static_cast<size_t>(i)];
    if (slot && slot->type == cls_t_string) slot->text = text ? text : "";
    else slot = new_string(text);
    return 0;
}

const void* cls_ptr(cls_key key, int* type)
{
    if (type) *type = key ? key->type : cls_t_none;
    if (!key) return nullptr;
    if (key->type == cls_t_string) return key->text.c_str();
    return key;
}

void cls_discard() { top().clear(); }

const char* cls_get_str(cls_key key) { return key && key->type == cls_t_string ? key->text.c_str() : nullptr; }

int cls_set_str(cls_key key, const char* text)
{
    if (!key || key->type != cls_t_string) return 4005;
    key->text = text ? text : "";
    return 0;
}

const char* get_str(cls_key object, const char* member)
{
    const char* t = cls_get_str(member_of(object, member ? member : ""));
    return t ? t : "";
}

int cls_declare_str(cls_key object, const char* name, const char* text)
{
    if (!object) return error(4010);
    if (object->type != cls_t_class) return error(4005);
    auto n = new_string(text);
    n->name = std::string(name).substr(0, 32);
    object->items.push_back(std::move(n));
    return 0;
}

// No key is ever handed out as text by this store, so no reference text names one.
int ref_to_key(cls_key* out, const char*)
{
    if (out) *out = nullkey;
    return 4009;
}
