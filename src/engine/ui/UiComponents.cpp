/*
 * Builds UI components on a GameObject from the JSON properties of a template. Registration ties a
 * type name to an adder function; the adder checks the property keys first, then adds its
 * component and hands it the values, with a default for each property left out. Small helpers read
 * colours, numbers and fill origins, and constant tables turn names into enum values. Values
 * rejected here are reported by throwing std::invalid_argument with the property's name. Nothing
 * is kept between calls, so the result depends on just the object and the JSON passed in.
 */
#include "engine/ui/UiComponents.h"

#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/PropertyReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

using nlohmann::json;

using property::CheckKeys;
using property::Read;
using property::ReadChoice;

// Accepts integers as well as fractions and does no range check, so 1.5 comes back as 1.5;
// vertices rely on it as much as colour channels do. The key serves the error message alone, since
// an array element has no name of its own.
float ReadUnit(const json& value, const char* key) {
    if (!value.is_number()) {
        throw std::invalid_argument(std::string("property \"") + key + "\" must hold numbers");
    }
    return value.get<float>();
}

// Just a missing key gives the fallback. A key that is present must hold a usable colour, so a
// JSON null or an array of two numbers throws.
Color ReadColor(const json& properties, const char* key, Color fallback) {
    const auto found = properties.find(key);
    if (found == properties.end()) {
        return fallback;
    }
    if (found->is_string()) {
        if (auto color = ParseColorName(found->get<std::string>())) {
            return *color;
        }
        throw std::invalid_argument(std::string("property \"") + key + "\": not a colour: \"" +
                                    found->get<std::string>() + "\"");
    }
    if (found->is_array() && (found->size() == 3 || found->size() == 4)) {
        Color color;
        color.r = ReadUnit((*found)[0], key);
        color.g = ReadUnit((*found)[1], key);
        color.b = ReadUnit((*found)[2], key);
        // Three numbers mean an opaque colour: [1, 0.5, 0] gets alpha 1.
        color.a = found->size() == 4 ? ReadUnit((*found)[3], key) : 1.0f;
        return color;
    }
    throw std::invalid_argument(std::string("property \"") + key +
                                "\" must be \"#rrggbb\", a colour name or [r, g, b(, a)]");
}

// The fallbacks for colour and raycastTarget are the component's current values, so a property
// left out keeps what the component started with.
void ReadGraphic(Graphic& graphic, const json& p) {
    graphic.SetColor(ReadColor(p, "color", graphic.GetColor()));
    // Set after the colour, and only when the key is there: otherwise the default of 1 would be
    // applied over the alpha of a colour such as [1, 0, 0, 0.5].
    if (p.contains("alpha")) {
        graphic.SetAlpha(Read<float>(p, "alpha", 1));
    }
    graphic.SetRaycastTarget(Read<bool>(p, "raycastTarget", graphic.RaycastTarget()));
}

// The names are part of the template format. The array size is written out by hand: a new row
// needs a higher count, while a count above the number of rows would leave an entry with an empty
// name.
constexpr std::array<std::pair<std::string_view, ShapeKind>, 7> kShapes{{
    {"rect", ShapeKind::Rectangle},
    {"roundedRect", ShapeKind::RoundedRectangle},
    {"circle", ShapeKind::Circle},
    {"ring", ShapeKind::Ring},
    {"star", ShapeKind::Star},
    {"polygon", ShapeKind::Polygon},
    {"glyph", ShapeKind::Glyph},
}};
constexpr std::array<std::pair<std::string_view, ImageType>, 2> kImageTypes{{
    {"simple", ImageType::Simple},
    {"filled", ImageType::Filled},
}};
constexpr std::array<std::pair<std::string_view, FillMethod>, 3> kFillMethods{{
    {"horizontal", FillMethod::Horizontal},
    {"vertical", FillMethod::Vertical},
    {"radial360", FillMethod::Radial360},
}};
// Each row names its enumerator, so the rows may be reordered freely. The enum itself may not:
// AlignLine takes value % 3 as the column and value / 3 as the row, so MiddleRight, 5, gives
// column 2 and row 1.
constexpr std::array<std::pair<std::string_view, TextAnchor>, 9> kAnchors{{
    {"upperLeft", TextAnchor::UpperLeft},
    {"upperCenter", TextAnchor::UpperCenter},
    {"upperRight", TextAnchor::UpperRight},
    {"middleLeft", TextAnchor::MiddleLeft},
    {"middleCenter", TextAnchor::MiddleCenter},
    {"middleRight", TextAnchor::MiddleRight},
    {"lowerLeft", TextAnchor::LowerLeft},
    {"lowerCenter", TextAnchor::LowerCenter},
    {"lowerRight", TextAnchor::LowerRight},
}};
constexpr std::array<std::pair<std::string_view, TextFont>, 2> kFonts{{
    {"body", TextFont::Body},
    {"display", TextFont::Display},
}};

