// SPDX-License-Identifier: GPL-3.0-or-later
// A uniform grid of square cells over a plane in metres: items are filed
// under every cell their box touches, and a query returns the items of the
// cells a box touches. Finding a network's neighbours so takes time in
// proportion to what lies near, not to the size of the network.
#pragma once

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace lc::fleet {

class SpatialGrid {
public:
    explicit SpatialGrid(double cellMetres) : cell_(cellMetres) {}

    void insert(int item, double x0, double y0, double x1, double y1) {
        forCells(x0, y0, x1, y1, [&](std::int64_t key) { cells_[key].push_back(item); });
    }

    // The items filed in the cells the box touches; an item may come more than once.
    template <typename Visit>
    void query(double x0, double y0, double x1, double y1, Visit visit) const {
        forCells(x0, y0, x1, y1, [&](std::int64_t key) {
            if (auto it = cells_.find(key); it != cells_.end())
                for (int item : it->second) visit(item);
        });
    }

private:
    template <typename Each>
    void forCells(double x0, double y0, double x1, double y1, Each each) const {
        const auto ix0 = std::int64_t(std::floor(std::min(x0, x1) / cell_));
        const auto ix1 = std::int64_t(std::floor(std::max(x0, x1) / cell_));
        const auto iy0 = std::int64_t(std::floor(std::min(y0, y1) / cell_));
        const auto iy1 = std::int64_t(std::floor(std::max(y0, y1) / cell_));
        for (std::int64_t ix = ix0; ix <= ix1; ++ix)
            for (std::int64_t iy = iy0; iy <= iy1; ++iy) each((ix << 32) ^ (iy & 0xffffffff));
    }

    double cell_;
    std::unordered_map<std::int64_t, std::vector<int>> cells_;
};

}  // namespace lc::fleet
