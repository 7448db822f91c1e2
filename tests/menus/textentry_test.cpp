#include <gtest/gtest.h>

#include "graphics/input.h"
#include "menus/textentry.h"

namespace {

// Each row of the keyboard lands on its scan codes, and keys without a
// character type nothing; Space is typed by text entry itself, and codes
// past the main block lie outside the table.
TEST(TextEntry, KeysToCharacters) {
  initkeytochar();
  auto typed = [](int code) {
    return code < kKeyCharCodes ? keychartable[static_cast<size_t>(code)] : KeyChars{};
  };
  const struct {
    int code;
    char plain, shifted;
  } cases[] = {
      {sc1, '1', '!'},      {sc0, '0', ')'},           {scEquals, '=', '+'},      {scQ, 'q', 'Q'},
      {scP, 'p', 'P'},      {scRightBracket, ']', '}'}, {scA, 'a', 'A'},           {scL, 'l', 'L'},
      {scQuote, '\'', '"'}, {scBackquote, '`', '~'},    {scBackslash, '\\', '|'}, {scM, 'm', 'M'},
      {scSlash, '/', '?'},  {scSpace, 0, 0},            {scEsc, 0, 0},             {scBackspace, 0, 0},
      {scEnter, 0, 0},      {scLeftShift, 0, 0},       {scRightShift, 0, 0},      {scF1, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(typed(c.code).plain, c.plain) << c.code;
    EXPECT_EQ(typed(c.code).shifted, c.shifted) << c.code;
  }
}

}  // namespace
