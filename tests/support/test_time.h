#pragma once

#include <cmath>

#include <QString>
#include <QtGlobal>

namespace tavrix::test {

/// How many times longer than usual a test may wait for a condition: 1 unless
/// TAVRIX_TEST_TIME_SCALE says more. scripts/test-sanitizers sets it, as every step of the
/// program runs several times slower there. Header-only: the host's test application, which
/// links none of the test support, reads it too.
inline double timeScale() {
    static const double scale = [] {
        bool isNumber = false;
        const double value = qEnvironmentVariable("TAVRIX_TEST_TIME_SCALE").toDouble(&isNumber);
        return isNumber && value >= 1.0 && value <= 100.0 ? value : 1.0;
    }();
    return scale;
}

/// The bound of a wait of `milliseconds` at the time scale.
inline int scaledMs(int milliseconds) {
    return int(std::lround(milliseconds * timeScale()));
}

} // namespace tavrix::test
