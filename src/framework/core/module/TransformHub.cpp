/*
 * Keeps the shared scene objects as plain pointers in the runtime's Anchors. Getters go through
 * Read, which tolerates a missing runtime, while setters and the two pool getters go through
 * Anchors(), which uses FrameworkRuntime::Of. The pool anchors are made on demand, and the one for
 * UI depends on rootUI having been set first.
 */
#include "framework/core/module/TransformHub.h"

#include "framework/core/module/FrameworkRuntime.h"
#include "framework/core/util/TransUtil.h"

namespace Vrel {
namespace {
// Reading an anchor never makes a framework: with none attached, every anchor is unset.
engine::GameObject* Read(engine::GameObject* FrameworkRuntime::Anchors::*pAnchor) {
    const FrameworkRuntime* runtime = FrameworkRuntime::Existing();
    // The pointer to member selects the field, so one null check serves all the plain getters:
    // Read(&Anchors::topUI) yields runtime->anchors.topUI.
    return runtime ? runtime->anchors.*pAnchor : nullptr;
}
FrameworkRuntime::Anchors& Anchors() {
    return FrameworkRuntime::Of().anchors;
}
}  // namespace

engine::GameObject* TransformHub::uiCamera() {
    return Read(&FrameworkRuntime::Anchors::uiCamera);
}
void TransformHub::SetUiCamera(engine::GameObject* p) {
    Anchors().uiCamera = p;
}
engine::GameObject* TransformHub::eventSystem() {
    return Read(&FrameworkRuntime::Anchors::eventSystem);
}
void TransformHub::SetEventSystem(engine::GameObject* p) {
    Anchors().eventSystem = p;
}
engine::GameObject* TransformHub::mainCanvas() {
    return Read(&FrameworkRuntime::Anchors::mainCanvas);
}
void TransformHub::SetMainCanvas(engine::GameObject* p) {
    Anchors().mainCanvas = p;
}
engine::GameObject* TransformHub::rootUI() {
    return Read(&FrameworkRuntime::Anchors::rootUI);
}
void TransformHub::SetRootUI(engine::GameObject* p) {
    Anchors().rootUI = p;
}
engine::GameObject* TransformHub::bottomUI() {
    return Read(&FrameworkRuntime::Anchors::bottomUI);
}
void TransformHub::SetBottomUI(engine::GameObject* p) {
    Anchors().bottomUI = p;
}
engine::GameObject* TransformHub::middleUI() {
    return Read(&FrameworkRuntime::Anchors::middleUI);
}
void TransformHub::SetMiddleUI(engine::GameObject* p) {
    Anchors().middleUI = p;
}
engine::GameObject* TransformHub::topUI() {
    return Read(&FrameworkRuntime::Anchors::topUI);
}
void TransformHub::SetTopUI(engine::GameObject* p) {
    Anchors().topUI = p;
}
engine::GameObject* TransformHub::screenUI() {
    return Read(&FrameworkRuntime::Anchors::screenUI);
}
void TransformHub::SetScreenUI(engine::GameObject* p) {
    Anchors().screenUI = p;
}
engine::GameObject* TransformHub::rootSound() {
    return Read(&FrameworkRuntime::Anchors::rootSound);
}
void TransformHub::SetRootSound(engine::GameObject* p) {
    Anchors().rootSound = p;
}

engine::GameObject* TransformHub::poolUI() {
    FrameworkRuntime::Anchors& anchors = Anchors();
    // With rootUI unset nothing is stored and null is returned, so a call after SetRootUI tries
    // again. Once made, the node is kept: a later SetRootUI does not create another under the new
    // root.
    if (!anchors.poolUI && anchors.rootUI) {
        anchors.poolUI = &TransUtil::CreateUINode("PoolUI", *anchors.rootUI);
    }
    return anchors.poolUI;
}

engine::GameObject* TransformHub::poolScene() {
    FrameworkRuntime::Anchors& anchors = Anchors();
    // Needs no root, unlike poolUI, so it can be made before the UI is laid out.
    if (!anchors.poolScene) {
        anchors.poolScene = TransUtil::CreateDontSaveGo("PoolUI");
    }
    return anchors.poolScene;
}

void TransformHub::Reset() {
    if (FrameworkRuntime* runtime = FrameworkRuntime::Existing()) {
        // Only the pointers are dropped; the scene objects are not destroyed here. Both pool
        // anchors become null too, so their next access creates new nodes.
        runtime->anchors = FrameworkRuntime::Anchors{};
    }
}

}  // namespace Vrel