constexpr std::array<std::pair<std::string_view, TextOverflow>, 2> kOverflows{{
    {"overflow", TextOverflow::Overflow},
    {"ellipsis", TextOverflow::Ellipsis},
}};

// Needs the fill method already read, because the same side has different numbers: "top" is 1 for
// a vertical fill but 2 for a radial one, and "left" is 0 for a horizontal fill but 3 for a radial
// one.
int ReadFillOrigin(const json& p, FillMethod method) {
    const auto found = p.find("fillOrigin");
    if (found == p.end()) {
        return method == FillMethod::Radial360 ? 2 : 0;  // radial fills start at the top
    }
    if (found->is_number_integer()) {
        const int origin = found->get<int>();
        if (origin < 0 || origin > 3) {
            throw std::invalid_argument("property \"fillOrigin\" must be 0..3");
        }
        return origin;
    }
    const std::string name = Read<std::string>(p, "fillOrigin", "");
    // Names follow the method: a horizontal fill starts left (0) or right (1), a vertical one
    // bottom (0) or top (1), a radial one at any of the four sides.
    if (method == FillMethod::Horizontal && (name == "left" || name == "right")) {
        return name == "left" ? 0 : 1;
    }
    if (method == FillMethod::Vertical && (name == "bottom" || name == "top")) {
        return name == "bottom" ? 0 : 1;
    }
    if (method == FillMethod::Radial360) {
        // The position in this array is the origin's number, so the order matters: "top" at index
        // 2 matches the radial default above.
        constexpr std::array<std::string_view, 4> kSides{"bottom", "right", "top", "left"};
        for (int i = 0; i < 4; ++i) {
            if (kSides[static_cast<std::size_t>(i)] == name) {
                return i;
            }
        }
    }
    // Reached by misspelt names and by real sides that the method lacks, such as "top" with a
    // horizontal fill.
    throw std::invalid_argument("property \"fillOrigin\": \"" + name + "\" does not suit this fill method");
}

void AddImage(GameObject& object, const json& p) {
    CheckKeys(p, {"color", "alpha", "raycastTarget", "sprite", "shape", "radius", "thickness", "points",
                  "innerRatio", "vertices", "glyph", "imageType", "fillMethod", "fillOrigin", "fillClockwise",
                  "fillAmount", "preserveAspect"});
    Image& image = object.AddComponent<Image>();
    ReadGraphic(image, p);
    image.SetSprite(Read<std::string>(p, "sprite", ""));
    // The shape is gathered in a local and moved into the image once its checks have passed, so
    // the image is never given a rejected shape. Points and innerRatio fall back to the
    // description's own defaults.
    ShapeDescription shape;
    shape.kind = ReadChoice(p, "shape", ShapeKind::Rectangle, kShapes);
    shape.radius = Read<float>(p, "radius", 0);
    shape.thickness = Read<float>(p, "thickness", 0);
    shape.points = Read<int>(p, "points", shape.points);
    shape.innerRatio = Read<float>(p, "innerRatio", shape.innerRatio);
    shape.glyph = Read<std::string>(p, "glyph", "");
    // Checked for the two kinds named here only; a circle with "points" of 0 passes.
    if (shape.points < 3 && (shape.kind == ShapeKind::Star || shape.kind == ShapeKind::Polygon)) {
        throw std::invalid_argument("property \"points\" must be at least 3");
    }
    if (const auto vertices = p.find("vertices"); vertices != p.end()) {
        if (!vertices->is_array()) {
            throw std::invalid_argument("property \"vertices\" must be a list of [x, y]");
        }
        // Each entry must be exactly a pair, but the number of entries is not checked, and an
        // empty list adds no vertices.
        for (const json& vertex : *vertices) {
            if (!vertex.is_array() || vertex.size() != 2) {
                throw std::invalid_argument("property \"vertices\" must be a list of [x, y]");
            }
            shape.vertices.push_back({ReadUnit(vertex[0], "vertices"), ReadUnit(vertex[1], "vertices")});
        }
    }
    if (shape.kind == ShapeKind::Glyph && shape.glyph.empty()) {
        throw std::invalid_argument("a glyph shape needs a \"glyph\"");
    }
    image.SetShape(std::move(shape));
    const FillMethod method = ReadChoice(p, "fillMethod", FillMethod::Radial360, kFillMethods);
    image.SetFillMethod(method);
    // An explicit imageType wins over the one implied by fillMethod: "vertical" together with
    // "simple" stays simple.
    image.SetType(ReadChoice(p, "imageType", p.contains("fillMethod") ? ImageType::Filled : ImageType::Simple,
                             kImageTypes));
    // Uses the method after its default was applied. With no fillMethod, "left" is therefore read
    // as a radial side and gives 3, not 0.
    image.SetFillOrigin(ReadFillOrigin(p, method));
    image.SetFillClockwise(Read<bool>(p, "fillClockwise", true));
    image.SetFillAmount(Read<float>(p, "fillAmount", 1));
    image.SetPreserveAspect(Read<bool>(p, "preserveAspect", false));
}

