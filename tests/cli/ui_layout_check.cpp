// Reads the UI layout reports the game writes on F10 (skyswat --ui-layout, see
// engine/ui/layout_report.h) for the window test:
//
//   ui_layout_check size REPORT
//       prints the screen size the report was made for, as WxH.
//   ui_layout_check centre REPORT NAME
//       prints the X window position (origin top-left) of the centre of the visible control
//       NAME, to click it; exit 1 when it is not shown.
//   ui_layout_check panel REPORT PANEL_PATH
//       checks the panel at PANEL_PATH ("HelpCanvas/ControlsCard"): centred on the screen,
//       everything under it inside it, its items apart where one is a control or a label.
//   ui_layout_check hud PARENT REFERENCE REPORT...
//       checks the canvas PARENT (or the object at that path in a canvas) in every report:
//       its elements are inside the screen, its items (its children with what they hold)
//       do not overlap where one is a control or a label, and every element has the same
//       size, relative to REFERENCE (one of the reports), as all the others: one scale
//       factor for the whole canvas.
//       Prints each fault and the scale per report; exit 1 on a fault.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  float right() const { return x + w; }
  float top() const { return y + h; }
  bool empty() const { return w <= 0 || h <= 0; }
};

Box boxOf(const Json& e) {
  const Json& r = e.at("rect");
  return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
}

Box unite(const Box& a, const Box& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return {x, y, std::max(a.right(), b.right()) - x, std::max(a.top(), b.top()) - y};
}

// Overlap by more than a pixel's rounding: touching edges do not count.
bool overlaps(const Box& a, const Box& b) {
  const float slack = 0.5f;
  return a.x + slack < b.right() && b.x + slack < a.right() && a.y + slack < b.top() &&
         b.y + slack < a.top();
}

bool load(const std::string& path, Json& out) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << path << ": cannot read\n";
    return false;
  }
  out = Json::parse(in, nullptr, false);
  if (out.is_discarded() || !out.contains("elements")) {
    std::cerr << path << ": not a layout report\n";
    return false;
  }
  return true;
}

int size(const std::string& path) {
  Json report;
  if (!load(path, report)) return 2;
  std::cout << report["screen"]["width"].get<int>() << "x" << report["screen"]["height"].get<int>()
            << "\n";
  return 0;
}

int centre(const std::string& path, const std::string& name) {
  Json report;
  if (!load(path, report)) return 2;
  const float height = report["screen"]["height"].get<float>();
  // The last one drawn is the one on top.
  const Json* found = nullptr;
  for (const Json& e : report["elements"])
    if (e["name"] == name && e["control"].get<bool>() && e["interactable"].get<bool>()) found = &e;
  if (!found) {
    std::cerr << path << ": no visible control \"" << name << "\"\n";
    return 1;
  }
  const Box b = boxOf(*found);
  std::printf("%d %d\n", static_cast<int>(std::lround(b.x + b.w / 2)),
              static_cast<int>(std::lround(height - (b.y + b.h / 2))));
  return 0;
}

// Elements that follow a point of the world (crosshairs, target marks) may leave the screen.
bool followsWorld(const std::string& name) { return name.find("CrossFire") != std::string::npos; }

struct Item {
  Box box;
  bool control = false;
  bool label = false;  // text without a picture
};

// The items under the element at `parent` ("HUDCanvas", "HelpCanvas/ControlsCard"): each
// of its children with the elements under it, as one box.
std::map<std::string, Item> itemsOf(const Json& report, const std::string& parent) {
  std::map<std::string, Item> items;
  const std::string prefix = parent + "/";
  for (const Json& e : report["elements"]) {
    const std::string path = e["path"];
    if (path.compare(0, prefix.size(), prefix) != 0) continue;
    const size_t end = path.find('/', prefix.size());
    const std::string top = path.substr(prefix.size(), end - prefix.size());
    Item& item = items[top];
    item.box = unite(item.box, boxOf(e));
    if (end == std::string::npos) item.label = !e["image"].get<bool>() && e["drawn"].get<bool>();
    item.control = item.control || e["control"].get<bool>();
  }
  return items;
}

// Controls and labels apart: two items may overlap only when neither is one.
void checkApart(const std::map<std::string, Item>& items, const std::string& where,
                const std::function<void(const std::string&, const std::string&)>& fault) {
  for (auto a = items.begin(); a != items.end(); ++a)
    for (auto b = std::next(a); b != items.end(); ++b) {
      const bool mustBeApart =
          a->second.control || b->second.control || a->second.label || b->second.label;
      if (mustBeApart && overlaps(a->second.box, b->second.box))
        fault(where, a->first + " overlaps " + b->first);
    }
}

