/*
 * Builds the scene objects that windows hang from and hands the layer nodes back to the caller.
 * Three objects that survive scene changes are made first, then the node tree under the canvas,
 * and only when all of it stands is it published through TransformHub.
 */
#include "framework/ui/window/UIRoot.h"

#include <string>

#include "engine/core/GameObject.h"
#include "framework/core/module/TransformHub.h"
#include "framework/core/util/TransUtil.h"
#include "framework/ui/window/UITypes.h"

namespace Vrel {

std::array<engine::GameObject*, 4> UIRoot::Build() {
    std::array<engine::GameObject*, 4> layers{};
    // The engine's pointer input and camera are world services; these objects are the anchors
    // callers find by name.
    engine::GameObject* eventSystem = TransUtil::CreateDontSaveGo("EventSystem");
    engine::GameObject* camera = TransUtil::CreateDontSaveGo("UICamera");
    engine::GameObject* canvas = TransUtil::CreateDontSaveGo("Canvas");
    // One missing object is enough to give up: the caller gets four null pointers and TransformHub
    // is left untouched.
    if (!eventSystem || !camera || !canvas) {
        return layers;
    }
    camera->SetLayer(TransUtil::kUILayer);
    canvas->SetLayer(TransUtil::kUILayer);
    TransUtil::FullTransform(*canvas);
    engine::GameObject& root = TransUtil::CreateUINode("RootUI", *canvas);
    // Slot i matches LayerIndex, so Middle lands in layers[1] at local z 10000.
    for (std::size_t i = 0; i < kLayers.size(); ++i) {
        engine::GameObject& layer = TransUtil::CreateUINode(std::string(kLayers[i].nodeName), root);
        TransUtil::SetLocalPositionZ(layer, kLayers[i].depth);
        layers[i] = &layer;
    }
    TransformHub::SetEventSystem(eventSystem);
    TransformHub::SetUiCamera(camera);
    TransformHub::SetMainCanvas(canvas);
    TransformHub::SetRootUI(&root);
    // These fixed indices rely on the order of kLayers; reordering that table means changing them
    // too.
    TransformHub::SetBottomUI(layers[0]);
    TransformHub::SetMiddleUI(layers[1]);
    TransformHub::SetTopUI(layers[2]);
    TransformHub::SetScreenUI(layers[3]);
    return layers;
}

}  // namespace Vrel
