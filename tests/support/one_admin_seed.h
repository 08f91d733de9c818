#pragma once

// A seed file of the services with one approved administrator and its gym, for the tests and
// benchmarks that start the services' own way (a program, or the services without the test
// fixture) rather than through the fixture's helpers.

/// The administrator "admin-a" (a@example.com, password "secret-pw") of "Gym A" (code 7).
inline constexpr char oneAdminSeed[] = R"({"accounts": [{"uid": "admin-a", "email": "a@example.com",
                                      "password": "secret-pw"}],
                       "documents": [
                         {"path": "gyms/Gym A", "fields": {"name": "Gym A", "code": 7}},
                         {"path": "admins/admin-a", "fields": {
                           "user_ID": "admin-a", "email": "a@example.com", "is_admin": true,
                           "is_approved": true, "current_gym": "Gym A",
                           "gym_subscriptions": [{"name": "Gym A", "code": 7}]}}]})";
