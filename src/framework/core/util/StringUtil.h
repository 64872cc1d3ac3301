#pragma once

#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace Vrel {

class StringUtil {
  public:
    // A number written with an exponent ("1.5E-05") as plain decimal text ("0.000015"); any other
    // text, and text that is not a number, unchanged.
    static std::string ChangeEToF(std::string_view pText);
    static std::string ToTitleCase(std::string_view pText);
};

class UIUtil {
  public:
    static std::string WrapSize(int pSize, std::string_view pMsg);
    static std::string WrapColor(std::string_view pColor, std::string_view pMsg);
    // Lets the node's UI graphic, if it has one, take pointer input again.
    static void AddRaycastTarget(engine::GameObject& pNode);
};

}  // namespace Vrel
