#pragma once

#include <concepts>
#include <string_view>
#include <type_traits>

namespace Vrel {

// One value of an enumeration with its name.
template <class T>
struct EnumEntry {
    T value;
    std::string_view name;
};

// C++ cannot list an enumeration's members, so an enumeration that EnumUtil walks declares them
// once, next to itself, as a function found by argument-dependent lookup:
//   constexpr std::array<Vrel::EnumEntry<Colour>, 2> EnumEntries(Colour) {
//       return {{{Colour::Red, "Red"}, {Colour::Blue, "Blue"}}};
//   }
template <class T>
concept ListedEnum = std::is_enum_v<T> && requires(T value) {
    { EnumEntries(value).size() } -> std::convertible_to<std::size_t>;
};

class EnumUtil {
  public:
    // Every value, name, or underlying value, in declaration order.
    template <ListedEnum T, class Action>
    static void ForEach(Action&& pAction) {
        for (const EnumEntry<T>& entry : EnumEntries(T{})) {
            pAction(entry.value);
        }
    }
    template <ListedEnum T, class Action>
    static void ForEachKey(Action&& pAction) {
        for (const EnumEntry<T>& entry : EnumEntries(T{})) {
            pAction(entry.name);
        }
    }
    template <ListedEnum T, class Action>
    static void ForEachValue(Action&& pAction) {
        for (const EnumEntry<T>& entry : EnumEntries(T{})) {
            pAction(static_cast<std::underlying_type_t<T>>(entry.value));
        }
    }
};

}  // namespace Vrel
