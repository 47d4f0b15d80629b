#pragma once
// Engine containers: standard containers whose allocator carries a memory label. Signatures across the engine
// use these so the label travels with the type.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Memory/STLAllocator.h"

#include <deque>
#include <list>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace core
{
template <class T, MemLabelIdentifier L = kMemSTL> using vector = std::vector<T, stl_allocator<T, L>>;

template <class T, MemLabelIdentifier L = kMemSTL> using list = std::list<T, stl_allocator<T, L>>;

template <class T, MemLabelIdentifier L = kMemSTL> using deque = std::deque<T, stl_allocator<T, L>>;

template <class K, class V, class Less = std::less<K>, MemLabelIdentifier L = kMemSTL>
using map = std::map<K, V, Less, stl_allocator<std::pair<const K, V>, L>>;

template <class K, class Less = std::less<K>, MemLabelIdentifier L = kMemSTL>
using set = std::set<K, Less, stl_allocator<K, L>>;

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>, MemLabelIdentifier L = kMemSTL>
using unordered_map = std::unordered_map<K, V, Hash, Eq, stl_allocator<std::pair<const K, V>, L>>;
} // namespace core
