#pragma once
// A shopkeeper or a healer: the stock on offer and the price rates, the price of an item bought or sold
// and of a heal, and the stock changes made by purchases, which alone are saved. Its conversations are
// ordinary dialog trees of the entity's dialog provider; after the entity is built it registers the two
// listing callbacks they name, "VendorInventory" and "HealerRestCostOption" (VendorComponentListings.cpp).
// Main thread only: the price functions share one scratch list of rates.

#include "ItemListEntry.h"
#include "NSerialComponent.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

class BaseNode;
class NDialogProviderComponent;

struct VendorRate {
    float BuyRate = 1.0f;
    float SellRate = 1.0f;
};

struct VendorRateTable {
    VendorRate Global;
    NUtilMap<VendorRate, NHashedString> ItemRates;     // by item entity name
    NUtilMap<VendorRate, NHashedString> ClassRates;    // by sale class
    NUtilMap<VendorRate, NHashedString> DynamicRates;  // by the consumer's datum, raised to its value
};

class VendorComponent : public NSerialComponent {
    N_DECLARE_RTTI(VendorComponent, NSerialComponent)
public:
    // Price modes: what the consumer does.
    enum { kModeBuy = 1, kModeSell = 2 };
    // The largest price a listing or an action is told: four digits fill the price column, and no
    // product of rates and values can run past what an int holds.
    static constexpr int kMaxPrice = 999999;

    NUtilVector<ItemListEntry> stock;  // in definition order
    VendorRateTable rates;

    explicit VendorComponent(EEnforcement enforcement = kEnforce);
    ~VendorComponent() override;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    void PostBuildComponent(NHandle context, bool restored) override;  // registers the listing callbacks
    NHashedString GetSerialDataTag() override;  // "Vendor"
    void WriteSerialData(NDefFileNode& block) override;  // the changed stock entries

    // The price of one unit for the consumer: the item's base value scaled by the rates, rounded half up,
    // at least 1 for anything of value; selling never pays more than buying costs.
    static int GetItemPrice(NString const& item, int mode, VendorRateTable const& rates, NHandle consumer);
    int GetHealCost(int mode, VendorRateTable const& rates, NHandle consumer) const;  // from the vendor's "HealRate"
    void RemoveOneFromStock(NString const& item);  // limited entries of that exact name lose one
    int StockOf(NString const& item) const;        // copies left (-1 unlimited); 0 when not stocked

    // The dialog callbacks (VendorComponentListings.cpp).
    static BaseNode* BuildShopListing(NDialogProviderComponent* provider, NHandle consumer, NDefFileNode const& callback, BaseNode* parent);
    static BaseNode* BuildHealerOption(NDialogProviderComponent* provider, NHandle consumer, NDefFileNode const& callback, BaseNode* parent);

private:
    static float PriceFactor(int mode, NUtilVector<VendorRate> const& list);
    static void AddDynamicRates(VendorRateTable const& rates, NHandle consumer, NUtilVector<VendorRate>& list);
    static int RoundPrice(float factor, float base);
};
