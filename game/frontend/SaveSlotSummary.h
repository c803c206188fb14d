#pragma once
// What the save-select screen shows of one slot: the player's health, counts and secondary item, the
// play time, lives, level and streak, and where the next session goes, read from the slot's lasting save
// ("defaultsave"). Every field starts empty; a slot whose save is missing, unreadable or written by a
// build too old to trust stays empty (bValid false).

#include <cstdint>

#include "NHashedString.h"
#include "NString.h"

struct SaveSlotSummary {
    bool bValid = false;               // the summary was read
    bool bStartingLivesShown = false;  // Lives holds the starting lives (always so once read)
    float Health = 0.0f;
    float MaxHealth = 0.0f;
    float Shield = 0.0f;
    int32_t Keys = 0;
    int32_t Bombs = 0;
    int32_t Ammo = 0;
    int32_t Coins = 0;
    int32_t KeysCap = 0;
    int32_t BombsCap = 0;
    int32_t AmmoCap = 0;
    int32_t CoinsCap = 0;
    NString SecondaryDefinition;       // the definition of the item in the "Secondary" location
    float PlayTime = 0.0f;             // seconds
    int32_t Lives = 0;                 // "StartingLives"
    int32_t ActualLevel = 0;           // the level reached, counting repeated plays
    NHashedString NextMap;             // "NextLoc.Map"
    NHashedString CampaignStrings;     // the next campaign's string table: its first word and "_Strings"
    int32_t Streak = 0;
};
