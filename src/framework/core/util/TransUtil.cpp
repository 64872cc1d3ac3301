/*
 * Creates, places, clones and removes scene nodes. New nodes and clones end with ResetTransform,
 * so they start at their parent's origin without rotation or scaling. Calls that are given a node
 * or parent work in that node's world; the one attached to LumbraApp is used only where there is
 * none to ask, and may be null.
 */
#include "framework/core/util/TransUtil.h"

#include "engine/core/World.h"
#include "engine/resources/Template.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/LumbraApp.h"

namespace Vrel {

void TransUtil::ResetTransform(engine::GameObject& pNode) {
    engine::Transform& transform = pNode.GetTransform();
    transform.SetLocalPosition({});
    transform.SetLocalEulerAngles({});
    transform.SetLocalScale({1, 1, 1});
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
    // Stretches the node over its parent first; the reset then also clears depth, rotation and
    // scale, which FullTransform leaves as they are.
    FullTransform(node);
    ResetTransform(node);
    return node;
}

void TransUtil::FullTransform(engine::GameObject& pNode) {
    engine::Transform& transform = pNode.GetTransform();
    // Anchors at opposite corners with a zero size delta make the node exactly as large as its
    // parent.
    transform.SetAnchorMin({0, 0});
    transform.SetAnchorMax({1, 1});
    transform.SetSizeDelta({});
    transform.SetLocalPosition(transform.LocalPosition().WithX(0));
    transform.SetLocalPosition(transform.LocalPosition().WithY(0));
}

void TransUtil::ClearChild(engine::GameObject& pNode) {
    // Walking from the end keeps the remaining indexes valid even if a child leaves the list at
    // once. The test comes before the decrement takes effect in the body, so three children give
    // 2, 1, 0 and none gives no pass.
    for (std::size_t i = pNode.ChildCount(); i-- > 0;) {
        pNode.GetWorld().Destroy(pNode.Child(i));
    }
}

void TransUtil::SetParent(engine::GameObject& pChild, engine::GameObject* pParent, int pIndex) {
    pChild.SetParent(pParent);
    // The reset follows the move so that the zeroed values are relative to the new parent. Sibling
    // order is set last because it concerns the new parent's children.
    ResetTransform(pChild);
    if (pIndex == 2) {
        pChild.SetAsLastSibling();
    } else if (pIndex == 1) {
        pChild.SetAsFirstSibling();
    }
}

void TransUtil::ForChild(engine::GameObject& pNode, const std::function<void(engine::GameObject&)>& pAction) {
    // The count is read again on each pass, so children that pAction appends are visited too.
    // pAction must not destroy the child at once, since the recursion still uses it.
    for (std::size_t i = 0; i < pNode.ChildCount(); ++i) {
        engine::GameObject& child = pNode.Child(i);
        pAction(child);
        ForChild(child, pAction);
    }
}

engine::GameObject* TransUtil::InstatiateOne(const engine::Template* pPrefab, engine::GameObject* pParent) {
    // With a parent, its own world is used, so cloning works even when LumbraApp has no world. The
    // error below covers a missing template and a missing world alike.
    engine::World* world = pParent ? &pParent->GetWorld() : LumbraApp::World();
    if (!pPrefab || !world) {
        TLogger::Error(" InstatiateOne pPrefab == null");
        return nullptr;
    }
    engine::GameObject& clone = world->Instantiate(*pPrefab, pParent);
    // The position, rotation and scale stored on the template's root do not survive this.
    ResetTransform(clone);
    return &clone;
}

engine::GameObject* TransUtil::InstatiateDontSave(const engine::Template* pPrefab,
                                                  engine::GameObject* pParent) {
    engine::GameObject* clone = InstatiateOne(pPrefab, pParent);
    // InstatiateOne has already logged a failure, so null is simply passed on.
    if (clone) {
        clone->GetWorld().DontDestroyOnLoad(*clone);
    }
    return clone;
}

void TransUtil::SetPositionX(engine::GameObject& pNode, float pX) {
    engine::Vec3 position = pNode.GetTransform().WorldPosition();
    position.x = pX;
    pNode.GetTransform().SetWorldPosition(position);
}

void TransUtil::SetPositionY(engine::GameObject& pNode, float pY) {
    engine::Vec3 position = pNode.GetTransform().WorldPosition();
    position.y = pY;
    pNode.GetTransform().SetWorldPosition(position);
}

void TransUtil::SetPositionZ(engine::GameObject& pNode, float pZ) {
    engine::Vec3 position = pNode.GetTransform().WorldPosition();
    position.z = pZ;
    pNode.GetTransform().SetWorldPosition(position);
}

void TransUtil::SetPositionXYZ(engine::GameObject& pNode, float pX, float pY, float pZ) {
    pNode.GetTransform().SetWorldPosition({pX, pY, pZ});
}

void TransUtil::SyncUINode(engine::GameObject& pSrc, const engine::GameObject& pDest) {
    engine::Transform& src = pSrc.GetTransform();
    const engine::Transform& dest = pDest.GetTransform();
    // sizeDelta is what the size adds to the anchored area, so the same size needs the difference
    // between the two areas added.
    const engine::Vec2 size = dest.Size();
    const engine::Vec2 area = src.Size() - src.SizeDelta();
    // If pSrc is 500 wide with a delta of -100, its anchored area is 600. Matching a width of 300
    // then needs a delta of -300.
    src.SetSizeDelta(size - area);
    src.SetLocalPosition(dest.LocalPosition());
    src.SetLocalScale(dest.LocalScale());
    src.SetLocalEulerAngles(dest.LocalEulerAngles());
}

void TransUtil::Destory(engine::GameObject& pNode) {
    pNode.GetWorld().Destroy(pNode);
}
void TransUtil::DestoryImmediate(engine::GameObject& pNode) {
    pNode.GetWorld().DestroyImmediate(pNode);
}

}  // namespace Vrel
