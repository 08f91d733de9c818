#pragma once

#include "tavrix/platform/sharing.h"

namespace tavrix::plugins {

/// Sharing on a desktop without a share sheet: the text goes into a new message of the user's
/// mail program.
class DesktopSharing final : public platform::Sharing {
public:
    bool shareText(const QString &text) override;
};

} // namespace tavrix::plugins
