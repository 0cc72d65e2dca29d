#include "tests/fusefault/FaultTree.h"

#include <algorithm>

namespace quarrow::test {

namespace {

std::string Numbered(const std::string& prefix, size_t number) {
  std::string digits = std::to_string(number);
  return prefix + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

}  // namespace

TFaultTree::TFaultTree() {
  TFaultNode root;
  root.IsFolder = true;
  root.Inode = 1;
  FNodes.push_back(std::move(root));
}

size_t TFaultTree::Add(size_t parent, const std::string& name, bool isFolder, int64_t size) {
  TFaultNode node;
  node.IsFolder = isFolder;
  node.Size = size;
  node.Inode = FNodes.size() + 1;
  FNodes.push_back(std::move(node));
  Link(parent, name, FNodes.size() - 1);
  return FNodes.size() - 1;
}

void TFaultTree::Link(size_t parent, const std::string& name, size_t node) {
  FNodes[parent].Children.emplace_back(name, node);
}

std::vector<std::string_view> TFaultTree::ScenarioNames() {
  return {"hang-listing", "hang-stat", "eio-listing", "eio-stat", "vanishing", "cycle"};
}

// Every file's size is set apart from the others', so that a report shows which files it met.
std::optional<TFaultTree> TFaultTree::Scenario(std::string_view name) {
  TFaultTree tree;
  if (name == "hang-listing") {
    // Whatever order the walk takes, the root's own files are met before the listing that hangs.
    for (size_t file = 1; file <= 3; ++file) {
      tree.Add(0, Numbered("r", file), false, static_cast<int64_t>(1000 * file));
    }
    const size_t stuck = tree.Add(0, "stuck", true);
    tree.FNodes[stuck].Fault = TFault::HangListing;
    tree.Add(stuck, "never-seen", false, 99);
    tree.Add(tree.Add(0, "other", true), "o0001", false, 5);
  } else if (name == "hang-stat") {
    // 59 files, then one whose attributes never come: a walk that reads them in the listing's
    // order has met all 59.
    const size_t folder = tree.Add(0, "folder", true);
    for (size_t file = 1; file <= 59; ++file) {
      tree.Add(folder, Numbered("f", file), false, static_cast<int64_t>(100 + file));
    }
    tree.FNodes[tree.Add(folder, "zz-stuck", false, 7)].Fault = TFault::HangStat;
  } else if (name == "eio-listing") {
    // 3,000 files, of which the listing gives 1,226 before it fails; and a folder that reads well.
    const size_t big = tree.Add(0, "big", true);
    for (size_t file = 1; file <= 3000; ++file) {
      tree.Add(big, Numbered("b", file), false, static_cast<int64_t>(file));
    }
    tree.FNodes[big].ListedBeforeError = 1226;
    tree.Add(tree.Add(0, "fine", true), "ok", false, 123456);
  } else if (name == "eio-stat") {
    // A folder of 10 files and 5 whose attributes fail; a folder whose own attributes fail.
    const size_t mixed = tree.Add(0, "mixed", true);
    for (size_t file = 1; file <= 15; ++file) {
      const size_t node = tree.Add(mixed, Numbered("m", file), false, static_cast<int64_t>(file));
      if (file % 3 == 0) {
        tree.FNodes[node].Fault = TFault::FailStat;
      }
    }
    const size_t broken = tree.Add(0, "broken", true);
    tree.FNodes[broken].Fault = TFault::FailStat;
    tree.Add(broken, "inside", false, 77);
  } else if (name == "vanishing") {
    // Five files stay; five files and a folder are listed but gone when asked about.
    const size_t live = tree.Add(0, "live", true);
    for (size_t file = 1; file <= 10; ++file) {
      const size_t node = tree.Add(live, Numbered("v", file), false, static_cast<int64_t>(file));
      if (file % 2 == 0) {
        tree.FNodes[node].Fault = TFault::Vanished;
      }
    }
    const size_t gone = tree.Add(live, "gone", true);
    tree.FNodes[gone].Fault = TFault::Vanished;
    tree.Add(gone, "inside", false, 77);
  } else if (name == "cycle") {
    // top/f, top/sub/g, and top/sub/back, which is top again: the same inode, the same entries.
    const size_t top = tree.Add(0, "top", true);
    tree.Add(top, "f", false, 100);
    const size_t sub = tree.Add(top, "sub", true);
    tree.Add(sub, "g", false, 200);
    tree.Link(sub, "back", top);
  } else {
    return std::nullopt;
  }
  return tree;
}

std::optional<size_t> TFaultTree::Find(std::string_view path) const {
  size_t node = 0;
  while (!path.empty()) {
    const size_t start = path.find_first_not_of('/');
    if (start == std::string_view::npos) {
      break;
    }
    path.remove_prefix(start);
    const std::string_view name = path.substr(0, path.find('/'));
    path.remove_prefix(name.size());
    const auto& children = FNodes[node].Children;
    const auto child = std::find_if(children.begin(), children.end(),
                                    [&](const auto& entry) { return entry.first == name; });
    if (child == children.end()) {
      return std::nullopt;
    }
    node = child->second;
  }
  return node;
}

}  // namespace quarrow::test
