#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace Vrel {

class MiJSONValue;
struct MiJSONMember;

// A JSON object: members in the order they were first set (a later set of the same key replaces
// the value in place), with a key index built once the object grows past a handful of members.
class MiJSONObject {
  public:
    MiJSONObject();
    MiJSONObject(const MiJSONObject& other);
    MiJSONObject(MiJSONObject&& other) noexcept;
    MiJSONObject& operator=(const MiJSONObject& other);
    MiJSONObject& operator=(MiJSONObject&& other) noexcept;
    ~MiJSONObject();

    void Set(std::string pKey, MiJSONValue pValue);
    const MiJSONValue* Find(std::string_view pKey) const;
    MiJSONValue* Find(std::string_view pKey);
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    const MiJSONMember* begin() const;
    const MiJSONMember* end() const;
    friend bool operator==(const MiJSONObject& a, const MiJSONObject& b);

  private:
    static constexpr std::size_t kIndexFrom = 8;
    void Reindex();
    std::vector<MiJSONMember> mMembers;
    std::unordered_map<std::string, std::size_t> mIndex;
};

// A JSON value. Integers read as 64-bit signed, reals as 64-bit floats; the unsigned and 32-bit
// float kinds exist for writing (so 0.1f is written "0.1", not its widened digits).
class MiJSONValue {
  public:
    using Array = std::vector<MiJSONValue>;
    using Object = MiJSONObject;
    using Storage = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, float, double,
                                 std::string, Array, Object>;

    MiJSONValue() = default;
    MiJSONValue(std::nullptr_t) {}
    MiJSONValue(bool pValue) : mValue(pValue) {}
    MiJSONValue(int pValue) : mValue(static_cast<std::int64_t>(pValue)) {}
    MiJSONValue(long pValue) : mValue(static_cast<std::int64_t>(pValue)) {}
    MiJSONValue(long long pValue) : mValue(static_cast<std::int64_t>(pValue)) {}
    MiJSONValue(unsigned pValue) : mValue(static_cast<std::int64_t>(pValue)) {}
    MiJSONValue(unsigned long pValue) : mValue(static_cast<std::uint64_t>(pValue)) {}
    MiJSONValue(unsigned long long pValue) : mValue(static_cast<std::uint64_t>(pValue)) {}
    MiJSONValue(float pValue) : mValue(pValue) {}
    MiJSONValue(double pValue) : mValue(pValue) {}
    // A single character is written as a one-character string.
    MiJSONValue(char pValue) : mValue(std::string(1, pValue)) {}
    MiJSONValue(const char* pValue) : mValue(std::string(pValue)) {}
    MiJSONValue(std::string pValue) : mValue(std::move(pValue)) {}
    MiJSONValue(std::string_view pValue) : mValue(std::string(pValue)) {}
    MiJSONValue(Array pValue) : mValue(std::move(pValue)) {}
    MiJSONValue(Object pValue) : mValue(std::move(pValue)) {}

    bool IsNone() const { return std::holds_alternative<std::monostate>(mValue); }
    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(mValue);
    }
    // The value as T, or none when it holds another kind: a wrong guess is never undefined.
    template <class T>
    const T* As() const {
        return std::get_if<T>(&mValue);
    }
    template <class T>
    T* As() {
        return std::get_if<T>(&mValue);
    }
    // The member of an object, or none (also when this is not an object).
    const MiJSONValue& operator[](std::string_view pKey) const;
    // The element of an array, or none (also outside the array or when this is not an array).
    const MiJSONValue& operator[](std::size_t pIndex) const;

    const Storage& Raw() const { return mValue; }
    friend bool operator==(const MiJSONValue& a, const MiJSONValue& b) { return a.mValue == b.mValue; }

  private:
    Storage mValue;
};

struct MiJSONMember {
    std::string key;
    MiJSONValue value;
    friend bool operator==(const MiJSONMember&, const MiJSONMember&) = default;
};

// The framework's own small JSON reader and writer over objects, arrays and plain values.
class MiJSON {
  public:
    // Values nested deeper than this make the whole text unreadable (none) rather than exhaust
    // the stack on hostile input.
    static constexpr int kMaxDepth = 512;

    // The first value of the text (anything after it is ignored); none for malformed text.
    static MiJSONValue Deserialize(std::string_view json);
    // Compact text without whitespace.
    static std::string Serialize(const MiJSONValue& obj);
};

}  // namespace Vrel
