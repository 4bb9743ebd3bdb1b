#pragma once

#include <cstddef>

/** The built-in program bank, resources/factory_bank.xml compiled in: one line of
    UTF-8 without a line break, followed by a terminating zero byte. */
extern const char factoryBankXml[];

/** The bank's length in bytes, without the terminating zero. */
extern const std::size_t factoryBankXmlSize;
