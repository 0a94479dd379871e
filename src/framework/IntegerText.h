#pragma once
// The integer rule of the settings file and of numeric colour texts:
//   leading spaces, then an optional "-" or "+", then either decimal digits or one of the
//   prefixes "$", "x", "X", "0x", "0X" followed by hexadecimal digits; the digits run to the
//   end of the text. Decimal values must fit a signed 32-bit integer; hexadecimal values may
//   use all 32 bits and are taken as the signed value with those bits ($FF000008 is
//   -16777208). Anything else (an empty text, another character, a value too large) fails.
#include <QByteArrayView>
#include <cstdint>
#include <optional>

std::optional<std::int32_t> ParseIntegerText(QByteArrayView text);

// The value of one hexadecimal digit (either case), or -1 for any other character.
int HexDigitValue(char c);
