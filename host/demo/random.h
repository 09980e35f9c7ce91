#pragma once
// The demo data's own random source: xoshiro256** seeded through splitmix64.
// The standard library's distributions differ between implementations, so
// every draw here is computed by hand and the data is the same everywhere.
#include <cstdint>
#include <vector>

namespace tavro::host::demo {

class Random {
public:
    explicit Random(uint64_t seed)
    {
        for (auto& s : s_) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            s = z ^ (z >> 31);
        }
    }

    uint64_t next()
    {
        const uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

    // Whole number in [lo, hi].
    long long between(long long lo, long long hi)
    {
        const uint64_t span = uint64_t(hi - lo) + 1;
        return lo + static_cast<long long>(next() % span);
    }
    // In [0, 1).
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double real(double lo, double hi) { return lo + (hi - lo) * unit(); }
    // True with the given probability.
    bool chance(double p) { return unit() < p; }

    template <typename T>
    const T& pick(const std::vector<T>& items)
    {
        return items[size_t(between(0, static_cast<long long>(items.size()) - 1))];
    }
    template <typename T, size_t N>
    const T& pick(const T (&items)[N])
    {
        return items[size_t(between(0, static_cast<long long>(N) - 1))];
    }

private:
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t s_[4];
};

}  // namespace tavro::host::demo
