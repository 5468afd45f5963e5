#pragma once

class QApplication;

namespace bench {

// Watches for the first paint of a top-level dialog; once that paint is done, prints
// "<microseconds since SORVANTI_BENCH_T0> <resident KiB>" on stdout and ends the process at once.
void installFirstPaintProbe(QApplication& application);

} // namespace bench
