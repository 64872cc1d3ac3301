/*
 * Derives distinct component types from the engine widgets, adding no state or behaviour, only the
 * inherited constructors.
 */
#pragma once

#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace Vrel {

// The framework's names for the engine's standard widgets.
class UImage : public engine::Image {
  public:
    using Image::Image;
};
class UText : public engine::Text {
  public:
    using Text::Text;
};
class UInputField : public engine::InputField {
  public:
    using InputField::InputField;
};
// A sibling of UInputField, not a subclass: neither converts to the other, though both are
// engine::InputField.
class UInputField2 : public engine::InputField {
  public:
    using InputField::InputField;
};
class UScrollRect : public engine::ScrollRect {
  public:
    using ScrollRect::ScrollRect;
};

}  // namespace Vrel
