/*
 * Parses template text and checks the whole node tree before a Template exists. Parse turns the
 * text into JSON and hands it to FromJson, which runs CheckNode from the root down through the
 * children and only then stores the tree. The first problem found throws, with a slash-separated
 * place built up during the descent. The builder indexes lists and converts values without testing
 * their shape again, so a check loosened here needs a matching change there.
 */
#include "engine/resources/Template.h"

#include <nlohmann/json.hpp>

#include "engine/resources/TemplateError.h"

namespace engine {
namespace {

using nlohmann::json;

// The root's place is the empty string, so that children can append "/children/0" to it; the
// message shows it as "/".
[[noreturn]] void Fail(const std::string& source, const std::string& where, const std::string& what) {
    throw TemplateError(source + ": " + (where.empty() ? "/" : where) + ": " + what);
}

// Both bounds are inclusive: 2 and 3 accept [x, y] as well as [x, y, z].
bool IsNumberList(const json& value, std::size_t minSize, std::size_t maxSize) {
    if (!value.is_array() || value.size() < minSize || value.size() > maxSize) {
        return false;
    }
    for (const json& item : value) {
        if (!item.is_number()) {
            return false;
        }
    }
    return true;
}

void CheckTransform(const json& transform, const std::string& source, const std::string& where) {
    if (!transform.is_object()) {
        Fail(source, where, "\"transform\" must be an object");
    }
    for (const auto& [key, value] : transform.items()) {
        // An unknown key fails at once, so a false `ok` after the chain can only mean a wrong
        // value.
        bool ok = false;
        if (key == "position") {
            ok = IsNumberList(value, 2, 3);
        } else if (key == "rotation" || key == "scale") {
            // A single number is allowed here: the builder takes it as z for a rotation and as all
            // three axes for a scale.
            ok = value.is_number() || IsNumberList(value, 2, 3);
        } else if (key == "size" || key == "anchorMin" || key == "anchorMax" || key == "pivot") {
            ok = IsNumberList(value, 2, 2);
        } else {
            Fail(source, where + "/" + key, "unknown transform field \"" + key + "\"");
        }
        if (!ok) {
            Fail(source, where + "/" + key, "\"" + key + "\" has the wrong shape (numbers are expected)");
        }
    }
}

void CheckNode(const json& node, const std::string& source, const std::string& where) {
    if (!node.is_object()) {
        Fail(source, where, "a node must be an object");
    }
    const auto name = node.find("name");
    if (name == node.end()) {
        Fail(source, where, "missing required field \"name\"");
    }
    if (!name->is_string()) {
        Fail(source, where + "/name", "\"name\" must be a string");
    }
    if (const auto active = node.find("active"); active != node.end() && !active->is_boolean()) {
        Fail(source, where + "/active", "\"active\" must be true or false");
    }
    if (const auto tag = node.find("tag"); tag != node.end() && !tag->is_string()) {
        Fail(source, where + "/tag", "\"tag\" must be a string");
    }
    if (const auto layer = node.find("layer"); layer != node.end() && !layer->is_number_integer()) {
        Fail(source, where + "/layer", "\"layer\" must be an integer");
    }
    if (const auto transform = node.find("transform"); transform != node.end()) {
        CheckTransform(*transform, source, where + "/transform");
    }
    if (const auto components = node.find("components"); components != node.end()) {
        if (!components->is_array()) {
            Fail(source, where + "/components", "\"components\" must be a list");
        }
        for (std::size_t i = 0; i < components->size(); ++i) {
            const json& component = (*components)[i];
            const std::string at = where + "/components/" + std::to_string(i);
            if (!component.is_object()) {
                Fail(source, at, "a component must be an object");
            }
            const auto type = component.find("type");
            // The end test must come first, since `type` may not be dereferenced when the key is
            // absent. Whether such a type is registered is left to the builder.
            if (type == component.end() || !type->is_string()) {
                Fail(source, at, "missing required field \"type\"");
            }
        }
    }
    if (const auto children = node.find("children"); children != node.end()) {
        if (!children->is_array()) {
            Fail(source, where + "/children", "\"children\" must be a list");
        }
        for (std::size_t i = 0; i < children->size(); ++i) {
            // One child's whole subtree is checked before its next sibling, so the error reported
            // is the first in that order.
            CheckNode((*children)[i], source, where + "/children/" + std::to_string(i));
        }
    }
}

// nlohmann reports a byte offset; people look for a line and a column.
std::string LineAndColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

Template::Template(std::shared_ptr<const json> root, std::string source)
    : mRoot(std::move(root)), mSource(std::move(source)) {}

Template Template::Parse(std::string_view text, std::string source) {
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // The library counts bytes from 1 and LineAndColumn from 0; a byte of 0 stays 0 instead of
        // wrapping round to a huge offset.
        throw TemplateError(source + ": " + LineAndColumn(text, e.byte == 0 ? 0 : e.byte - 1) +
                            ": not valid JSON (" + e.what() + ")");
    }
    return FromJson(root, std::move(source));
}

Template Template::FromJson(const json& root, std::string source) {
    CheckNode(root, source, "");
    // The tree is copied into shared constant storage, so the caller's JSON may change or go, and
    // copies of the Template share one tree.
    return Template(std::make_shared<const json>(root), std::move(source));
}

}  // namespace engine
