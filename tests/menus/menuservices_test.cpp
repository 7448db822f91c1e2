/*
 * Checks the two tables that turn a scan code into a character, one for plain keys and one for
 * shifted ones. initkeytochar fills both and must run before either is read.
 */
#include <gtest/gtest.h>

#include "graphics/input.h"
#include "menus/menuservices.h"

namespace {

// Each row of the keyboard lands on its scan codes, and keys without a
// character type nothing.
TEST(TextEntry, KeysToCharacters) {
  initkeytochar();
  // A 0 means the key types nothing. Space gives the same character in both tables.
  const struct {
    int code;
    char plain, shifted;
  } cases[] = {
      {sc1, '1', '!'},      {sc0, '0', ')'},           {scEquals, '=', '+'},      {scQ, 'q', 'Q'},
      {scP, 'p', 'P'},      {scRightBracket, ']', '}'}, {scA, 'a', 'A'},           {scL, 'l', 'L'},
      {scQuote, '\'', '"'}, {scBackquote, '`', '~'},    {scBackslash, '\\', '|'}, {scM, 'm', 'M'},
      {scSlash, '/', '?'},  {scSpace, ' ', ' '},       {scEsc, 0, 0},             {scBackspace, 0, 0},
      {scEnter, 0, 0},      {scLeftShift, 0, 0},       {scRightShift, 0, 0},      {scF1, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keytochar[static_cast<size_t>(c.code)], c.plain) << c.code;
    EXPECT_EQ(shiftkeytochar[static_cast<size_t>(c.code)], c.shifted) << c.code;
  }
}

}  // namespace
