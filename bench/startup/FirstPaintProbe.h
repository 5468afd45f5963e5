// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QApplication;

namespace bench {

// Watches for the first paint of a top-level dialog; once that paint is done, prints
// "<microseconds since SORVANTI_BENCH_T0> <resident KiB>" on stdout. Then, when given, runs
// `thenWaitFor` and prints the same again, and ends the process at once.
void installFirstPaintProbe(QApplication& application, std::function<void()> thenWaitFor = {});

} // namespace bench
