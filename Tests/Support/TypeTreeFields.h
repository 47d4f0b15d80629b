#pragma once
// The direct children of a type tree as "name:type" texts, for tests that check a class's stored layout.

#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <string>
#include <vector>

inline std::vector<std::string> FieldsOf(const TypeTree& tree)
{
    std::vector<std::string> fields;
    for (const auto& child : tree.m_Children)
        fields.push_back(std::string(child->m_Name.c_str()) + ":" + child->m_Type.c_str());
    return fields;
}
