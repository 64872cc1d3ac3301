#include "framework/core/util/TransUtil.h"

#include "engine/core/World.h"
#include "engine/resources/Template.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/LumbraApp.h"

namespace Vrel {

void TransUtil::ResetTransform(engine::GameObject& pNode) {
    engine::Transform& transform = pNode.GetTransform();
    transform.localPosition = {};
    transform.localEulerAngles = {};
    transform.localScale = {1, 1, 1};
}

engine::GameObject* TransUtil::CreateDontSaveGo(const std::string& pName) {
    engine::World* world = LumbraApp::World();
    if (!world) {
        return nullptr;
    }
    engine::GameObject& node = world->CreateObject(pName);
    world->DontDestroyOnLoad(node);
    ResetTransform(node);
    return &node;
}

engine::GameObject& TransUtil::CreateUINode(const std::string& pName, engine::GameObject& pParent) {
    engine::GameObject& node = pParent.GetWorld().CreateObject(pName, &pParent);
    node.SetLayer(kUILayer);
    FullTransform(node);
    ResetTransform(node);
    return node;
}

void TransUtil::FullTransform(engine::GameObject& pNode) {
    engine::Transform& transform = pNode.GetTransform();
    transform.anchorMin = {0, 0};
    transform.anchorMax = {1, 1};
    transform.sizeDelta = {};
    transform.localPosition.x = 0;
    transform.localPosition.y = 0;
}

void TransUtil::ClearChild(engine::GameObject& pNode) {
    for (std::size_t i = pNode.ChildCount(); i-- > 0;) {
        pNode.GetWorld().Destroy(pNode.Child(i));
    }
}

void TransUtil::SetParent(engine::GameObject& pChild, engine::GameObject* pParent, int pIndex) {
    pChild.SetParent(pParent);
    ResetTransform(pChild);
    if (pIndex == 2) {
        pChild.SetAsLastSibling();
    } else if (pIndex == 1) {
        pChild.SetAsFirstSibling();
    }
}

void TransUtil::ForChild(engine::GameObject& pNode, const std::function<void(engine::GameObject&)>& pAction) {
    for (std::size_t i = 0; i < pNode.ChildCount(); ++i) {
        engine::GameObject& child = pNode.Child(i);
        pAction(child);
        ForChild(child, pAction);
    }
}

engine::GameObject* TransUtil::InstatiateOne(const engine::Template* pPrefab, engine::GameObject* pParent) {
    engine::World* world = pParent ? &pParent->GetWorld() : LumbraApp::World();
    if (!pPrefab || !world) {
        TLogger::Error(" InstatiateOne pPrefab == null");
        return nullptr;
    }
    engine::GameObject& clone = world->Instantiate(*pPrefab, pParent);
    ResetTransform(clone);
    return &clone;
}

void TransUtil::Destory(engine::GameObject& pNode) {
    pNode.GetWorld().Destroy(pNode);
}
void TransUtil::DestoryImmediate(engine::GameObject& pNode) {
    pNode.GetWorld().DestroyImmediate(pNode);
}

}  // namespace Vrel
