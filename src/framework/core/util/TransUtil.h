#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/GameObject.h"

namespace engine {
class Template;
}

namespace Vrel {

// Thin helpers over the engine's scene nodes.
class TransUtil {
  public:
    static void ResetTransform(engine::GameObject& pNode);
    // A root node kept across scene changes, in the world the framework is attached to; none
    // when it is not attached.
    static engine::GameObject* CreateDontSaveGo(const std::string& pName);
    static engine::GameObject& CreateUINode(const std::string& pName, engine::GameObject& pParent);
    static void FullTransform(engine::GameObject& pNode);
    static void ClearChild(engine::GameObject& pNode);
    // Index 2 makes it the last sibling, 1 the first; other values leave the order.
    static void SetParent(engine::GameObject& pChild, engine::GameObject* pParent, int pIndex);
    // Every descendant, depth first, parent before its children.
    static void ForChild(engine::GameObject& pNode, const std::function<void(engine::GameObject&)>& pAction);
    static void SetLocalPositionX(engine::GameObject& pNode, float pX) {
        pNode.GetTransform().SetLocalPosition(pNode.GetTransform().LocalPosition().WithX(pX));
    }
    static void SetLocalPositionY(engine::GameObject& pNode, float pY) {
        pNode.GetTransform().SetLocalPosition(pNode.GetTransform().LocalPosition().WithY(pY));
    }
    static void SetLocalPositionZ(engine::GameObject& pNode, float pZ) {
        pNode.GetTransform().SetLocalPosition(pNode.GetTransform().LocalPosition().WithZ(pZ));
    }
    static void SetLocalPositionXY(engine::GameObject& pNode, float pX, float pY) {
        SetLocalPositionX(pNode, pX);
        SetLocalPositionY(pNode, pY);
    }
    static void SetLocalPositionXYZ(engine::GameObject& pNode, float pX, float pY, float pZ) {
        pNode.GetTransform().SetLocalPosition({pX, pY, pZ});
    }
    // The world position is the canvas position (the engine draws in canvas space); each setter
    // keeps the other components where they are.
    static void SetPositionX(engine::GameObject& pNode, float pX);
    static void SetPositionY(engine::GameObject& pNode, float pY);
    static void SetPositionZ(engine::GameObject& pNode, float pZ);
    static void SetPositionXYZ(engine::GameObject& pNode, float pX, float pY, float pZ);
    // The anchored position: where the node's pivot sits from the point its anchors pick in the
    // parent. Every engine node carries a UI rectangle, so every node has one; in this engine it
    // is the x and y of the local position.
    static void SetAnchorPosX(engine::GameObject& pNode, float pX) {
        pNode.GetTransform().SetLocalPosition(pNode.GetTransform().LocalPosition().WithX(pX));
    }
    static void SetAnchorPosY(engine::GameObject& pNode, float pY) {
        pNode.GetTransform().SetLocalPosition(pNode.GetTransform().LocalPosition().WithY(pY));
    }
    static void SetAnchorPos(engine::GameObject& pNode, float pX, float pY) {
        SetAnchorPosX(pNode, pX);
        SetAnchorPosY(pNode, pY);
    }
    // Gives `pSrc` the size, local position, scale and rotation of `pDest`. The size is the
    // resolved one, so it matches even when the two nodes' anchors stretch differently.
    static void SyncUINode(engine::GameObject& pSrc, const engine::GameObject& pDest);
    static void SetSizeDelta(engine::GameObject& pNode, float pX, float pY) {
        pNode.GetTransform().SetSizeDelta({pX, pY});
    }
    static void SetSizeDeltaX(engine::GameObject& pNode, float pX) {
        pNode.GetTransform().SetSizeDelta(pNode.GetTransform().SizeDelta().WithX(pX));
    }
    static void SetSizeDeltaY(engine::GameObject& pNode, float pY) {
        pNode.GetTransform().SetSizeDelta(pNode.GetTransform().SizeDelta().WithY(pY));
    }
    static void MoveToFirst(engine::GameObject& pNode) { pNode.SetAsFirstSibling(); }
    static void MoveToLast(engine::GameObject& pNode) { pNode.SetAsLastSibling(); }
    static void MoveTopIndex(engine::GameObject& pNode, std::size_t pIndex) { pNode.SetSiblingIndex(pIndex); }
    // A clone of the template under the parent with its transform reset; a missing template is
    // logged and gives none.
    static engine::GameObject* InstatiateOne(const engine::Template* pPrefab, engine::GameObject* pParent);
    // The same, kept across scene changes (which only a root clone can be: under a parent it goes
    // with that parent, as the engine warns).
    static engine::GameObject* InstatiateDontSave(const engine::Template* pPrefab,
                                                  engine::GameObject* pParent);
    // The component of type T on the named child (a path such as "A/B"), or on the child at an
    // index; none when either is missing.
    template <class T>
    static T* Find(const engine::GameObject& pNode, std::string_view pName) {
        engine::GameObject* child = pNode.Find(pName);
        return child ? child->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* GetChild(const engine::GameObject& pNode, std::size_t pIndex) {
        return pIndex < pNode.ChildCount() ? pNode.Child(pIndex).GetComponent<T>() : nullptr;
    }
    static void Destory(engine::GameObject& pNode);
    static void DestoryImmediate(engine::GameObject& pNode);
    // Destroys the node's components of type T at once, then adds a new one.
    template <class T, class... Args>
    static T& Add(engine::GameObject& pNode, Args&&... pArgs) {
        while (T* old = pNode.GetComponent<T>()) {
            pNode.DestroyComponentImmediate(*old);
        }
        return pNode.AddComponent<T>(std::forward<Args>(pArgs)...);
    }

    // The layer UI nodes are placed on.
    static constexpr int kUILayer = 5;
};

}  // namespace Vrel

namespace Vrel {

// Local rotation identity, local position 0, local scale 1.
struct TransformExtension {
    static void Identify(engine::GameObject& pNode) { TransUtil::ResetTransform(pNode); }
};

}  // namespace Vrel
