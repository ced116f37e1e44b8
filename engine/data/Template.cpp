/*
 * Reads one template file and checks its outer shape: an object holding just "template", equal to
 * the expected name, and "root", an object. What lies inside the root is not examined here. A file
 * that cannot be read or is not an object ends the load at once, while later problems are gathered
 * so that one run shows them together.
 */
#include "engine/data/Template.h"

#include "engine/data/AssetDatabase.h"
#include "engine/data/JsonFile.h"

namespace engine {

std::shared_ptr<const Template> Template::LoadFile(const std::filesystem::path& file,
                                                   const std::string& name,
                                                   std::vector<std::string>& errors) {
    const std::string shown = AssetDatabase::DisplayPath(file);
    std::vector<std::string> parseErrors;
    JsonFile::Failure failure;
    auto json = JsonFile::Read(file, parseErrors, &failure);
    if (!json) {
        if (failure == JsonFile::Failure::Missing)
            errors.push_back("no template named \"" + name + "\" (looked for " + file.string() +
                             ")");
        else if (failure == JsonFile::Failure::Unreadable)
            errors.push_back(shown + ": cannot read the file");
        for (auto& e : parseErrors) errors.push_back(shown + ": " + e);
        return nullptr;
    }
    // Taken so that lines the caller already had in the list do not make this template fail.
    const size_t before = errors.size();
    if (!json->is_object()) {
        errors.push_back(shown + ": expected {\"template\": \"" + name +
                         "\", \"root\": {...}}, got " + json->dump());
        return nullptr;
    }
    for (auto& [key, value] : json->items())
        if (key != "template" && key != "root")
            errors.push_back(shown + ": unknown key \"" + key + "\" (a template file has " +
                             "\"template\" and \"root\")");
    auto t = std::make_shared<Template>();
    t->name = name;
    t->file = file;
    // The end test must come first, since a missing key leaves nothing to dereference.
    if (auto it = json->find("template"); it == json->end() || !it->is_string())
        errors.push_back(shown + ": \"template\" must name the template (\"" + name + "\")");
    else if (it->get<std::string>() != name)
        errors.push_back(shown + ": declares template \"" + it->get<std::string>() +
                         "\" but the file is named \"" + name + "\"");
    // The root is moved out of the parsed document instead of copied, which is fine because json
    // is not read again after this.
    if (auto it = json->find("root"); it == json->end() || !it->is_object())
        errors.push_back(shown + ": \"root\" must be the template's root object");
    else
        t->root = std::move(*it);
    // The half-filled template is dropped here if any check above added a line.
    if (errors.size() != before) return nullptr;
    return t;
}

}  // namespace engine
