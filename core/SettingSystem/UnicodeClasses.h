// The Unicode character classes setting keys are checked against: letters of any script, decimal
// digits of any script, and white space. Code points, not bytes; decoding the text is the
// caller's part.
#pragma once

namespace Tovarin::Core::SettingSystem::Unicode {

// General categories Lu, Ll, Lt, Lm and Lo: "ä", "ß", "Ж", "字" as much as "a".
bool IsLetter(char32_t c);
// General category Nd: "0" to "9" and the decimal digits of other scripts ("٣").
bool IsDecimalDigit(char32_t c);
// The White_Space property: tabs and line ends, the space, the no-break space and their kin.
bool IsWhiteSpace(char32_t c);

} // namespace Tovarin::Core::SettingSystem::Unicode
