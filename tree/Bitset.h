#ifndef QNL_TREE_BITSET_H
#define QNL_TREE_BITSET_H

#include <cstdint>
#include <iosfwd>
#include <memory>

/// How two sets relate, read from the left-hand set's side:
/// a.Relationship(b) == kzwtSUBSET means a is a proper subset of b.
enum SetRelations {
    kzwtIDENTITY = 0,
    kzwtDISJOINT = 1,
    kzwtSUBSET = 2,
    kzwtSUPERSET = 3,
    kzwtOVERLAPPING = 4,
};

/// A set of small non-negative integers (0 ... 5007).
///
/// Invariants and conventions:
/// - Element k is bit (k mod 16) of word k / 16. The set copies by value.
/// - Members are 1-based in use (leaf, label and host numbers); element 0 is never a member.
///   Iteration, GetIthElement, Write, WriteSetAsStar and LongToSet start at element 1.
/// - A node cluster is the set of leaf numbers below the node, so its width is the number
///   of leaves of the tree.
/// - The iteration cursor is part of the value: the set must not change while iterating.
///
/// Storage fits the members: elements below kInlineCapacity (every leaf, label and species
/// number a tree or profile can hold) live in the set itself, so such a set never
/// allocates and every operation is a pass over kInlineWords words. A larger member moves
/// the set into an array of all kWords words on the heap, which NullSet (and assigning a
/// set that needs none) gives back. Which storage a set uses never shows in its value:
/// sets compare, combine and print by their members alone. Every tree node carries a
/// cluster, so a node costs a few dozen bytes of set rather than the whole capacity.
class Bitset {
public:
    static constexpr int kWords = 313;
    static constexpr int kCapacity = kWords * 16; // 5008 bit positions
    static constexpr int kInlineWords = 16;
    static constexpr int kInlineCapacity = kInlineWords * 16; // elements 0 ... 255

    Bitset();
    /// Test convenience: "0110" holds element k when character k (0-based) is '1'.
    /// So Bitset("0110") == {1, 2}.
    explicit Bitset(const char* zerosAndOnes);
    Bitset(const Bitset& b);
    Bitset(Bitset&& b) noexcept;
    Bitset& operator=(const Bitset& b);
    Bitset& operator=(Bitset&& b) noexcept;
    ~Bitset() = default;

    void NullSet();
    void FullSet(int n);
    void AddToSet(int k);
    void DeleteFromSet(int k);
    void AddSetToSet(const Bitset& b);

    Bitset& operator+=(int k) {
        AddToSet(k);
        return *this;
    }
    Bitset& operator-=(int k) {
        DeleteFromSet(k);
        return *this;
    }
    Bitset& operator+=(const Bitset& b) {
        AddSetToSet(b);
        return *this;
    }
    Bitset& operator-=(const Bitset& b);
    Bitset& operator*=(const Bitset& b);
    Bitset operator+(const Bitset& b) const;
    Bitset operator-(const Bitset& b) const;
    Bitset operator*(const Bitset& b) const;

    void Union(const Bitset& b, Bitset& out) const;
    void Intersection(const Bitset& b, Bitset& out) const;
    void SetDifference(const Bitset& b, Bitset& out) const;

    bool IsElement(int k) const;
    int Cardinality() const;
    bool IsNull() const;
    bool IsSame(const Bitset& b) const;
    bool operator==(const Bitset& b) const { return IsSame(b); }
    bool operator!=(const Bitset& b) const { return !IsSame(b); }
    bool IsDisjoint(const Bitset& b) const;
    bool IsSubset(const Bitset& b) const;
    bool operator<=(const Bitset& b) const { return IsSubset(b); }
    bool IsSuperset(const Bitset& b) const;
    bool operator>=(const Bitset& b) const { return IsSuperset(b); }
    SetRelations Relationship(const Bitset& b) const;
    bool IsCompatible(const Bitset& b) const;
    bool operator||(const Bitset& b) const { return IsCompatible(b); }

    /// Iteration from element 1 upwards; call IsMore before each further GetNextElement.
    int GetFirstElement();
    int GetNextElement();
    bool IsMore() const { return Count != numElements; }

    /// The i-th smallest member (i from 1) among 1 ... 5000, or 0 when there are fewer.
    int GetIthElement(int i) const;
    int operator[](int i) const { return GetIthElement(i); }

    void LongToSet(std::uint32_t v);
    unsigned Hash(unsigned m) const;
    /// Clears the set and reads blank-separated numbers and ranges "a-b".
    void ParseSet(const char* text);

    /// "[ 1-3 5]": runs of consecutive members.
    void Write(std::ostream& os) const;
    /// " 1 2 3 5": every member preceded by a blank; true while the stream is good.
    bool WriteSet(std::ostream& os) const;
    /// "*.*.. .*." for {1,3,7}, n = 8: a blank after every fifth position.
    void WriteSetAsStar(std::ostream& os, int n) const;
    /// "[ 1 2 3 ]" and a line end on the standard output.
    void Dump() const;

private:
    /// The words in use: kInlineWords of them, or kWords once the set is wide.
    std::uint16_t* words() { return wide ? wide.get() : set; }
    const std::uint16_t* words() const { return wide ? wide.get() : set; }
    int width() const { return wide ? kWords : kInlineWords; }
    /// Moves the members into a heap array of all kWords words.
    void widen();
    /// Whether some member lies at or beyond kInlineCapacity.
    bool needsWide() const;
    /// The smallest member >= from, or -1 when there is none.
    int nextMember(int from) const;

    std::uint16_t set[kInlineWords];
    std::unique_ptr<std::uint16_t[]> wide; // null while every member fits in set
    int CurrentElement = 0;
    int Count = 0;
    int numElements = 0;
};

std::ostream& operator<<(std::ostream& os, const Bitset& b);

#endif
