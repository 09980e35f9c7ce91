#pragma once
// The values of one result column, made once per text and shared while they
// repeat. Columns repeat their values all over a result (a state, a city, a
// carrier, an issue date), and making a QString or a local QDateTime costs far
// more than finding the same bytes again. The bytes a value was made from must
// stay where they are while this lives: they are the driver's result in memory.
//
// A fixed table of slots indexed by a hash of the bytes, each keeping the
// last value made there: no allocation per value, bounded memory. A column of
// unique values pays a hash and a comparison for one round of values, then
// nothing. Short texts are copied into their slot, so finding one again does
// not reach back into the result.
#include <QVariant>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace tavro::db {

class RepeatedValues {
public:
    // `rows`: how many values the column has at most, so a small result
    // does not set up a large table.
    explicit RepeatedValues(int rows = 0)
        : slotBits_(std::countr_zero(std::bit_ceil(static_cast<unsigned>(std::clamp(rows / 4, kMinSlots, kMaxSlots)))))
    {}

    // The value made from `bytes` by `make(bytes)`, or the one made from the
    // same bytes before if it is still kept.
    template <typename Make>
    QVariant value(std::string_view bytes, Make&& make)
    {
        if (unshared_)
            return make(bytes);
        if (slots_.empty())
            slots_.resize(size_t{1} << slotBits_);
        const std::uint64_t hash = hashOf(bytes);
        Slot& slot = slots_[static_cast<size_t>(hash >> (64 - slotBits_))];
        if (slot.hash == hash && slot.size == bytes.size() && slot.filled &&
            std::memcmp(slot.size <= kInline ? slot.copy : slot.bytes, bytes.data(), bytes.size()) == 0) {
            ++found_;
            return slot.value;
        }
        // A column whose values hardly repeat (names, addresses over a whole
        // year) pays the table on every value and gains nothing: after a
        // round with few finds its values are made directly.
        if (++made_ + found_ >= kRound) {
            unshared_ = found_ < kRound / 8;
            made_ = found_ = 0;
            if (unshared_) {
                slots_ = {};
                return make(bytes);
            }
        }
        slot.value = make(bytes);
        slot.hash = hash;
        slot.size = bytes.size();
        slot.bytes = bytes.data();
        if (bytes.size() <= kInline)
            std::memcpy(slot.copy, bytes.data(), bytes.size());
        slot.filled = true;
        return slot.value;
    }

    size_t slotCount() const { return size_t{1} << slotBits_; }
    // True once the values were found to repeat too seldom to keep.
    bool unshared() const { return unshared_; }

    static constexpr int kMinSlots = 8;
    static constexpr int kMaxSlots = 256;

private:
    static constexpr size_t kInline = 48;
    static constexpr int kRound = 1024;  // values between checks of the finds

    struct Slot {
        std::uint64_t hash = 0;
        size_t size = 0;
        const char* bytes = nullptr;  // in the result
        QVariant value;
        bool filled = false;
        char copy[kInline];  // the bytes themselves, when they fit
    };

    static std::uint64_t hashOf(std::string_view bytes)
    {
        constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
        std::uint64_t h = bytes.size() * kMultiplier;
        const char* p = bytes.data();
        size_t n = bytes.size();
        for (; n >= 8; n -= 8, p += 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            h = (std::rotl(h, 23) ^ word) * kMultiplier;
        }
        // The last 1 to 7 bytes in at most two fixed-size reads (a copy of
        // a variable length costs a loop): two overlapping halves from 4 on,
        // the first, middle and last byte below.
        if (n >= 4) {
            std::uint32_t head, tail;
            std::memcpy(&head, p, 4);
            std::memcpy(&tail, p + n - 4, 4);
            h = (std::rotl(h, 23) ^ ((std::uint64_t{head} << 32) | tail)) * kMultiplier;
        } else if (n > 0) {
            const auto byte = [p](size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
            h = (std::rotl(h, 23) ^ ((byte(0) << 16) | (byte(n / 2) << 8) | byte(n - 1))) * kMultiplier;
        }
        return h ^ (h >> 29);
    }

    int slotBits_;
    std::vector<Slot> slots_;  // set up on the first value
    int found_ = 0;            // in the current round
    int made_ = 0;
    bool unshared_ = false;
};

}  // namespace tavro::db
