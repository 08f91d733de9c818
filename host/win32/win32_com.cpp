/*
 * Holds the thread in a single-threaded COM apartment, released only when entering succeeded.
 */
#include "win32_host.h"

#include <windows.h>

#include <objbase.h>

ComApartment::ComApartment()
    : m_initialized(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
}

ComApartment::~ComApartment() {
    if (m_initialized)
        ::CoUninitialize();
}
