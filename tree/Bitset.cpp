#include "Bitset.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <ostream>

namespace {

constexpr int kBitsPerWord = 16;
// GetIthElement never looks past this element: the upper positions are scratch space.
constexpr int kLastCountedElement = 5000;

bool InRange(int k) {
    return k >= 0 && k < Bitset::kCapacity;
}

// The smallest member of words that is >= from, or -1 when there is none.
int NextMember(const std::uint16_t* words, int from) {
    if (from < 0) from = 0;
    if (from >= Bitset::kCapacity) return -1;
    int w = from / kBitsPerWord;
    unsigned bits = static_cast<unsigned>(words[w]) >> (from % kBitsPerWord);
    if (bits != 0) return from + std::countr_zero(bits);
    for (++w; w < Bitset::kWords; ++w) {
        if (words[w] != 0) {
            return w * kBitsPerWord + std::countr_zero(static_cast<unsigned>(words[w]));
        }
    }
    return -1;
}

} // namespace

Bitset::Bitset() {
    NullSet();
}

Bitset::Bitset(const char* zerosAndOnes) {
    NullSet();
    if (zerosAndOnes == nullptr) return;
    for (int k = 0; k < kCapacity && zerosAndOnes[k] != '\0'; ++k) {
        if (zerosAndOnes[k] == '1') AddToSet(k);
    }
}

void Bitset::NullSet() {
    std::fill(std::begin(set), std::end(set), std::uint16_t{0});
}

void Bitset::FullSet(int n) {
    const int last = std::min(n, kCapacity - 1);
    for (int k = 1; k <= last; ++k)
        AddToSet(k);
}

void Bitset::AddToSet(int k) {
    if (!InRange(k)) return;
    set[k / kBitsPerWord] |= static_cast<std::uint16_t>(1u << (k % kBitsPerWord));
}

void Bitset::DeleteFromSet(int k) {
    if (!InRange(k)) return;
    set[k / kBitsPerWord] &= static_cast<std::uint16_t>(~(1u << (k % kBitsPerWord)));
}

void Bitset::AddSetToSet(const Bitset& b) {
    for (int w = 0; w < kWords; ++w)
        set[w] |= b.set[w];
}

Bitset& Bitset::operator-=(const Bitset& b) {
    for (int w = 0; w < kWords; ++w)
        set[w] &= static_cast<std::uint16_t>(~b.set[w]);
    return *this;
}

Bitset& Bitset::operator*=(const Bitset& b) {
    for (int w = 0; w < kWords; ++w)
        set[w] &= b.set[w];
    return *this;
}

Bitset Bitset::operator+(const Bitset& b) const {
    Bitset out;
    Union(b, out);
    return out;
}

Bitset Bitset::operator-(const Bitset& b) const {
    Bitset out;
    SetDifference(b, out);
    return out;
}

Bitset Bitset::operator*(const Bitset& b) const {
    Bitset out;
    Intersection(b, out);
    return out;
}

void Bitset::Union(const Bitset& b, Bitset& out) const {
    for (int w = 0; w < kWords; ++w)
        out.set[w] = set[w] | b.set[w];
}

void Bitset::Intersection(const Bitset& b, Bitset& out) const {
    for (int w = 0; w < kWords; ++w)
        out.set[w] = set[w] & b.set[w];
}

void Bitset::SetDifference(const Bitset& b, Bitset& out) const {
    for (int w = 0; w < kWords; ++w)
        out.set[w] = set[w] & static_cast<std::uint16_t>(~b.set[w]);
}

bool Bitset::IsElement(int k) const {
    if (!InRange(k)) return false;
    return (set[k / kBitsPerWord] >> (k % kBitsPerWord)) & 1u;
}

int Bitset::Cardinality() const {
    int n = 0;
    for (int w = 0; w < kWords; ++w) {
        if (set[w] != 0) n += std::popcount(static_cast<unsigned>(set[w]));
    }
    return n;
}

bool Bitset::IsNull() const {
    for (int w = 0; w < kWords; ++w) {
        if (set[w] != 0) return false;
    }
    return true;
}

bool Bitset::IsSame(const Bitset& b) const {
    return std::memcmp(set, b.set, sizeof set) == 0;
}

bool Bitset::IsDisjoint(const Bitset& b) const {
    for (int w = 0; w < kWords; ++w) {
        if ((set[w] & b.set[w]) != 0) return false;
    }
    return true;
}

