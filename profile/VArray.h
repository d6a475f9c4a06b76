#ifndef QNL_PROFILE_VARRAY_H
#define QNL_PROFILE_VARRAY_H

#include <algorithm>
#include <climits>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

/// Result of the last growth of a VArray.
enum array_errors { noError = 0, noDelta = 1, noMemory = 2 };

/// A growable array of slots whose capacity grows in steps of delta, rounded so that a
/// store far beyond the end makes room in one go: with step 100 and values stored one by
/// one at the end, the capacity goes 1, 101, 301, 701, 1501, ... (each growth asks for
/// capacity + index and rounds the increase up to a multiple of the step).
///
/// The slots are kept in a std::vector whose size is the capacity (so the capacity is
/// exactly what the rule above says, and Resize trims it exactly). T is usually an owning
/// pointer: slots own what they hold, and Clear and destruction release it.
///
/// Failures never throw: out of memory leaves the array as it was and sets noMemory.
template <typename T> class VArray {
public:
    VArray() { slots_.resize(1); }
    VArray(VArray&&) noexcept = default;
    VArray& operator=(VArray&&) noexcept = default;
    VArray(const VArray&) = delete;
    VArray& operator=(const VArray&) = delete;

    /// Stores value in slot i, growing the array first when i is beyond its end; count
    /// goes up by one. Returns the error of the growth (value is dropped when it failed).
    /// A negative i is refused with noMemory.
    array_errors SetData(int i, T value) {
        if (i < 0) return error_ = noMemory;
        if (i > GetSize() - 1) {
            // A trimmed, empty array (capacity 0) would otherwise "grow" by nothing.
            const long long wanted = std::max<long long>(static_cast<long long>(GetSize()) + i,
                                                         static_cast<long long>(i) + 1);
            reallocate(wanted > INT_MAX ? INT_MAX : static_cast<int>(wanted));
            if (error_ == noError && i > GetSize() - 1) error_ = noMemory;
        }
        if (error_ == noError) {
            slots_[i] = std::move(value);
            count_++;
        }
        return error_;
    }

    /// Grows the capacity towards n: the increase is rounded up to a multiple of delta.
    /// noDelta (and no change) when delta is not positive; a request that is not a growth
    /// changes nothing.
    array_errors reallocate(int n) {
        if (delta_ <= 0) return error_ = noDelta;
        error_ = noError;
        long long increase = static_cast<long long>(n) - GetSize();
        if (increase <= 0) return error_;
        if (increase % delta_ != 0) increase += delta_ - increase % delta_;
        const long long newSize = GetSize() + increase;
        if (newSize > INT_MAX) return error_ = noMemory;
        return error_ = moveInto(static_cast<std::size_t>(newSize));
    }

    /// Trims the capacity to count (never below the last slot in use).
    array_errors Resize() {
        std::size_t keep = static_cast<std::size_t>(count_ > 0 ? count_ : 0);
        for (std::size_t k = slots_.size(); k > keep; --k) {
            if (slots_[k - 1]) {
                keep = k;
                break;
            }
        }
        if (keep >= slots_.size()) return error_;
        return error_ = moveInto(keep);
    }

    /// Releases every slot's contents; the capacity stays, count is 0.
    void Clear() {
        const std::size_t size = slots_.size();
        slots_.clear();
        slots_.resize(size);
        count_ = 0;
        error_ = noError;
    }

    int GetSize() const { return static_cast<int>(slots_.size()); }
    int GetCount() const { return count_; }
    int GetDelta() const { return delta_; }
    void SetDelta(int delta) { delta_ = delta; }
    array_errors GetError() const { return error_; }
    bool IsFull() const { return count_ >= GetSize(); }

    /// Slot i; the caller keeps i within 0 ... GetSize() - 1.
    T& operator[](int i) { return slots_[static_cast<std::size_t>(i)]; }
    const T& operator[](int i) const { return slots_[static_cast<std::size_t>(i)]; }
    bool IsSlot(int i) const { return i >= 0 && i < GetSize(); }

private:
    // Moves the first min(size, n) slots into a new array of exactly n slots.
    array_errors moveInto(std::size_t n) {
        try {
            std::vector<T> grown;
            grown.reserve(n);
            const std::size_t kept = std::min(n, slots_.size());
            for (std::size_t k = 0; k < kept; ++k)
                grown.push_back(std::move(slots_[k]));
            grown.resize(n);
            slots_.swap(grown);
            return noError;
        } catch (const std::bad_alloc&) {
            return noMemory;
        } catch (const std::length_error&) {
            return noMemory;
        }
    }

    std::vector<T> slots_;
    int count_ = 0;
    int delta_ = 1;
    array_errors error_ = noError;
};

#endif
