#pragma once

#include <map>

namespace Vrel {

// A plain dictionary. Ordered by key, so that what is built from one (request headers, a JSON
// body, form fields) comes out the same on every run.
template <class K, class V>
using ExDictionary = std::map<K, V>;

}  // namespace Vrel
