#pragma once

#include <cstdint>

#include "engine/FileList.h"
#include "platform/LocaleSettings.h"

namespace quarrow::bench {

// Grouped sizes and a four-digit year, so the benchmarks pay for grouping and a full date text.
const TLocaleSettings& SampleLocale();

// Offers `count` distinct files of sizes from `firstSize` upwards, in folders a few levels deep
// with names of a typical length, and last-write times spread over years.
void OfferSampleFiles(TFileList& list, int64_t count, int64_t firstSize);

}  // namespace quarrow::bench
