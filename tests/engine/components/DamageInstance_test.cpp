/*
 * Pins the defaults of a damage record and its behaviour as a plain value: a copy keeps what it
 * held when it was taken, whatever happens to the source.
 */
#include "DamageInstance.h"

#include <gtest/gtest.h>

TEST(DamageInstance, ANewRecordHoldsNothingAndAllowsBouncingAndDamage) {
    DamageInstance const record;
    EXPECT_EQ(0u, record.Instigator.value);
    EXPECT_EQ(0u, record.Causer.value);
    EXPECT_EQ(0u, record.Target.value);
    EXPECT_EQ(0.0f, record.Damage);
    EXPECT_EQ(NHashedString("NULL"), record.Type);
    EXPECT_EQ(0.0f, record.Knockback);
    EXPECT_EQ(0.0f, record.Falloff);
    EXPECT_EQ(NVec3(0, 0, 0), record.Direction);
    EXPECT_FALSE(record.Forced);
    EXPECT_FALSE(record.ViaWeakPoint);
    EXPECT_FALSE(record.Applied);
    EXPECT_TRUE(record.CanBounce);
    EXPECT_TRUE(record.CanDamage);
}

TEST(DamageInstance, CopiesAreIndependentValues) {
    DamageInstance hit;
    hit.Instigator = NHandle(3);
    hit.Causer = NHandle(4);
    hit.Target = NHandle(5);
    hit.Damage = 2.5f;
    hit.Type = NHashedString("Toxic");
    hit.Knockback = -128.0f;
    hit.Falloff = 4.0f;
    hit.Direction = NVec3(-1, 0, 0);
    hit.CanDamage = false;

    // The copy has to be taken before the source changes. Shared state would show as 99 instead of
    // 2.5, or as Applied and CanDamage turned true.
    DamageInstance copy = hit;
    hit.Damage = 99.0f;
    hit.Applied = true;
    hit.CanDamage = true;

    EXPECT_EQ(3u, copy.Instigator.value);
    EXPECT_EQ(4u, copy.Causer.value);
    EXPECT_EQ(5u, copy.Target.value);
    EXPECT_EQ(2.5f, copy.Damage);
    // Set as "Toxic" and compared as "toxic": hashed strings ignore case, so the types still
    // match.
    EXPECT_EQ(NHashedString("toxic"), copy.Type);
    EXPECT_EQ(-128.0f, copy.Knockback);
    EXPECT_EQ(4.0f, copy.Falloff);
    EXPECT_EQ(NVec3(-1, 0, 0), copy.Direction);
    EXPECT_FALSE(copy.Applied);
    EXPECT_FALSE(copy.CanDamage);
    EXPECT_TRUE(copy.CanBounce);
}
