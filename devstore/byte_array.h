// SPDX-License-Identifier: GPL-3.0-or-later
// The array types of the Devstore objects, in place of SAFEARRAY and VARIANT:
// a byte array with a dimension count and a lower bound and element count per
// dimension, and a variant that carries its type tag and, for arrays, a
// pointer to the caller's array.
// A C++ header: clients build with C++20 (-std=c++20 or later), as the library does.
#pragma once

#include <cstdint>
#include <vector>

namespace lc::devstore {

// Variant type tags, with the values automation clients know.
enum VarType : std::uint16_t {
    VT_EMPTY = 0,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_BSTR = 8,
    VT_UI1 = 17,
    VT_ARRAY = 0x2000,
};

struct ArrayBound {
    std::uint32_t elements = 0;
    std::int32_t lowerBound = 0;
};

class ByteArray {
public:
    // One bound per dimension; the data hold the product of the element counts.
    explicit ByteArray(std::vector<ArrayBound> bounds) : bounds_(std::move(bounds)) {
        std::size_t total = bounds_.empty() ? 0 : 1;
        for (const ArrayBound& b : bounds_) total *= b.elements;
        data_.assign(total, 0);
    }

    std::uint16_t dims() const { return static_cast<std::uint16_t>(bounds_.size()); }
    // Bounds of dimension `dim` (0-based); the upper bound is inclusive, so an
    // array of n elements from 0 has the upper bound n - 1.
    std::int32_t lowerBound(std::uint16_t dim) const { return bounds_.at(dim).lowerBound; }
    std::int64_t upperBound(std::uint16_t dim) const {
        return std::int64_t(bounds_.at(dim).lowerBound) + std::int64_t(bounds_.at(dim).elements) - 1;
    }
    std::uint8_t* data() { return data_.data(); }
    const std::uint8_t* data() const { return data_.data(); }
    std::size_t size() const { return data_.size(); }

private:
    std::vector<ArrayBound> bounds_;
    std::vector<std::uint8_t> data_;
};

struct Variant {
    std::uint16_t vt = VT_EMPTY;
    std::int32_t lVal = 0;        // VT_I4
    ByteArray* parray = nullptr;  // VT_ARRAY | VT_UI1; belongs to the caller
};

}  // namespace lc::devstore
