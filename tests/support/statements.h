#pragma once
// The system's statements live once, as <name>.sql in statements/ of the unit
// that owns them (src/<unit>/statements, host/<unit>/statements); the product
// embeds them as Qt resources and the tests read the same files from the tree.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavro::test {

// Every statement file of the tree, sorted by file name.
inline std::vector<std::filesystem::path> statementFiles()
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const char* top : {"src", "host"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(TAVRO_SOURCE_DIR) / top)) {
            const fs::path& p = entry.path();
            if (p.extension() == ".sql" && p.parent_path().filename() == "statements")
                files.push_back(p);
        }
    }
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    return files;
}

// The text of the statement called name (the file name without .sql); names
// are unique across units.
inline std::string statementText(const std::string& name)
{
    std::vector<std::filesystem::path> found;
    for (const auto& p : statementFiles())
        if (p.stem() == name)
            found.push_back(p);
    if (found.size() != 1)
        throw std::runtime_error(std::to_string(found.size()) + " statement files named " + name + ".sql");
    std::ifstream in(found.front(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace tavro::test
