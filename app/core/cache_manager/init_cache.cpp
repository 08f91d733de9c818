#include "init_cache.h"

Result<void> initCache() {
    return {};
}
