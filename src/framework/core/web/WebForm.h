#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vrel {

// The fields of a form POST, sent URL-encoded in the order they were added.
class WebForm {
  public:
    static constexpr std::string_view kContentType = "application/x-www-form-urlencoded";

    void AddField(std::string pName, std::string pValue);
    const std::vector<std::pair<std::string, std::string>>& fields() const { return mFields; }
    // "name=value&..." with every byte outside the unreserved set percent-encoded.
    std::string Encoded() const;

  private:
    std::vector<std::pair<std::string, std::string>> mFields;
};

}  // namespace Vrel
