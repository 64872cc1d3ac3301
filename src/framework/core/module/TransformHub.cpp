#include "framework/core/module/TransformHub.h"

#include "framework/core/util/TransUtil.h"

namespace Vrel {

engine::GameObject* TransformHub::poolUI() {
    if (!sPoolUI && sRootUI) {
        sPoolUI = &TransUtil::CreateUINode("PoolUI", *sRootUI);
    }
    return sPoolUI;
}

engine::GameObject* TransformHub::poolScene() {
    if (!sPoolScene) {
        sPoolScene = TransUtil::CreateDontSaveGo("PoolUI");
    }
    return sPoolScene;
}

void TransformHub::Reset() {
    sUiCamera = sEventSystem = sMainCanvas = sRootUI = nullptr;
    sBottomUI = sMiddleUI = sTopUI = sScreenUI = sRootSound = nullptr;
    sPoolUI = sPoolScene = nullptr;
}

}  // namespace Vrel
