#pragma once

// The whole application against its in-process local services, in a home folder of its own, as
// the benchmarks of its screens run it.

#include "running_application.h"
#include "temporary_home.h"

#include <cstdio>

struct ApplicationUnderBench {
    TemporaryHome home; // first: the application's settings and caches go into it
    RunningApplication application;

    /// False, with why on stderr, when its local services did not start.
    [[nodiscard]] bool hasServices() {
        if (application.services().isValid())
            return true;
        std::fprintf(stderr, "local services: %s\n",
                     qPrintable(application.services().errorString()));
        return false;
    }
};