// |this ∪ b| == |b| holds exactly when no member of this lies outside b.
bool Bitset::IsSubset(const Bitset& b) const {
    for (int w = 0; w < kWords; ++w) {
        if ((set[w] & ~b.set[w]) != 0) return false;
    }
    return true;
}

bool Bitset::IsSuperset(const Bitset& b) const {
    return b.IsSubset(*this);
}

// Identity is tested first, so SUBSET and SUPERSET mean proper inclusion.
SetRelations Bitset::Relationship(const Bitset& b) const {
    if (IsSame(b)) return kzwtIDENTITY;
    if (IsDisjoint(b)) return kzwtDISJOINT;
    if (IsSubset(b)) return kzwtSUBSET;
    if (IsSuperset(b)) return kzwtSUPERSET;
    return kzwtOVERLAPPING;
}

bool Bitset::IsCompatible(const Bitset& b) const {
    return Relationship(b) != kzwtOVERLAPPING;
}

int Bitset::GetFirstElement() {
    // Iteration starts at element 1, so a stray element 0 must not be counted,
    // or IsMore would never become false.
    numElements = Cardinality() - (IsElement(0) ? 1 : 0);
    if (numElements == 0) {
        Count = 0;
        CurrentElement = 0;
        return 0;
    }
    Count = 0;
    CurrentElement = 0;
    return GetNextElement();
}

int Bitset::GetNextElement() {
    const int next = NextMember(set, CurrentElement + 1);
    if (next < 0) {
        // The set changed during the iteration: end it instead of running off the array.
        Count = numElements;
        return 0;
    }
    CurrentElement = next;
    ++Count;
    return CurrentElement;
}

int Bitset::GetIthElement(int i) const {
    if (i < 1) return 0;
    int seen = 0;
    for (int k = NextMember(set, 1); k >= 0 && k <= kLastCountedElement;
         k = NextMember(set, k + 1)) {
        if (++seen == i) return k;
    }
    return 0;
}

void Bitset::LongToSet(std::uint32_t v) {
    NullSet();
    for (int j = 0; j < 32; ++j) {
        if ((v >> j) & 1u) AddToSet(j + 1);
    }
}

unsigned Bitset::Hash(unsigned m) const {
    if (m == 0) return 0; // no modulus to reduce by
    unsigned sum = 0;
    for (int w = 0; w < kWords; ++w)
        sum += set[w] % m;
    return sum % m;
}

namespace {

int ToElementBound(long v) {
    return static_cast<int>(std::clamp<long>(v, INT_MIN / 2, INT_MAX / 2));
}

} // namespace

void Bitset::ParseSet(const char* text) {
    NullSet();
    if (text == nullptr) return;
    const char* p = text;
    while (*p != '\0') {
        while (*p == ' ')
            ++p;
        if (*p == '\0') break;
        const char* end = p;
        while (*end != '\0' && *end != ' ')
            ++end;
        const char* dash = static_cast<const char*>(std::memchr(p, '-', end - p));
        if (dash != nullptr) {
            // strtol stops at the dash or at the blank ending the token.
            const int first = ToElementBound(std::strtol(p, nullptr, 10));
            const int last = ToElementBound(std::strtol(dash + 1, nullptr, 10));
            const int from = std::max(first, 0);
            const int to = std::min(last, kCapacity - 1);
            for (int k = from; k <= to; ++k)
                AddToSet(k);
        } else {
            AddToSet(ToElementBound(std::strtol(p, nullptr, 10)));
        }
        p = end;
    }
}

void Bitset::Write(std::ostream& os) const {
    os << '[';
    int k = NextMember(set, 1);
    while (k >= 0) {
        int last = k;
        while (last + 1 < kCapacity && IsElement(last + 1))
            ++last;
        os << ' ' << k;
        if (last > k) os << '-' << last;
        k = NextMember(set, last + 1);
    }
    os << ']';
}

bool Bitset::WriteSet(std::ostream& os) const {
    for (int k = NextMember(set, 0); k >= 0; k = NextMember(set, k + 1))
        os << ' ' << k;
    return os.good();
}

void Bitset::WriteSetAsStar(std::ostream& os, int n) const {
    for (int k = 1; k <= n; ++k) {
        os << (IsElement(k) ? '*' : '.');
        if (k % 5 == 0) os << ' ';
    }
}

void Bitset::Dump() const {
    std::cout << "[ ";
    for (int k = NextMember(set, 0); k >= 0; k = NextMember(set, k + 1))
        std::cout << k << ' ';
    std::cout << "]\n";
}

std::ostream& operator<<(std::ostream& os, const Bitset& b) {
    b.Write(os);
    return os;
}
