#pragma once

#include "core/dependency_injection/controller.h"

/// Registered for the features that refresh shared data; it keeps nothing that anything reads
/// and offers no operations of its own, so it is only made when first looked up.
class UpdateDataController : public Controller {
    Q_OBJECT

public:
    using Controller::Controller;
};
