#pragma once

#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace lumbra {

// A one-line text entry: the text typed so far, shown on its "Text" child, or the placeholder in
// grey while it is empty. What is typed arrives through SetText.
class InputField : public engine::Behaviour {
  public:
    using engine::Behaviour::Behaviour;

    const std::string& GetText() const { return mText; }
    void SetText(std::string_view text);
    void SetPlaceholder(std::string placeholder);

    void Awake() override { Refresh(); }

  private:
    void Refresh();

    std::string mText;
    std::string mPlaceholder;
};

}  // namespace lumbra
