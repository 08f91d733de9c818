#pragma once

// Included ahead of every test source (tests/support/CMakeLists.txt): the QTRY_* waits of Qt Test
// take their bound times the test time scale (test_time.h), so a slower build waits longer for the
// same condition without a test naming a time of its own for it.

#include <QtTest/qtestcase.h>

#include "test_time.h"

#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
#error "QTRY_IMPL changed in Qt 6.7: scale its timeout there (it became a std::chrono value)"
#endif

#undef QTRY_IMPL
// Qt 6.4's own definition, with the bound scaled; the polling step stays as Qt chose it.
// clang-format off
#define QTRY_IMPL(expr, timeout) \
    const int qt_test_step = timeout < 350 ? timeout / 7 + 1 : 50; \
    const int qt_test_timeoutValue = tavrix::test::scaledMs(timeout); \
    { QTRY_LOOP_IMPL(expr, qt_test_timeoutValue, qt_test_step) } \
    QTRY_TIMEOUT_DEBUG_IMPL(expr, qt_test_timeoutValue, qt_test_step)
// clang-format on
