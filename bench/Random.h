#pragma once

#include <cmath>
#include <cstdint>

namespace quarrow::bench {

// A small seeded generator (xoshiro256**, seeded through splitmix64) with its own distributions,
// so that a seed names the same tree whatever the standard library's distributions do.
class TRandom {
 public:
  explicit TRandom(uint64_t seed) {
    for (uint64_t& word : FState) {
      seed += 0x9E3779B97F4A7C15ULL;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
      word = z ^ (z >> 31);
    }
  }

  // A generator for one part of the work (a folder), independent of the order parts are made in.
  static TRandom Derived(uint64_t seed, uint64_t part) {
    return TRandom(seed * 0xD1B54A32D192ED03ULL + part);
  }

  uint64_t Next() {
    const uint64_t result = RotateLeft(FState[1] * 5, 7) * 9;
    const uint64_t shifted = FState[1] << 17;
    FState[2] ^= FState[0];
    FState[3] ^= FState[1];
    FState[1] ^= FState[2];
    FState[0] ^= FState[3];
    FState[2] ^= shifted;
    FState[3] = RotateLeft(FState[3], 45);
    return result;
  }

  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

  // Uniform in [0, bound); bound > 0.
  uint64_t Below(uint64_t bound) {
    return static_cast<uint64_t>((static_cast<unsigned __int128>(Next()) * bound) >> 64);
  }

  bool Chance(double probability) { return Unit() < probability; }

  double Normal() {
    const double radius = std::sqrt(-2.0 * std::log1p(-Unit()));
    return radius * std::cos(2.0 * M_PI * Unit());
  }

  double LogNormal(double median, double sigma) { return median * std::exp(sigma * Normal()); }

  // Pareto with scale `minimum` and tail index `alpha`: heavy tailed for alpha near 1.
  double Pareto(double minimum, double alpha) {
    return minimum * std::pow(1.0 - Unit(), -1.0 / alpha);
  }

 private:
  static uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  uint64_t FState[4];
};

}  // namespace quarrow::bench
