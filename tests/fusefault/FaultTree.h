#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarrow::test {

// What goes wrong when the kernel asks about an entry.
enum class TFault {
  None,
  HangListing,  // the folder's listing never returns
  HangStat,     // the entry's attributes never come
  FailStat,     // its attributes fail with EIO
  Vanished,     // listed by its folder, then gone: ENOENT
};

struct TFaultNode {
  bool IsFolder = false;
  int64_t Size = 0;
  ino_t Inode = 0;
  TFault Fault = TFault::None;
  // A folder's listing fails with EIO once this many of its entries were given.
  std::optional<size_t> ListedBeforeError;
  std::vector<std::pair<std::string, size_t>> Children;  // name, node; in listing order
};

// A filesystem's tree as a graph of nodes: a folder may name any node as a child, an ancestor too,
// which makes a cycle that paths can follow for ever.
class TFaultTree {
 public:
  // One of the scenarios ScenarioNames() gives; none for an unknown name.
  static std::optional<TFaultTree> Scenario(std::string_view name);
  static std::vector<std::string_view> ScenarioNames();

  const TFaultNode& Node(size_t node) const { return FNodes[node]; }
  // The node a path from the root ("/", "/a/b") leads to.
  std::optional<size_t> Find(std::string_view path) const;

 private:
  TFaultTree();
  size_t Add(size_t parent, const std::string& name, bool isFolder, int64_t size = 0);
  void Link(size_t parent, const std::string& name, size_t node);

  std::vector<TFaultNode> FNodes;
};

}  // namespace quarrow::test
