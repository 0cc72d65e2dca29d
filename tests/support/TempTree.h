#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quarrow::test {

// A folder tree made by a test in a fresh temporary folder and removed with it (permissions are
// restored first, so unreadable folders go too). Paths given to the helpers are relative to Root().
class TTempTree {
 public:
  // Made in `base` when given, else in the system's temporary folder.
  explicit TTempTree(const std::string& base = "");
  ~TTempTree();
  TTempTree(const TTempTree&) = delete;
  TTempTree& operator=(const TTempTree&) = delete;

  // The tree's folder path, ending in '/'.
  const std::string& Root() const { return FRoot; }
  std::string PathOf(const std::string& relative) const { return FRoot + relative; }

  // Creates the folder and any missing parents.
  void Folder(const std::string& relative) const;
  // Creates a sparse file of `size` bytes (parents made as needed), last written at `mtime`.
  void File(const std::string& relative, int64_t size, int64_t mtime = 1700000000) const;
  void Symlink(const std::string& relative, const std::string& target) const;
  void Chmod(const std::string& relative, unsigned mode) const;

 private:
  std::string FRoot;
};

// Runs `work` as a user whom file permissions bind, and returns what it returned: as root (where
// permissions are bypassed, as in CI) in a forked child that has become "nobody"; otherwise here.
// `work` must not start threads that outlive it.
std::string AsUnprivilegedUser(const std::function<std::string()>& work);

}  // namespace quarrow::test
