// Selling the party's items to a shop.
#pragma once

struct ShopDefinition;

// Sells from the inventory to shop `shop`, whose stock entries (to the
// definition's last one) decide prices and what else a sale does.
void sellscreen(int shop, const ShopDefinition& definition);
