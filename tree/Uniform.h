#ifndef QNL_TREE_UNIFORM_H
#define QNL_TREE_UNIFORM_H

#include <cstdint>

/// The minimal standard multiplicative congruential generator of Park and Miller:
/// Seed <- 16807 * Seed mod (2^31 - 1).
///
/// Invariant: Seed always lies in 1 ... 2^31 - 2, so Random01 never returns 0 or 1 and the
/// generator never gets stuck. A Uniform advances only when drawn from.
class Uniform {
public:
    static constexpr std::int32_t kModulus = 2147483647; // 2^31 - 1
    static constexpr std::int32_t kMultiplier = 16807;
    /// The largest seed the generator holds as given: seeds are 1 ... kMaxSeed.
    static constexpr std::int32_t kMaxSeed = kModulus - 1;

    /// Whether seed is one the generator starts from as given, not reduced to another.
    static constexpr bool IsSeed(long long seed) { return seed >= 1 && seed <= kMaxSeed; }

    /// Seed 0 asks for a clock-based seed; any other seed is used as given (see SetSeed).
    explicit Uniform(long seed = 0);

    /// Advances the state and returns Seed / (2^31 - 1), strictly between 0 and 1.
    long double Random01();
    /// low + floor(Random01() * (high - low + 1)): a value in low ... high. Returns low
    /// without drawing when high < low.
    int RandomInteger(int low, int high);

    long GetSeed() const { return Seed; }
    /// Seeds in 1 ... 2^31 - 2 are stored as given; others are reduced modulo 2^31 - 1 and a
    /// result of 0 becomes 1, since 0 is a fixed point of the generator.
    void SetSeed(long seed);

    /// A seed that varies from run to run: a 15-bit value scrambled from the clock,
    /// multiplied by 65538 (never 0).
    static std::int32_t ClockSeed();

private:
    std::int32_t Seed = 1;
};

#endif
