// The captions of the menus and the built-in screens. Each is a global text
// of the game: its number, the text used when the game's ".stt" lump is too
// short to hold it, and the most characters shown.
#pragma once
#include <string>

struct GlobalText {
  int id;
  const char* fallback;
  int maxlength;
};

// The game's text, or the fallback when the lump is too short.
std::string screentext(const GlobalText& text);
// The name of element 0..7 ("Type1" .. "Type8" by default).
std::string elementtext(int element);
// The name of armour slot 1..4 ("Armor1" .. "Armor4" by default).
std::string armourslottext(int slot);

// The special items of the menus (the shop's Equip, Team, Save and Map too).
constexpr GlobalText kTextItems{60, "Items", 10};
constexpr GlobalText kTextSpells{61, "Spells", 10};
constexpr GlobalText kTextStatus{62, "Status", 10};
constexpr GlobalText kTextEquip{63, "Equip", 10};
constexpr GlobalText kTextOrder{64, "Order", 10};
constexpr GlobalText kTextTeam{65, "Team", 10};
constexpr GlobalText kTextSave{66, "Save", 10};
constexpr GlobalText kTextQuit{67, "Quit", 10};
constexpr GlobalText kTextMap{68, "Map", 10};
constexpr GlobalText kTextVolume{69, "Volume", 10};

// The prompts of the hero picker.
constexpr GlobalText kTextWhoseStatus{104, "Whose Status?", 20};
constexpr GlobalText kTextWhoseSpells{106, "Whose Spells?", 20};
constexpr GlobalText kTextEquipWhom{108, "Equip Whom?", 20};
constexpr GlobalText kTextWhichHero{135, "Which Hero?", 20};

// Shared by several screens.
constexpr GlobalText kTextMoney{32, "Money", 10};
constexpr GlobalText kTextLevel{43, "Level", 10};
constexpr GlobalText kTextLevelMp{160, "Level MP", 20};
constexpr GlobalText kTextAndA{81, "and a", 10};
constexpr GlobalText kTextAnd{153, "and", 10};

// The save-slot picker and its replace prompt.
constexpr GlobalText kTextNewGame{52, "New Game", 10};
constexpr GlobalText kTextLoadExit{53, "Exit", 10};
constexpr GlobalText kTextSaveCancel{59, "CANCEL", 10};
constexpr GlobalText kTextReplaceOldData{102, "Replace Old Data?", 20};
constexpr GlobalText kTextReplaceYes{44, "Yes", 10};
constexpr GlobalText kTextReplaceNo{45, "No", 10};

// The quit prompt.
constexpr GlobalText kTextQuitPlaying{55, "Quit Playing?", 20};
constexpr GlobalText kTextQuitYes{57, "Yes", 10};
constexpr GlobalText kTextQuitNo{58, "No", 10};

// Hero naming.
constexpr GlobalText kTextNameTheHero{137, "Name the Hero", 20};

// The status screen.
constexpr GlobalText kTextExperience{33, "Experience", 10};
constexpr GlobalText kTextForNext{47, "for next", 10};
constexpr GlobalText kTextWeakTo{127, "Weak to", 10};
constexpr GlobalText kTextStrongTo{128, "Strong to", 10};
constexpr GlobalText kTextAbsorbs{129, "Absorbs", 10};
constexpr GlobalText kTextNoElements{130, "No Elemental Effects", 30};

// The team menu.
constexpr GlobalText kTextTeamRemove{48, "-REMOVE-", 10};

// The equip screen.
constexpr GlobalText kTextWeapon{38, "Weapon", 10};
constexpr GlobalText kTextEquipRemove{39, "-REMOVE-", 8};
constexpr GlobalText kTextEquipExit{40, "-EXIT-", 8};
constexpr GlobalText kTextNothing{110, "Nothing", 10};

// The spells screen and the target picker.
constexpr GlobalText kTextSpellsExit{46, "Exit", 10};
constexpr GlobalText kTextSpellsCancel{51, "(CANCEL)", 10};
constexpr GlobalText kTextHasNoSpells{133, "has no spells", 20};
constexpr GlobalText kTextLearned{124, "learned", 10};

// The shop menu and the inn.
constexpr GlobalText kTextBuy{70, "Buy", 10};
constexpr GlobalText kTextSell{71, "Sell", 10};
constexpr GlobalText kTextInn{72, "Inn", 10};
constexpr GlobalText kTextHire{73, "Hire", 10};
constexpr GlobalText kTextShopExit{74, "Exit", 10};
constexpr GlobalText kTextInnPay{49, "Pay", 10};
constexpr GlobalText kTextInnCancel{50, "Cancel", 10};
constexpr GlobalText kTextInnCosts{143, "THE INN COSTS", 20};
constexpr GlobalText kTextYouHave{145, "You have", 20};

// Buying and hiring.
constexpr GlobalText kTextBuyTradeFor{85, "Trade for", 20};
constexpr GlobalText kTextJoinsFor{87, "Joins for", 20};
constexpr GlobalText kTextCannotAfford{89, "Cannot Afford", 20};
constexpr GlobalText kTextCannotHire{91, "Cannot Hire", 20};
constexpr GlobalText kTextPurchased{93, "Purchased", 20};
constexpr GlobalText kTextJoined{95, "Joined!", 20};
constexpr GlobalText kTextInStock{97, "in stock", 20};
constexpr GlobalText kTextEquipLine{99, "Equip:", 10};
constexpr GlobalText kTextNoRoom{100, "No Room in Party", 20};

// Selling.
constexpr GlobalText kTextCannotSell{75, "CANNOT SELL", 20};
constexpr GlobalText kTextWorth{77, "Worth", 20};
constexpr GlobalText kTextSellTradeFor{79, "Trade for", 20};
constexpr GlobalText kTextWorthNothing{82, "Worth Nothing", 20};
constexpr GlobalText kTextSold{84, "Sold", 10};
