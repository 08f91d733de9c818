// The library behind phone_numbers_library.h: libphonenumber, loaded only with it.

#include <set>

#include <QtGlobal>

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include "core/design_system/phone/phone_numbers_library.h"

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace {

bool parseInternational(const std::string &text, PhoneNumbersLibrary::Parsed *parsed) {
    const auto *util = PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    // "ZZ": the unknown region, so only a leading "+" and calling code decide the country.
    if (util->Parse(text, "ZZ", &number) != PhoneNumberUtil::NO_PARSING_ERROR)
        return false;
    // When the number itself fits no region, the main region of its calling code is taken instead,
    // so an invalid "+1" number still gets a region. A "ZZ" left after that is reported as an
    // empty region.
    std::string region;
    util->GetRegionCodeForNumber(number, &region);
    if (region.empty() || region == "ZZ")
        util->GetRegionCodeForCountryCode(number.country_code(), &region);
    parsed->regionCode = region == "ZZ" ? std::string() : region;
    parsed->countryCode = number.country_code();
    // The national significant number leaves out the calling code.
    util->GetNationalSignificantNumber(number, &parsed->nationalNumber);
    return true;
}

bool isValidForRegion(const std::string &national, const std::string &regionCode) {
    const auto *util = PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    // The digits are parsed with the region as default, so they are read as a national number of
    // that region before the validity check.
    return util->Parse(national, regionCode, &number) == PhoneNumberUtil::NO_PARSING_ERROR &&
           util->IsValidNumberForRegion(number, regionCode);
}

int callingCode(const std::string &regionCode) {
    return PhoneNumberUtil::GetInstance()->GetCountryCodeForRegion(regionCode);
}

std::vector<std::string> supportedRegions() {
    std::set<std::string> regions;
    PhoneNumberUtil::GetInstance()->GetSupportedRegions(&regions);
    // The std::set comes sorted by code; the list keeps that order, and CountryListModel sorts it
    // again by name.
    return {regions.begin(), regions.end()};
}

// A constant with static storage, so the pointer handed out below stays valid while the library
// stays loaded.
constexpr PhoneNumbersLibrary library{parseInternational, isValidForRegion, callingCode,
                                      supportedRegions};

} // namespace

// C linkage keeps the exported symbol unmangled, so a lookup by kPhoneNumbersLibraryEntryName
// finds it.
extern "C" Q_DECL_EXPORT const PhoneNumbersLibrary *tavrix_phone_numbers_library() {
    return &library;
}