void AddText(GameObject& object, const json& p) {
    CheckKeys(p,
              {"color", "alpha", "raycastTarget", "text", "fontSize", "font", "alignment", "richText", "wrap",
               "overflow", "tabularDigits", "outlineColor", "outlineWidth", "shadowColor", "shadowOffset"});
    Text& text = object.AddComponent<Text>();
    ReadGraphic(text, p);
    text.SetText(Read<std::string>(p, "text", ""));
    text.SetFontSize(Read<int>(p, "fontSize", text.FontSize()));
    text.SetFont(ReadChoice(p, "font", TextFont::Body, kFonts));
    text.SetAlignment(ReadChoice(p, "alignment", TextAnchor::MiddleCenter, kAnchors));
    text.SetRichText(Read<bool>(p, "richText", true));
    text.SetWordWrap(Read<bool>(p, "wrap", false));
    text.SetOverflow(ReadChoice(p, "overflow", TextOverflow::Overflow, kOverflows));
    text.SetTabularDigits(Read<bool>(p, "tabularDigits", false));
    // A colour alone turns the effect on at a usual size; a size alone draws it in black.
    text.SetOutlineColor(ReadColor(p, "outlineColor", text.OutlineColor()));
    // An explicit width always wins, so a colour with an outlineWidth of 0 keeps the width at 0.
    const float outline = Read<float>(p, "outlineWidth", p.contains("outlineColor") ? 2.0f : 0.0f);
    if (outline < 0) {
        throw std::invalid_argument("property \"outlineWidth\" must not be negative");
    }
    text.SetOutlineWidth(outline);
    // An offset without a colour gives black at alpha 0.6. With neither key, the component's own
    // colour and offset are written back unchanged.
    text.SetShadowColor(
        ReadColor(p, "shadowColor", p.contains("shadowOffset") ? Color{0, 0, 0, 0.6f} : text.ShadowColor()));
    text.SetShadowOffset(property::ReadVec2(p, "shadowOffset", text.ShadowOffset()));
}

void AddButton(GameObject& object, const json& p) {
    CheckKeys(p, {"interactable"});
    object.AddComponent<Button>().SetInteractable(Read<bool>(p, "interactable", true));
}

void AddCanvasGroup(GameObject& object, const json& p) {
    CheckKeys(p, {"alpha", "interactable", "blocksRaycasts", "ignoreParentGroups"});
    CanvasGroup& group = object.AddComponent<CanvasGroup>();
    group.SetAlpha(Read<float>(p, "alpha", 1));
    group.SetInteractable(Read<bool>(p, "interactable", true));
    group.SetBlocksRaycasts(Read<bool>(p, "blocksRaycasts", true));
    group.SetIgnoreParentGroups(Read<bool>(p, "ignoreParentGroups", false));
}

void AddScrollRect(GameObject& object, const json& p) {
    CheckKeys(p, {"content", "viewport", "horizontal", "vertical", "inertia", "decelerationRate"});
    ScrollRect& scroll = object.AddComponent<ScrollRect>();
    // Both are passed on as path strings; this function looks up no object.
    scroll.SetContentPath(Read<std::string>(p, "content", ""));
    scroll.SetViewportPath(Read<std::string>(p, "viewport", ""));
    scroll.horizontal = Read<bool>(p, "horizontal", false);
    scroll.vertical = Read<bool>(p, "vertical", true);
    scroll.inertia = Read<bool>(p, "inertia", true);
    scroll.decelerationRate = Read<float>(p, "decelerationRate", scroll.decelerationRate);
}

void AddInputField(GameObject& object, const json& p) {
    CheckKeys(p, {"placeholder", "characterLimit"});
    // Read as a signed int and checked before the cast below: -1 turned into a size_t would become
    // a huge limit instead of an error.
    const int limit = Read<int>(p, "characterLimit", 0);
    if (limit < 0) {
        throw std::invalid_argument("property \"characterLimit\" must be 0 (no limit) or more");
    }
    InputField& field = object.AddComponent<InputField>();
    field.SetPlaceholder(Read<std::string>(p, "placeholder", ""));
    field.SetCharacterLimit(static_cast<std::size_t>(limit));
}

void AddRectMask(GameObject& object, const json& p) {
    // The empty list is deliberate work for CheckKeys: a mask has no properties, so one given to
    // it is an error.
    CheckKeys(p, {});
    object.AddComponent<RectMask>();
}

}  // namespace

// These strings are what a template writes as "type", so renaming one breaks the layouts using it.
// A new component needs an adder above and a line here, and registration has to come before a
// template naming the type is loaded.
void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register("Image", AddImage);
    registry.Register("Text", AddText);
    registry.Register("Button", AddButton);
    registry.Register("CanvasGroup", AddCanvasGroup);
    registry.Register("ScrollRect", AddScrollRect);
    registry.Register("RectMask", AddRectMask);
    registry.Register("InputField", AddInputField);
}

}  // namespace engine
