/*
 * Converts between UTF-16 and UTF-8 one code point at a time, without ever failing. Each direction
 * joins the units of a code point into one number and appends that number in the other encoding.
 * Surrogates pass through both ways, while malformed UTF-8 becomes U+FFFD.
 */
#include "platform/windows/WideText.h"

namespace quarrow {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Surrogate values are not refused but take the three-byte branch. U+20AC goes the same way and
// gives E2 82 AC.
void AppendUtf8(std::string& text, char32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void AppendUtf16(std::wstring& wide, char32_t code) {
  if (code < 0x10000) {
    wide += static_cast<wchar_t>(code);
  } else {
    // U+1F600 leaves 0xF600, whose upper bits give D83D and whose lower ten give DE00.
    code -= 0x10000;
    wide += static_cast<wchar_t>(0xD800 | (code >> 10));
    wide += static_cast<wchar_t>(0xDC00 | (code & 0x3FF));
  }
}

// The code point of the sequence at `at`, which is moved past it; U+FFFD for a byte that starts
// no valid sequence (the byte alone is taken).
char32_t DecodeUtf8(std::string_view text, size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) {
    return lead;
  }
  size_t more = 0;
  char32_t code = 0;
  // The smallest code point that needs this length; it exposes overlong forms such as C0 80, which
  // decodes to 0, below 0x80.
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    more = 1, code = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2, code = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3, code = lead & 0x07, least = 0x10000;
  } else {
    return kReplacement;
  }
  // `at` is at most the text's size here, so the subtraction cannot wrap.
  if (text.size() - at < more) {
    return kReplacement;
  }
  for (size_t i = 0; i < more; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) {
      // `at` still stands just after the lead byte, so the byte that broke the sequence is decoded
      // afresh.
      return kReplacement;
    }
    code = (code << 6) | (next & 0x3F);
  }
  // Surrogates are deliberately let through: ED A0 80 gives D800 again, as the round trip needs.
  if (code < least || code > 0x10FFFF) {
    return kReplacement;
  }
  at += more;
  return code;
}

}  // namespace

std::string Utf8FromWide(std::wstring_view wide) {
  std::string text;
  text.reserve(wide.size());
  for (size_t at = 0; at < wide.size(); ++at) {
    const char32_t unit = static_cast<char16_t>(wide[at]);
    // A high surrogate at the end, or without a low one after it, falls through and is written
    // alone.
    if (unit >= 0xD800 && unit < 0xDC00 && at + 1 < wide.size()) {
      const char32_t low = static_cast<char16_t>(wide[at + 1]);
      if (low >= 0xDC00 && low < 0xE000) {
        AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        // Skips the low half, on top of the loop's own step.
        ++at;
        continue;
      }
    }
    AppendUtf8(text, unit);
  }
  return text;
}

std::wstring WideFromUtf8(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    // DecodeUtf8 takes at least one byte per call, so the loop ends on malformed text too.
    AppendUtf16(wide, DecodeUtf8(text, at));
  }
  return wide;
}

}  // namespace quarrow
