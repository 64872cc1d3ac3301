#pragma once

namespace engine {

class ComponentRegistry;

// Lets templates name the UI components with their properties:
//
//   { "type": "Image", "color": "#ffcc33" | "orange" | [r, g, b, a], "alpha": 0.5, "raycastTarget": false,
//     "sprite": "sprites/coin", "shape": "rect" | "roundedRect" | "circle" | "ring" | "star" | "polygon" |
//     "glyph", "radius": 24, "thickness": 8, "points": 5, "innerRatio": 0.45, "vertices": [[0, 0], [1, 0],
//     [0.5, 1]], "glyph": "A", "imageType": "simple" | "filled", "fillMethod": "horizontal" | "vertical" |
//     "radial360", "fillOrigin": 0..3 | "bottom" | "right" | "top" | "left", "fillClockwise": true,
//     "fillAmount": 0.75, "preserveAspect": true }
//   { "type": "Text", "text": "Hi <color=red>there</color>", "fontSize": 36, "color": ...,
//     "alignment": "upperLeft" ... "lowerRight", "richText": true, "raycastTarget": false, "wrap": false,
//     "overflow": "overflow" | "ellipsis", "tabularDigits": false, "outlineColor": "#000000",
//     "outlineWidth": 2, "shadowColor": "#00000099", "shadowOffset": [2, -2] }
//   { "type": "Button", "interactable": true }
//   { "type": "CanvasGroup", "alpha": 1, "interactable": true, "blocksRaycasts": true, "ignoreParentGroups":
//   false } { "type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport", "horizontal":
//   false,
//     "vertical": true, "inertia": true, "decelerationRate": 0.135 }
//   { "type": "RectMask" }
//   { "type": "InputField", "placeholder": "name@example.com", "characterLimit": 320 }
//
// A "fillMethod" alone makes the image filled; radial fills start at the top unless "fillOrigin" says
// otherwise. Unknown properties and bad values are errors, so a typing slip in a layout file is caught when
// it loads.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine
