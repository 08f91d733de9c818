#pragma once

#include <string>
#include <vector>

/// What the phone helpers need of libphonenumber, from a library of its own beside the
/// application library (phone_numbers.so), loaded at the first use: the application's start does
/// not load libphonenumber with protobuf and abseil.
struct PhoneNumbersLibrary {
    struct Parsed {
        /// Empty when the calling code names no single region.
        std::string regionCode;
        int countryCode = 0;
        std::string nationalNumber;
    };

    /// Reads `text` ("+40 712 345 678") in international form; false when it is no number.
    bool (*parseInternational)(const std::string &text, Parsed *parsed);
    /// Whether the digits `national` are a valid number of `regionCode` ("RO").
    bool (*isValidForRegion)(const std::string &national, const std::string &regionCode);
    /// The calling code of `regionCode`, 0 for none.
    int (*callingCode)(const std::string &regionCode);
    std::vector<std::string> (*supportedRegions)();
};

/// The name the library exports its `const PhoneNumbersLibrary *()` function under.
inline constexpr char kPhoneNumbersLibraryEntryName[] = "tavrix_phone_numbers_library";

/// The library, loaded on the first call from any thread; null, with a warning logged once, when
/// it cannot be loaded (the helpers then answer as for a number they cannot read).
[[nodiscard]] const PhoneNumbersLibrary *phoneNumbersLibrary();
