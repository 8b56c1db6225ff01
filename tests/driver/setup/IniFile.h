// Reading what the installer wrote: files, ini sections, scrambled values.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>

inline std::string readFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// A section of an ini file as key to value; empty when it is missing.
inline std::map<std::string, std::string> section(const std::string &file, const std::string &name)
{
    std::map<std::string, std::string> values;
    std::istringstream in(readFile(file));
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '[') {
            inside = line == "[" + name + "]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inside || equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        while (!value.empty() && value[0] == ' ')
            value.erase(0, 1);
        values[key] = value;
    }
    return values;
}

// The driver's scrambled form: 80 to 254 letters 'A' to 'P'.
inline bool isScrambled(const std::string &value)
{
    if (value.size() < 80 || value.size() % 2)
        return false;
    for (char c : value)
        if (c < 'A' || c > 'P')
            return false;
    return true;
}
