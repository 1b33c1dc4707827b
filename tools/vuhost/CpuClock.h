// Processor time, for measurements that must not count the time a busy machine gives to other
// programs: the calling thread's, and the whole process's, in seconds.
#pragma once

namespace vuhost {

double threadCpuSeconds();
double processCpuSeconds();
// The smallest step the thread clock shows, found by watching it change (a few microseconds
// natively; Windows may count in scheduler ticks of 10 to 16 ms).
double threadCpuStep();

} // namespace vuhost
