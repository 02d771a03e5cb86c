// SPDX-License-Identifier: GPL-3.0-or-later
/* A program of others built against the installed bus library: its header
 * and library come from pkg-config. */
#include <devbus/drv_bus.h>
#include <stdio.h>

int main(void) {
    BusMemoryObject block;
    block.length = 0;
    printf("DRV_BUS version %u, blocks of %u bytes\n", (unsigned)GetDLLVersionNr(), (unsigned)sizeof block.data);
    return block.length;
}
