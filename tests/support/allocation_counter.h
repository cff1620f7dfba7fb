// Counts the allocations made through the global operator new between start and stop. The
// program that links allocation_counter gets a replaced operator new for all its code, so
// one counter serves every test in it.
#pragma once

namespace support {

void startCountingAllocations();
// The allocations made since startCountingAllocations; counting stops.
int stopCountingAllocations();

}  // namespace support
