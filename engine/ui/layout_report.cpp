/*
 * Describes the laid out UI as JSON and can write it to a file. For each element in draw order it
 * works out whether an image or text shows and whether presses land there, skips the element if
 * neither holds, and otherwise adds its root canvas, path and rectangle.
 */
#include "engine/ui/layout_report.h"

#include <filesystem>
#include <fstream>

#include "engine/core/screen.h"
#include "engine/ui/each_component.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphics.h"

namespace sky {

namespace {

// The root canvas the element is drawn with, and the element's depth below it.
GameObject* rootCanvasOf(GameObject& object, int& depth) {
  GameObject* root = nullptr;
  int d = 0;
  depth = 0;
  // The climb goes on past the first canvas found, so with nested canvases the outermost wins. For
  // Canvas/Panel/Button, starting at the button, the canvas is met at d = 2 and the depth is 2.
  for (Transform* t = &object.transform(); t; t = t->parent(), ++d)
    if (t->gameObject().getComponent<Canvas>()) {
      root = &t->gameObject();
      depth = d;
    }
  return root;
}

std::string pathOf(GameObject& object, const GameObject* root) {
  std::string path = object.name();
  // The root's own path is just its name; without this the loop would start above it and never
  // meet it. With a null root the path runs up to the topmost parent.
  if (&object == root) return path;
  for (Transform* t = object.transform().parent(); t; t = t->parent()) {
    path = t->gameObject().name() + "/" + path;
    if (&t->gameObject() == root) break;
  }
  return path;
}

bool takesPointer(const GameObject& object) {
  for (const auto& c : object.components()) {
    // PointerHandler is a separate base beside Component, so only a dynamic cast tells whether a
    // component has it.
    auto* h = dynamic_cast<const PointerHandler*>(c.get());
    if (h && c->isActiveAndEnabled() && (h->pointerEvents() & (kPointerDown | kPointerClick)))
      return true;
  }
  return false;
}

}  // namespace

Json uiLayoutReport(UiEventSystem& ui, const Screen& screen) {
  Json elements = Json::array();
  for (const UiEventSystem::Element& e : ui.elementsInDrawOrder()) {
    GameObject& g = *e.object;
    bool image = false, target = false;
    const Text* text = nullptr;
    forEachComponent<Image>(g, [&image, &target](const Image& i) {
      // The drawn opacity is the product of both tints, so a zero in either hides the image.
      const float a = i.colour.a * (i.sprite ? i.sprite->colour.a : 1.0f);
      image = image || (i.enabled() && a > 0 && i.fillAmount > 0);
      // Neither colour nor fill matters here, so a fully transparent image still counts as a
      // target.
      target = target || (i.enabled() && i.raycastTarget);
    });
    forEachComponent<Text>(g, [&text](const Text& t) {
      // Keeps the first text that can be seen; later ones on the same object are not reported.
      if (!text && t.enabled() && !t.text.empty() && t.colour.a > 0) text = &t;
    });
    const bool control = takesPointer(g);
    // An invisible area that takes presses (a stick's touch area) counts too: it is where
    // the player's finger goes.
    const bool hitArea = control && target && e.group.blocksRaycasts;
    // A group alpha of zero hides image and text but leaves hitArea alone, so an unseen control
    // that takes presses stays in the report.
    if (e.group.alpha <= 0) {
      image = false;
      text = nullptr;
    }
    if (!image && !text && !hitArea) continue;
    int depth = 0;
    GameObject* root = rootCanvasOf(g, depth);
    const Canvas* canvas = root ? root->getComponent<Canvas>() : nullptr;
    const Rect r = uiRect(g);
    Json j = {{"name", g.name()},
              {"path", pathOf(g, root)},
              {"canvas", root ? root->name() : ""},
              {"canvasTag", root ? root->tag() : ""},
              {"sortOrder", canvas ? canvas->sortOrder : 0},
              {"depth", depth},
              {"rect", {r.x, r.y, r.width, r.height}},
              {"image", image},
              {"drawn", image || text},
              {"text", text ? text->text : ""},
              {"control", control},
              {"interactable", e.group.interactable},
              {"alpha", e.group.alpha}};
    if (text) j["fontSize"] = UiEventSystem::drawnFontSize(*text, g);
    elements.push_back(std::move(j));
  }
  return {{"screen", {{"width", screen.width}, {"height", screen.height}}},
          {"elements", std::move(elements)}};
}

std::string writeUiLayoutReport(UiEventSystem& ui, const Screen& screen, const std::string& path) {
  // Placed beside the target, so the rename stays within one directory.
  const std::string temporary = path + ".part";
  {
    // The inner scope closes the stream, and so flushes it, before the rename.
    std::ofstream out(temporary, std::ios::trunc);
    if (!out) return "cannot write " + temporary;
    out << uiLayoutReport(ui, screen).dump(1) << "\n";
    if (!out) return "cannot write " + temporary;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  return ec ? "cannot rename " + temporary + " to " + path + ": " + ec.message() : "";
}

}  // namespace sky