// A panel: centred on the screen, on it, everything it holds inside it and apart.
int panel(const std::string& path, const std::string& panelPath) {
  Json report;
  if (!load(path, report)) return 2;
  int faults = 0;
  auto fault = [&faults](const std::string& where, const std::string& what) {
    std::cout << "FAULT " << where << ": " << what << "\n";
    ++faults;
  };
  const float w = report["screen"]["width"].get<float>();
  const float h = report["screen"]["height"].get<float>();
  const Json* found = nullptr;
  for (const Json& e : report["elements"])
    if (e["path"] == panelPath) found = &e;
  if (!found) {
    std::cout << "FAULT " << panelPath << ": not shown\n";
    return 1;
  }
  const Box p = boxOf(*found);
  if (std::abs(p.x + p.w / 2 - w / 2) > 1.5f || std::abs(p.y + p.h / 2 - h / 2) > 1.5f)
    fault(panelPath, "off centre");
  if (p.x < -0.5f || p.y < -0.5f || p.right() > w + 0.5f || p.top() > h + 0.5f)
    fault(panelPath, "leaves the screen");
  const std::string prefix = panelPath + "/";
  for (const Json& e : report["elements"]) {
    const std::string name = e["path"];
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const Box b = boxOf(e);
    if (b.x < p.x - 0.5f || b.y < p.y - 0.5f || b.right() > p.right() + 0.5f ||
        b.top() > p.top() + 0.5f)
      fault(panelPath, name + " sticks out of the panel");
  }
  checkApart(itemsOf(report, panelPath), panelPath, fault);
  return faults ? 1 : 0;
}

int hud(const std::string& parent, const std::string& referencePath,
        const std::vector<std::string>& paths) {
  // PARENT is a canvas or an object in one ("MenuCanvas/MenuPanel"): its elements are
  // checked, its children are the items kept apart.
  auto under = [&parent](const Json& e) {
    const std::string path = e["path"];
    return path == parent || path.compare(0, parent.size() + 1, parent + "/") == 0;
  };
  int faults = 0;
  auto fault = [&faults](const std::string& where, const std::string& what) {
    std::cout << "FAULT " << where << ": " << what << "\n";
    ++faults;
  };
  Json reference;
  if (!load(referencePath, reference)) return 2;
  std::map<std::string, Json> referenceElements;
  for (const Json& e : reference["elements"])
    if (under(e)) referenceElements[e["path"]] = e;
  if (referenceElements.empty()) fault(referencePath, "nothing of " + parent + " is shown");

  for (const std::string& path : paths) {
    Json report;
    if (!load(path, report)) return 2;
    const float w = report["screen"]["width"].get<float>();
    const float h = report["screen"]["height"].get<float>();
    const std::string size =
        std::to_string(static_cast<int>(w)) + "x" + std::to_string(static_cast<int>(h));
    int shown = 0;
    for (const Json& e : report["elements"]) {
      if (!under(e)) continue;
      ++shown;
      const Box b = boxOf(e);
      const std::string name = e["path"];
      if (!followsWorld(name) &&
          (b.x < -0.5f || b.y < -0.5f || b.right() > w + 0.5f || b.top() > h + 0.5f))
        fault(size, name + " leaves the screen");
    }
    if (shown == 0) {
      fault(size, "nothing of " + parent + " is shown");
      continue;
    }

    const auto items = itemsOf(report, parent);
    checkApart(items, size, fault);

    // The scale from the canvas's own element (depth 0), else the first one in both.
    std::vector<float> ratios;
    float scale = 0;
    for (const Json& e : report["elements"]) {
      auto it = referenceElements.find(e["path"]);
      if (!under(e) || it == referenceElements.end()) continue;
      const Box b = boxOf(e), r = boxOf(it->second);
      if (r.w < 4 || r.h < 4 || b.empty()) continue;
      if (scale == 0) scale = b.w / r.w;
      const std::string name = e["path"];
      for (float ratio : {b.w / r.w, b.h / r.h})
        if (std::abs(ratio / scale - 1) > 0.02f)
          fault(size,
                name + " is scaled by " + std::to_string(ratio) + ", not " + std::to_string(scale));
      if (e.contains("fontSize") && it->second.contains("fontSize")) {
        const float want = std::max(10.0f, it->second["fontSize"].get<float>() * scale);
        if (std::abs(e["fontSize"].get<float>() - want) > 1.01f)
          fault(size,
                name + " text is " + e["fontSize"].dump() + " px, not " + std::to_string(want));
      }
    }
    if (scale == 0) fault(size, "no element to compare with the reference");
    std::cout << size << ": " << shown << " elements, " << items.size() << " items, scale " << scale
              << "\n";
  }
  return faults ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "size") return size(args[1]);
  if (args.size() == 3 && args[0] == "centre") return centre(args[1], args[2]);
  if (args.size() == 3 && args[0] == "panel") return panel(args[1], args[2]);
  if (args.size() >= 4 && args[0] == "hud")
    return hud(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
  std::cerr << "usage: ui_layout_check size REPORT\n"
               "       ui_layout_check centre REPORT NAME\n"
               "       ui_layout_check panel REPORT PANEL_PATH\n"
               "       ui_layout_check hud PARENT REFERENCE REPORT...\n";
  return 2;
}
