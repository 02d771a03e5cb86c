// SPDX-License-Identifier: GPL-3.0-or-later
// An allocator that puts a buffer at a fixed offset past a page boundary.
//
// The transform works on a real and an imaginary part in two buffers. When
// their addresses agree closely in their low 12 bits, the processor takes
// loads of one for possible overlaps with stores to the other and the two
// crowd the same cache sets; the transform then moves one part to a well
// placed stack area and back, at two copies per transform. Buffers made
// with different offsets here lie well from the start.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace lc {

template <class T>
struct PlacedAllocator {
    using value_type = T;
    static constexpr std::size_t kPage = 4096;

    std::size_t offset = 0;  // bytes past a page boundary, a multiple of 64

    PlacedAllocator() = default;
    explicit PlacedAllocator(std::size_t bytes) : offset(bytes) {}
    template <class U>
    PlacedAllocator(const PlacedAllocator<U>& other) : offset(other.offset) {}

    T* allocate(std::size_t n) {
        if (n > (std::size_t(-1) - offset - kPage) / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = (n * sizeof(T) + offset + kPage - 1) / kPage * kPage;
        void* p = std::aligned_alloc(kPage, bytes);
        if (!p) throw std::bad_alloc();
        return reinterpret_cast<T*>(static_cast<char*>(p) + offset);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(reinterpret_cast<char*>(p) - offset); }

    template <class U>
    bool operator==(const PlacedAllocator<U>& other) const {
        return offset == other.offset;
    }
};

}  // namespace lc
