#pragma once

/// The gym details section's repository. The section takes its entries from the home
/// controller's live gym, so nothing is fetched through here yet.
class DetailsRepository {
public:
    virtual ~DetailsRepository() = default;
};
