/*
 * Supplies the list benchmarks with one fixed locale and a repeatable run of offers. File n has
 * size firstSize + n, a time 7,919 seconds after the file before it and folder n modulo 64, so
 * equal arguments give equal offers.
 */
#include "bench/SampleFiles.h"

#include <string>
#include <vector>

namespace quarrow::bench {

namespace {

std::vector<std::string> SampleFolders() {
  std::vector<std::string> folders;
  for (int folder = 0; folder < 64; ++folder) {
    folders.push_back("/home/user/Projects-" + std::to_string(folder % 7) + "/build_" +
                      std::to_string(folder) + "/node_modules." + std::to_string(folder % 3) + "/");
  }
  return folders;
}

}  // namespace

const TLocaleSettings& SampleLocale() {
  static const TLocaleSettings locale{",", ".", "%m/%d/%Y", ":"};
  return locale;
}

void OfferSampleFiles(TFileList& list, int64_t count, int64_t firstSize) {
  // Built on the first call and kept, so later calls do not pay for it.
  static const std::vector<std::string> folders = SampleFolders();
  std::string name;
  for (int64_t file = 0; file < count; ++file) {
    name = "IMG_" + std::to_string(file) + ".jpg";
    list.Offer(firstSize + file, 1'199'145'600 + file * 7'919, folders[file % folders.size()],
               name);
  }
}

}  // namespace quarrow::bench
