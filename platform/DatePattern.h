#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace quarrow {

// Appends the date and time `local` as the strftime pattern gives it, for C libraries whose own
// strftime knows too few conversions or too few years (Windows). Every year is written, negative
// ones included. Day and month names are the C locale's. Understood: %a %A %b %B %h %C %d %D %e
// %F %H %I %j %m %M %n %p %R %S %t %T %u %w %y %Y %%, each with the flags '-' (no padding), '_'
// (blanks) and '0' (zeros); any other conversion is copied as it stands.
void AppendDatePattern(std::string& text, const std::tm& local, std::string_view pattern);

// The strftime pattern with every year of two digits written in four, so that no year is read
// back in the wrong century: %y becomes %Y (%Oy becomes %OC%Oy), %D becomes %m/%d/%Y and %g %G.
// A %y right after a %C is left as it is, and so is %Ey, the year within an era.
std::string FourDigitYears(std::string_view pattern);

// The strftime pattern of a Windows date picture ("dd.MM.yyyy" gives "%d.%m.%Y", "M/d/yyyy" gives
// "%-m/%-d/%Y"); quoted text is kept literally and the era (g) left out.
std::string PatternOfDatePicture(std::string_view picture);

}  // namespace quarrow
