// SPDX-License-Identifier: GPL-3.0-or-later
#include "devstore/reader/device_list.h"

#include <algorithm>

namespace lc::devstore {

// Later entries move down one place, keeping the bus order; an index past the valid entries
// changes nothing.
void DeviceList::removeAt(std::uint8_t index) {
    const std::uint8_t n = valid();
    if (index >= n) return;
    std::copy(fab.begin() + index + 1, fab.begin() + n, fab.begin() + index);
    fab[n - 1] = 0;
    --count;
}

}  // namespace lc::devstore
