/*
 * Gives UI tests a small scene and a way to record input. UiScene owns a World, fills it from JSON
 * and finds objects by path, so a test can drive the world directly. PointerJournal is put on
 * objects as a component and turns each pointer callback into one line of text. Several journals
 * can write into one vector, which then shows the order of events across objects as well as within
 * one.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Template.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiComponents.h"

namespace engine::testing {

// A world that knows the UI components, with a way to add a tree written as JSON.
class UiScene {
  public:
    // Runs before a test can call Add, because templates name their components by type.
    UiScene() { RegisterUiComponents(world.Components()); }

    // The file name is only a label handed to the parser, as the JSON comes from the string.
    GameObject& Add(std::string_view json, GameObject* parent = nullptr) {
        return world.Instantiate(Template::Parse(json, "test.json"), parent);
    }
    // The path is object names joined by slashes, such as Canvas/Panel/Fade/Dot.
    GameObject& At(std::string_view path) {
        GameObject* found = world.Find(path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }

    World world;
};

// Writes every pointer event it receives as "Name:event" into a shared journal.
class PointerJournal : public Behaviour,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler {
  public:
    // Only a reference to the journal is kept, so the vector must outlive the component.
    PointerJournal(GameObject& owner, std::vector<std::string>& journal)
        : Behaviour(owner), mJournal(journal) {}
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("beginDrag"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("endDrag"); }

  private:
    void Note(const char* what) { mJournal.push_back(GetGameObject().Name() + ":" + what); }
    std::vector<std::string>& mJournal;
};

}  // namespace engine::testing
